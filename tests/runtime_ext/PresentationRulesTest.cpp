/*
 * Covers the small decisions around showing a frame: whether to smooth it, where the frame rate
 * appears, which startup words change the mode, and which window size a scale selects. Each
 * decision is a function of settings and arguments, so the tests need no window or renderer.
 * Settings start from their defaults, and a test changes the fields it is about.
 */
#include "runtime_ext/PresentationRules.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using oriel::PresentationPlan;
using oriel::VideoSettings;

// A window follows windowSmooth whatever the renderer; full screen follows fullscreenSmooth and
// also needs DirectDraw off. In the first five rows the other mode's flag has the opposite value,
// so reading the wrong one fails.
TEST(PresentationRulesTest, SmoothingFollowsTheModeAndRenderer) {
  struct Case {
    const char* name;
    bool fullscreen;
    uint8_t windowSmooth, fullscreenSmooth, useDirectDraw;
    bool smooth;
  };
  const Case cases[] = {
      {"window sharp", false, 0, 1, 0, false},
      {"window smooth", false, 1, 0, 0, true},
      {"window smooth with DirectDraw", false, 1, 0, 1, true},
      {"full screen smooth", true, 0, 1, 0, true},
      {"full screen sharp", true, 1, 0, 0, false},
      {"full screen DirectDraw never smooths", true, 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    VideoSettings settings;
    settings.windowSmooth = c.windowSmooth;
    settings.fullscreenSmooth = c.fullscreenSmooth;
    settings.useDirectDraw = c.useDirectDraw;
    EXPECT_EQ(oriel::planPresentation(settings, c.fullscreen, 60, 0).smooth, c.smooth) << c.name;
  }
}

// The last two arguments are the current rate and the one shown before. In a window the second
// flag of the plan is set when they differ; in full screen the third is set even when they are
// equal.
TEST(PresentationRulesTest, FrameRateShownOnlyWhenAskedAndChanged) {
  VideoSettings settings;
  EXPECT_EQ(oriel::planPresentation(settings, true, 60, 0), (PresentationPlan{false, false, false}));
  settings.showFps = 1;
  EXPECT_EQ(oriel::planPresentation(settings, false, 60, 0), (PresentationPlan{false, true, false}));
  EXPECT_EQ(oriel::planPresentation(settings, false, 60, 60), (PresentationPlan{false, false, false}));
  EXPECT_EQ(oriel::planPresentation(settings, true, 60, 60), (PresentationPlan{false, false, true}));
  EXPECT_EQ(oriel::planPresentation(settings, true, 0, 0), (PresentationPlan{false, false, true}));
}

// Case and trailing spaces matter, and a word that does not match, an empty one or null leaves the
// mode as it was.
TEST(PresentationRulesTest, StartupWordIsMatchedExactly) {
  struct Case {
    const char* word;
    uint8_t before, after;
  };
  const Case cases[] = {
      {"FullScreen", 0, 1}, {"Window", 1, 0},    {"fullscreen", 0, 0}, {"FULLSCREEN", 1, 1},
      {"window", 1, 1},     {"FullScreen ", 0, 0}, {"", 1, 1},         {nullptr, 1, 1},
  };
  for (const Case& c : cases) {
    VideoSettings settings;
    settings.fullscreen = c.before;
    oriel::applyStartupWord(settings, c.word);
    EXPECT_EQ(settings.fullscreen, c.after) << (c.word ? c.word : "null");
  }
}

// The index is the scale held within 1 to 4, minus one: 3 gives 2, while -3 gives 0 and 1000 gives
// 3.
TEST(PresentationRulesTest, WindowSizeIndexStaysWithinTheHostSizes) {
  const int32_t scales[] = {-3, 0, 1, 2, 3, 4, 5, 7, 1000};
  const uint8_t indexes[] = {0, 0, 0, 1, 2, 3, 3, 3, 3};
  for (std::size_t i = 0; i < std::size(scales); ++i) {
    EXPECT_EQ(oriel::windowSizeIndexFor(scales[i]), indexes[i]) << scales[i];
  }
}

}  // namespace
