/*
 * Pure decisions over the video settings: nothing here calls the system or the host, the caller
 * carries out what is returned.
 */
#include "runtime_ext/PresentationRules.h"

#include <cstring>

namespace oriel {

PresentationPlan planPresentation(const VideoSettings& settings, bool fullscreen, int32_t rate,
                                  int32_t lastShownRate) {
  PresentationPlan plan;
  plan.smooth = fullscreen ? (!settings.useDirectDraw && settings.fullscreenSmooth) : settings.windowSmooth != 0;
  // The caller has to store the rate once shown; otherwise this stays true and the title is
  // rewritten every frame.
  plan.updateTitle = settings.showFps && rate != lastShownRate;
  plan.drawOverlay = settings.showFps && fullscreen;
  return plan;
}

void applyStartupWord(VideoSettings& settings, const char* word) {
  if (word == nullptr) {
    return;
  }
  if (std::strcmp(word, "FullScreen") == 0) {
    settings.fullscreen = 1;
  } else if (std::strcmp(word, "Window") == 0) {
    settings.fullscreen = 0;
  }
}

uint8_t windowSizeIndexFor(int32_t windowScale) {
  // Scale 3 gives index 2, while a stored 0 gives 0 and a stored 9 gives 3.
  const int32_t scale = windowScale < 1 ? 1 : (windowScale > 4 ? 4 : windowScale);
  return static_cast<uint8_t>(scale - 1);
}

}  // namespace oriel
