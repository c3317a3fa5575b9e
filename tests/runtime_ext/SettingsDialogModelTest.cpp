/*
 * Checks the settings dialog's logic without a window, using a set of checked control ids in place
 * of real controls. Settings become checks when the dialog opens, checks become settings on OK,
 * and the same checks decide which options are enabled. The choice to save travels beside the
 * settings as a separate flag with its own box, 1019. Most tests make the round trip, so a control
 * wired differently in the two directions shows up.
 */
#include "runtime_ext/SettingsDialogModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>

namespace {

using oriel::DialogChecks;
using oriel::VideoSettings;
namespace dialog = oriel::dialog;

// Collects the checked ids into a set, so that a comparison also catches controls that should have
// stayed clear.
std::set<int> checkedIds(const DialogChecks& checks) {
  std::set<int> ids;
  for (int id : DialogChecks::kIds) {
    if (checks.checked(id)) {
      ids.insert(id);
    }
  }
  return ids;
}

// Gives every setting that has a control a value other than its default, the scale included.
VideoSettings everyFlagSet() {
  VideoSettings settings;
  settings.fullscreen = 1;
  settings.windowScale = 3;
  settings.windowSmooth = 1;
  settings.useDirectDraw = 1;
  settings.allowUnevenPixels = 1;
  settings.ignoreAspect = 1;
  settings.fullscreenSmooth = 1;
  settings.showFps = 1;
  return settings;
}

TEST(SettingsDialogModelTest, EachSettingShowsInItsOwnControl) {
  // The defaults show as window, scale 2 and GDI; 1019 is there because the second argument is
  // true.
  EXPECT_EQ(checkedIds(oriel::checksFromSettings(VideoSettings{}, true)),
            (std::set<int>{1002, 1007, 1013, 1019}));
  EXPECT_EQ(checkedIds(oriel::checksFromSettings(VideoSettings{}, false)), (std::set<int>{1002, 1007, 1013}));
  EXPECT_EQ(checkedIds(oriel::checksFromSettings(everyFlagSet(), false)),
            (std::set<int>{1003, 1008, 1020, 1012, 1015, 1016, 1017, 1021}));

  // One flag at a time, so that two swapped controls cannot hide each other.
  struct Case {
    // A pointer to member lets one loop set and read back a different field for each row.
    uint8_t VideoSettings::*field;
    int control;
  };
  const Case cases[] = {
      {&VideoSettings::windowSmooth, 1020}, {&VideoSettings::allowUnevenPixels, 1015},
      {&VideoSettings::ignoreAspect, 1016}, {&VideoSettings::fullscreenSmooth, 1017},
      {&VideoSettings::showFps, 1021},
  };
  for (const Case& c : cases) {
    VideoSettings settings;
    settings.*c.field = 1;
    EXPECT_EQ(checkedIds(oriel::checksFromSettings(settings, false)),
              (std::set<int>{1002, 1007, 1013, c.control}))
        << c.control;

    // The other direction: checking the control alone must set the same field.
    DialogChecks checks = oriel::checksFromSettings(VideoSettings{}, false);
    checks.setChecked(c.control, true);
    VideoSettings back;
    // Starts as true, so that the false expected below proves the function wrote it.
    bool save = true;
    oriel::settingsFromChecks(checks, back, save);
    EXPECT_EQ(back.*c.field, 1) << c.control;
    EXPECT_FALSE(save);
  }
}

// Buttons 1006 to 1009 stand for scales 1 to 4. A stored 7 therefore shows as 1009, and OK turns
// it into 1009 - 1005 = 4.
TEST(SettingsDialogModelTest, ScaleIsClampedOnOpeningAndKeptWithoutAChoice) {
  const int32_t scales[] = {-1, 0, 1, 2, 3, 4, 7};
  const int buttons[] = {1006, 1006, 1006, 1007, 1008, 1009, 1009};
  for (std::size_t i = 0; i < std::size(scales); ++i) {
    VideoSettings settings;
    settings.windowScale = scales[i];
    const DialogChecks checks = oriel::checksFromSettings(settings, true);
    for (int id = dialog::kScale1; id <= dialog::kScale4; ++id) {
      EXPECT_EQ(checks.checked(id), id == buttons[i]) << "scale " << scales[i] << " button " << id;
    }
    bool save = false;
    oriel::settingsFromChecks(checks, settings, save);
    EXPECT_EQ(settings.windowScale, buttons[i] - 1005) << "OK stores the scale shown";
  }

  DialogChecks none = oriel::checksFromSettings(VideoSettings{}, true);
  none.setChecked(1007, false);
  VideoSettings settings;
  // 9 lies outside what the buttons offer, so finding it unchanged shows that it was neither
  // replaced by a default nor clamped.
  settings.windowScale = 9;
  bool save = false;
  oriel::settingsFromChecks(none, settings, save);
  EXPECT_EQ(settings.windowScale, 9) << "no scale button checked leaves the scale";
}

TEST(SettingsDialogModelTest, OkCopiesEveryControlBack) {
  const VideoSettings all = everyFlagSet();
  VideoSettings settings;
  bool save = true;
  oriel::settingsFromChecks(oriel::checksFromSettings(all, false), settings, save);
  // Comparing the raw bytes also covers those that have no control, such as the version.
  EXPECT_EQ(std::memcmp(&settings, &all, sizeof settings), 0);
  EXPECT_FALSE(save);

  // Reuses the filled settings on purpose: a function that only ever set flags would leave them at
  // 1 here.
  oriel::settingsFromChecks(oriel::checksFromSettings(VideoSettings{}, true), settings, save);
  const VideoSettings defaults;
  EXPECT_EQ(std::memcmp(&settings, &defaults, sizeof settings), 0) << "cleared boxes clear their settings";
  EXPECT_TRUE(save);
}

// 1014, 1015 and 1017 need GDI alone; 1016 needs GDI and uneven pixels together. With neither
// renderer checked, everything is disabled.
TEST(SettingsDialogModelTest, GdiOptionsAreEnabledOnlyForGdi) {
  struct Case {
    bool gdi, uneven;
    oriel::DialogEnabling enabling;  // label 1014, 1015, 1017, 1016
  };
  const Case cases[] = {
      {true, false, {true, true, true, false}},
      {true, true, {true, true, true, true}},
      {false, false, {false, false, false, false}},
      {false, true, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    DialogChecks checks;
    checks.setChecked(c.gdi ? dialog::kGdi : dialog::kDirectDraw, true);
    checks.setChecked(dialog::kAllowUneven, c.uneven);
    EXPECT_EQ(oriel::enablingFor(checks), c.enabling) << "gdi " << c.gdi << " uneven " << c.uneven;
  }
  DialogChecks neither;
  EXPECT_EQ(oriel::enablingFor(neither), (oriel::DialogEnabling{}));

  // Only the two renderer buttons and the uneven box feed the enabling, so they are the only ids
  // that call for working it out again.
  for (int id = 1000; id <= 1102; ++id) {
    EXPECT_EQ(oriel::changesEnabling(id), id == 1012 || id == 1013 || id == 1015) << id;
  }
}

// Ids outside the known checks are ignored when set and read as unchecked, so they cannot make two
// states differ.
TEST(SettingsDialogModelTest, ControlsWithoutASettingAreNotChecks) {
  DialogChecks checks;
  checks.setChecked(dialog::kVolumeButton, true);
  checks.setChecked(1, true);
  EXPECT_EQ(checks, DialogChecks{});
  EXPECT_FALSE(checks.checked(dialog::kVolumeButton));
}

}  // namespace
