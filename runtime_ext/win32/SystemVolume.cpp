/*
 * Supplies two back ends for the game's volume and joins them in one VolumeControl: a Core Audio
 * session with a floating-point level, and the older mixer API with an unsigned value. In each,
 * open() acquires what the other methods use, so reading and writing need a successful open()
 * first. A failed open() gives back whatever it had acquired and leaves the handle or pointer
 * null. systemVolume builds the single set of objects on its first call.
 */
#include "runtime_ext/win32/SystemVolume.h"

#include <windows.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>
#include <mmsystem.h>

namespace oriel {

namespace {

// {BCDE0395-E52F-467C-8E3D-C4579291692E}
const CLSID kDeviceEnumeratorClass = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
// {A95664D2-9614-4F35-A746-DE8DB63617E6}
const IID kDeviceEnumeratorInterface = {0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
// {BFA971F1-4D5E-40BB-935E-967039BFBEE4}
const IID kSessionManagerInterface = {0xBFA971F1, 0x4D5E, 0x40BB, {0x93, 0x5E, 0x96, 0x70, 0x39, 0xBF, 0xBE, 0xE4}};

// Accepts null and clears the pointer, so open() can pass pointers that a failed step never
// filled.
template <typename T>
void release(T*& object) {
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

// The simple volume of the process's default audio session on the default
// render device (console role).
class CoreAudioSession : public SessionVolume {
public:
  bool open() override {
    // S_OK and S_FALSE both count as success and both need a matching CoUninitialize;
    // RPC_E_CHANGED_MODE adds no reference and must not be balanced. After a successful open the
    // initialization stays in force, because volume_ still depends on it.
    const HRESULT initialized = CoInitialize(nullptr);
    // A thread already in the multithreaded apartment can use COM as it is.
    if (FAILED(initialized) && initialized != RPC_E_CHANGED_MODE) {
      return false;
    }
    IMMDeviceEnumerator* enumerator = nullptr;
    IMMDevice* device = nullptr;
    IAudioSessionManager* manager = nullptr;
    // The chain stops at the first failure, so each call uses a pointer that the one before it has
    // filled.
    bool ready = SUCCEEDED(CoCreateInstance(kDeviceEnumeratorClass, nullptr, CLSCTX_ALL, kDeviceEnumeratorInterface,
                                            reinterpret_cast<void**>(&enumerator))) &&
                 SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device)) &&
                 SUCCEEDED(device->Activate(kSessionManagerInterface, CLSCTX_ALL, nullptr,
                                            reinterpret_cast<void**>(&manager))) &&
                 SUCCEEDED(manager->GetSimpleAudioVolume(nullptr, FALSE, &volume_));
    // These go on success too: volume_ holds its own reference and does not need them kept here.
    release(manager);
    release(device);
    release(enumerator);
    if (!ready) {
      // The interface has to be released before CoUninitialize may shut COM down on this thread.
      release(volume_);
      if (SUCCEEDED(initialized)) {
        CoUninitialize();
      }
    }
    return ready;
  }

  // Levels are fractions from 0.0 for silence to 1.0 for full volume.
  bool readLevel(float& level) override { return SUCCEEDED(volume_->GetMasterVolume(&level)); }

  bool writeLevel(float level) override { return SUCCEEDED(volume_->SetMasterVolume(level, nullptr)); }

private:
  ISimpleAudioVolume* volume_ = nullptr;
};

// The mixer API checks the structure sizes passed to it. Two of these structures hold
// pointer-sized fields, so the asserted sizes are those of a 32-bit build.
static_assert(sizeof(MIXERLINEA) == 168);
static_assert(sizeof(MIXERLINECONTROLSA) == 24);
static_assert(sizeof(MIXERCONTROLA) == 148);

// The volume control of the wave-out line of mixer device 0.
class LegacyMixer : public MixerVolume {
public:
  bool open() override {
    if (mixerOpen(&mixer_, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) {
      mixer_ = nullptr;
      return false;
    }
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    MIXERLINECONTROLSA controls{};
    controls.cbStruct = sizeof controls;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    // Asks for one control, written straight into control_, whose identifier detailsFor needs
    // later.
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control_;
    controls.pamxctrl = &control_;
    // The line identifier is known only after the first query succeeds, so the comma expression
    // copies it just before the second query, and a failed first query skips both.
    const bool ready =
        mixerGetLineInfoA(object(), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) ==
            MMSYSERR_NOERROR &&
        (controls.dwLineID = line.dwLineID,
         mixerGetLineControlsA(object(), &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
             MMSYSERR_NOERROR);
    if (!ready) {
      mixerClose(mixer_);
      mixer_ = nullptr;
    }
    return ready;
  }

  bool readValue(uint32_t& value) override {
    MIXERCONTROLDETAILS_UNSIGNED detail{};
    // `details` keeps a pointer to `detail`, so the value arrives in `detail` during the call and
    // both must live until it returns.
    MIXERCONTROLDETAILS details = detailsFor(detail);
    if (mixerGetControlDetailsA(object(), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
        MMSYSERR_NOERROR) {
      return false;
    }
    value = detail.dwValue;
    return true;
  }

  bool writeValue(uint32_t value) override {
    MIXERCONTROLDETAILS_UNSIGNED detail{};
    detail.dwValue = value;
    MIXERCONTROLDETAILS details = detailsFor(detail);
    return mixerSetControlDetails(object(), &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
           MMSYSERR_NOERROR;
  }

private:
  // Mixer calls accept either a device number or a handle in this type, so the cast is valid only
  // together with MIXER_OBJECTF_HMIXER.
  HMIXEROBJ object() const { return reinterpret_cast<HMIXEROBJ>(mixer_); }

  // One channel, one unsigned value.
  MIXERCONTROLDETAILS detailsFor(MIXERCONTROLDETAILS_UNSIGNED& detail) const {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control_.dwControlID;
    // A count of 1 makes the mixer treat all channels as one, so left and right get the same
    // value.
    details.cChannels = 1;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof detail;
    details.paDetails = &detail;
    return details;
  }

  HMIXER mixer_ = nullptr;
  MIXERCONTROLA control_{};
};

}  // namespace

VolumeControl& systemVolume() {
  // Kept until the process ends: COM objects are not released from a
  // library being unloaded.
  static CoreAudioSession* session = new CoreAudioSession();
  static LegacyMixer* mixer = new LegacyMixer();
  // Made last, because it is built on the two back ends above.
  static VolumeControl* control = new VolumeControl(*session, *mixer);
  return *control;
}

}  // namespace oriel
