/*
 * Converts between the 0 to 1000 volume and the scale of each back end, and chooses the back end
 * anew on each call. The session comes first and the mixer serves only while the session does not
 * open. A failed open is tried again on the next call, so control can pass from the mixer to the
 * session later.
 */
#include "runtime_ext/VolumeControl.h"

#include <cmath>

namespace oriel {

int32_t volumeFromLevel(float level) {
  // The negated comparison also catches NaN, which would otherwise reach lround.
  if (!(level > 0.0f)) {
    return 0;
  }
  if (level >= 1.0f) {
    return kMaxVolume;
  }
  return static_cast<int32_t>(std::lround(static_cast<double>(level) * kMaxVolume));
}

float levelFromVolume(int32_t volume) {
  if (volume < 0) {
    return 0.0f;
  }
  return static_cast<float>(volume < kMaxVolume ? volume : kMaxVolume) * 0.001f;
}

int32_t volumeFromMixerValue(uint32_t value) {
  const uint32_t clamped = value < 65535u ? value : 65535u;
  return static_cast<int32_t>(std::lround(clamped * static_cast<double>(kMaxVolume) / 65535.0));
}

uint32_t mixerValueFromVolume(int32_t volume) {
  if (volume < 0) {
    return 0;
  }
  if (volume > kMaxVolume) {
    return 65535u;
  }
  return static_cast<uint32_t>(std::lround(volume * 65.535));
}

bool VolumeControl::sessionReady() {
  if (!sessionOpen_) {
    sessionOpen_ = session_.open();
  }
  return sessionOpen_;
}

bool VolumeControl::mixerReady() {
  if (!mixerOpen_) {
    mixerOpen_ = mixer_.open();
  }
  return mixerOpen_;
}

int32_t VolumeControl::getVolume() {
  if (sessionReady()) {
    float level = 0.0f;
    // Once the session is open, a failed read reports -1 and does not fall back to the mixer.
    return session_.readLevel(level) ? volumeFromLevel(level) : -1;
  }
  if (mixerReady()) {
    uint32_t value = 0;
    return mixer_.readValue(value) ? volumeFromMixerValue(value) : -1;
  }
  return -1;
}

bool VolumeControl::setVolume(int32_t volume) {
  if (sessionReady()) {
    return session_.writeLevel(levelFromVolume(volume));
  }
  if (mixerReady()) {
    return mixer_.writeValue(mixerValueFromVolume(volume));
  }
  return false;
}

}  // namespace oriel
