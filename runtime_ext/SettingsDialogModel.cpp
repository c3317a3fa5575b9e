/*
 * Translates between the settings record and check states keyed by control id, without touching a
 * window. The states are filled from the settings when the dialog opens, decide which controls are
 * enabled, and are written back on OK. Every access goes through slot, which turns a control id
 * into an array index.
 */
#include "runtime_ext/SettingsDialogModel.h"

#include <algorithm>

namespace oriel {

// The position in kIds is also the index into checked_; -1 marks an unlisted id, so callers test
// the sign before indexing.
int DialogChecks::slot(int id) {
  const auto found = std::find(kIds.begin(), kIds.end(), id);
  return found == kIds.end() ? -1 : static_cast<int>(found - kIds.begin());
}

bool DialogChecks::checked(int id) const {
  const int index = slot(id);
  return index >= 0 && checked_[static_cast<std::size_t>(index)];
}

void DialogChecks::setChecked(int id, bool on) {
  const int index = slot(id);
  if (index >= 0) {
    checked_[static_cast<std::size_t>(index)] = on;
  }
}

DialogChecks checksFromSettings(const VideoSettings& settings, bool saveAsDefault) {
  DialogChecks checks;
  // All checks start false, so setting one button of an exclusive group leaves the others clear.
  checks.setChecked(settings.fullscreen ? dialog::kFullscreen : dialog::kWindowed, true);
  const int32_t scale = std::clamp<int32_t>(settings.windowScale, 1, 4);
  // Scale 3 checks 1006 + 3 - 1 = 1008. Unclamped, a stored 8 would reach 1013, the GDI button.
  checks.setChecked(dialog::kScale1 + scale - 1, true);
  checks.setChecked(dialog::kWindowSmooth, settings.windowSmooth != 0);
  checks.setChecked(dialog::kAllowUneven, settings.allowUnevenPixels != 0);
  checks.setChecked(dialog::kIgnoreAspect, settings.ignoreAspect != 0);
  checks.setChecked(dialog::kFullscreenSmooth, settings.fullscreenSmooth != 0);
  checks.setChecked(dialog::kShowFps, settings.showFps != 0);
  checks.setChecked(dialog::kSaveAsDefault, saveAsDefault);
  checks.setChecked(settings.useDirectDraw ? dialog::kDirectDraw : dialog::kGdi, true);
  return checks;
}

void settingsFromChecks(const DialogChecks& checks, VideoSettings& settings, bool& saveAsDefault) {
  settings.fullscreen = checks.checked(dialog::kFullscreen) ? 1 : 0;
  // With several scale buttons checked the largest scale wins, because later passes overwrite
  // earlier ones.
  for (int scale = 1; scale <= 4; ++scale) {
    if (checks.checked(dialog::kScale1 + scale - 1)) {
      settings.windowScale = scale;
    }
  }
  settings.windowSmooth = checks.checked(dialog::kWindowSmooth) ? 1 : 0;
  // Only the DirectDraw button is read; with neither renderer checked the result is GDI.
  settings.useDirectDraw = checks.checked(dialog::kDirectDraw) ? 1 : 0;
  settings.allowUnevenPixels = checks.checked(dialog::kAllowUneven) ? 1 : 0;
  settings.ignoreAspect = checks.checked(dialog::kIgnoreAspect) ? 1 : 0;
  settings.fullscreenSmooth = checks.checked(dialog::kFullscreenSmooth) ? 1 : 0;
  settings.showFps = checks.checked(dialog::kShowFps) ? 1 : 0;
  saveAsDefault = checks.checked(dialog::kSaveAsDefault);
}

DialogEnabling enablingFor(const DialogChecks& checks) {
  const bool gdi = checks.checked(dialog::kGdi);
  DialogEnabling enabling;
  enabling.gdiOptionsLabel = gdi;
  enabling.allowUneven = gdi;
  enabling.fullscreenSmooth = gdi;
  enabling.ignoreAspect = gdi && checks.checked(dialog::kAllowUneven);
  return enabling;
}

bool changesEnabling(int id) {
  return id == dialog::kGdi || id == dialog::kDirectDraw || id == dialog::kAllowUneven;
}

}  // namespace oriel
