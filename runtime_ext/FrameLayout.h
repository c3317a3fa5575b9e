#pragma once

#include <cstdint>
#include <string>

#include "runtime_ext/VideoSettings.h"

namespace oriel {

// The host's game picture.
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 240;

// Same field order and widths as a Windows RECT.
struct FrameRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// Where the frame goes on a full screen of `width` x `height` pixels: whole
// multiples of 320x240 centred, or (allowUnevenPixels) the largest 4:3 area
// centred, or (with ignoreAspect as well) the whole screen. A screen too
// small for even one whole multiple gets the 4:3 fit instead. A screen
// without area gives an empty rectangle.
FrameRect fullscreenRect(int32_t width, int32_t height, const VideoSettings& settings);

// "<title> (FPS: 07)": the window title while the frame rate is shown.
std::string frameRateTitle(const std::string& title, int32_t rate);

// "FPS: 7": the text drawn over the frame in full screen.
std::string frameRateOverlay(int32_t rate);

}  // namespace oriel
