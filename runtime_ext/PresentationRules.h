#pragma once

#include <cstdint>

#include "runtime_ext/VideoSettings.h"

namespace oriel {

// What presenting one frame involves besides the stretch itself.
struct PresentationPlan {
  bool smooth = false;       // halftone stretching, else colour-on-colour
  bool updateTitle = false;  // the shown rate changed: rewrite the window title
  bool drawOverlay = false;  // the rate goes over the frame (full screen only)
  friend bool operator==(const PresentationPlan&, const PresentationPlan&) = default;
};

// Full screen smooths per fullscreenSmooth unless DirectDraw is chosen; a
// window smooths per windowSmooth.
PresentationPlan planPresentation(const VideoSettings& settings, bool fullscreen, int32_t rate,
                                  int32_t lastShownRate);

// The host's start-up display word: "FullScreen" or "Window" exactly set
// `fullscreen`; any other word or null leaves it.
void applyStartupWord(VideoSettings& settings, const char* word);

// The host's window size index for the stored scale, kept within the four
// sizes the host offers.
uint8_t windowSizeIndexFor(int32_t windowScale);

}  // namespace oriel
