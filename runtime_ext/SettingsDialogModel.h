#pragma once

#include <array>
#include <cstddef>

#include "runtime_ext/VideoSettings.h"

namespace oriel {

// Control ids of the video settings dialog (resource 1000) and of the volume
// dialog (resource 1100), shared by the resource script and the dialog code.
namespace dialog {
constexpr int kSettingsDialog = 1000;
constexpr int kDisplayModeGroup = 1001;
constexpr int kWindowed = 1002;
constexpr int kFullscreen = 1003;
constexpr int kWindowGroup = 1004;
constexpr int kScaleLabel = 1005;
constexpr int kScale1 = 1006;  // x1 to x4 are 1006 to 1009
constexpr int kScale4 = 1009;
constexpr int kFullscreenGroup = 1010;
constexpr int kRenderLabel = 1011;
constexpr int kDirectDraw = 1012;
constexpr int kGdi = 1013;
constexpr int kGdiOptionsLabel = 1014;
constexpr int kAllowUneven = 1015;
constexpr int kIgnoreAspect = 1016;
constexpr int kFullscreenSmooth = 1017;
constexpr int kSeparator = 1018;
constexpr int kSaveAsDefault = 1019;
constexpr int kWindowSmooth = 1020;
constexpr int kShowFps = 1021;
constexpr int kVolumeButton = 1022;

constexpr int kVolumeDialog = 1100;
constexpr int kVolumeGroup = 1101;
constexpr int kVolumeTrackbar = 1102;

// The system menu command that opens the settings.
constexpr int kSettingsMenuCommand = 1077;
}  // namespace dialog

// The check state of every button of the settings dialog that carries a
// setting, by control id.
class DialogChecks {
public:
  static constexpr std::array<int, 14> kIds = {
      dialog::kWindowed,    dialog::kFullscreen,    dialog::kScale1,           dialog::kScale1 + 1,
      dialog::kScale1 + 2,  dialog::kScale4,        dialog::kWindowSmooth,     dialog::kGdi,
      dialog::kDirectDraw,  dialog::kAllowUneven,   dialog::kIgnoreAspect,     dialog::kFullscreenSmooth,
      dialog::kShowFps,     dialog::kSaveAsDefault};

  // False for an id that carries no setting.
  bool checked(int id) const;
  // Ignored for an id that carries no setting.
  void setChecked(int id, bool on);

  friend bool operator==(const DialogChecks&, const DialogChecks&) = default;

private:
  static int slot(int id);
  std::array<bool, kIds.size()> checked_{};
};

// What the dialog shows on opening. The scale is clamped to 1..4.
DialogChecks checksFromSettings(const VideoSettings& settings, bool saveAsDefault);

// OK: every control into its setting. A checked scale button sets
// windowScale; with none checked it keeps its value.
void settingsFromChecks(const DialogChecks& checks, VideoSettings& settings, bool& saveAsDefault);

// The full-screen GDI options make sense only with GDI chosen, and ignoring
// the aspect ratio only when uneven pixels are allowed as well.
struct DialogEnabling {
  bool gdiOptionsLabel = false;   // 1014
  bool allowUneven = false;       // 1015
  bool fullscreenSmooth = false;  // 1017
  bool ignoreAspect = false;      // 1016
  friend bool operator==(const DialogEnabling&, const DialogEnabling&) = default;
};

DialogEnabling enablingFor(const DialogChecks& checks);

// Clicks on these controls change what is enabled.
bool changesEnabling(int id);

}  // namespace oriel
