#pragma once

#include <cstdint>

namespace oriel {

// The game's volume as the volume dialog sees it: 0 to 1000.
constexpr int32_t kMaxVolume = 1000;

// Session level 0.0 to 1.0 <-> volume, to the nearest integer (halves away
// from zero). Writing clamps: below 0 is silence, above 1000 full level.
int32_t volumeFromLevel(float level);
float levelFromVolume(int32_t volume);

// Legacy mixer value 0 to 65535 <-> volume, rounded the same way.
int32_t volumeFromMixerValue(uint32_t value);
uint32_t mixerValueFromVolume(int32_t volume);

// This process's audio session. open() is called whenever the back end is
// needed and not open yet; once it succeeded it is never called again.
class SessionVolume {
public:
  virtual ~SessionVolume() = default;
  virtual bool open() = 0;
  virtual bool readLevel(float& level) = 0;
  virtual bool writeLevel(float level) = 0;
};

// The wave-out volume of the first legacy mixer device, the same way.
class MixerVolume {
public:
  virtual ~MixerVolume() = default;
  virtual bool open() = 0;
  virtual bool readValue(uint32_t& value) = 0;
  virtual bool writeValue(uint32_t value) = 0;
};

// Reads and sets the volume through the session when it opens, otherwise
// through the mixer. Nothing opens before the first call; an open back end
// stays open.
class VolumeControl {
public:
  VolumeControl(SessionVolume& session, MixerVolume& mixer) : session_(session), mixer_(mixer) {}

  // 0 to 1000, or -1 when the volume cannot be read.
  int32_t getVolume();
  bool setVolume(int32_t volume);

private:
  bool sessionReady();
  bool mixerReady();

  SessionVolume& session_;
  MixerVolume& mixer_;
  bool sessionOpen_ = false;
  bool mixerOpen_ = false;
};

}  // namespace oriel
