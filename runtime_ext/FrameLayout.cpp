/*
 * Computes the picture's rectangle on a full screen and formats the frame rate for title and
 * overlay. aspectFit serves both the uneven-pixel mode and screens that cannot hold one whole
 * multiple.
 */
#include "runtime_ext/FrameLayout.h"

#include <algorithm>

#include "runtime_ext/Rounding.h"

namespace oriel {

namespace {

FrameRect aspectFit(int32_t width, int32_t height) {
  const double w = width;
  const double h = height;
  // The width this shape would have at height 1080, so 1440 means exactly 4:3. A 1920x1080 screen
  // gives 1920, x is 240 and the picture spans 240 to 1680.
  const double f = w * 1080.0 / h;
  if (f > 1440.0) {
    const double x = (w - h * (4.0 / 3.0)) / 2.0;
    return {roundHalfEven(x), 0, roundHalfEven(w - x), height};
  }
  if (f == 1440.0) {
    return {0, 0, width, height};
  }
  const double y = (h - w * 0.75) / 2.0;
  return {0, roundHalfEven(y), width, roundHalfEven(h - y)};
}

}  // namespace

FrameRect fullscreenRect(int32_t width, int32_t height, const VideoSettings& settings) {
  if (width <= 0 || height <= 0) {
    return {};
  }
  if (settings.allowUnevenPixels) {
    if (settings.ignoreAspect) {
      return {0, 0, width, height};
    }
    return aspectFit(width, height);
  }
  // The smaller quotient fits both ways: 1920x1080 gives min(6, 4) = 4, a 1280x960 picture.
  const int32_t k = std::min(width / kFrameWidth, height / kFrameHeight);
  if (k == 0) {
    return aspectFit(width, height);
  }
  const int32_t left = (width % (kFrameWidth * k)) / 2;
  const int32_t top = (height % (kFrameHeight * k)) / 2;
  return {left, top, left + kFrameWidth * k, top + kFrameHeight * k};
}

std::string frameRateTitle(const std::string& title, int32_t rate) {
  std::string text = title;
  text += " (FPS: ";
  // Only 0 to 9 get the extra zero; a negative rate stays unpadded.
  if (rate >= 0 && rate < 10) {
    text.push_back('0');
  }
  text += std::to_string(rate);
  text.push_back(')');
  return text;
}

std::string frameRateOverlay(int32_t rate) {
  return "FPS: " + std::to_string(rate);
}

}  // namespace oriel
