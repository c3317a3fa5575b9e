/*
 * Checks where the game picture is placed on a fullscreen display and how the frame rate is
 * written in the window title and the overlay. The expected rectangles are left, top, right and
 * bottom edges, not sizes. All the functions under test are called with plain values, so the cases
 * are independent of each other.
 */
#include "runtime_ext/FrameLayout.h"

#include <gtest/gtest.h>

namespace {

using oriel::FrameRect;
using oriel::VideoSettings;

VideoSettings mode(bool uneven, bool ignoreAspect) {
  VideoSettings settings;
  settings.allowUnevenPixels = uneven;
  settings.ignoreAspect = ignoreAspect;
  return settings;
}

// Without uneven pixels the frame is the largest whole multiple k of 320x240 that fits, centred.
// For 1920x1080, k is the smaller of 6 and 4, giving 1280x960 with margins of 320 and 60. With
// uneven pixels it is the largest 4:3 frame, or the whole screen when the aspect is ignored too.
TEST(FrameLayoutTest, FullscreenRectTable) {
  struct Case {
    int32_t width, height;
    bool uneven, ignoreAspect;
    FrameRect expected;
  };
  const Case cases[] = {
      {1920, 1080, false, false, {320, 60, 1600, 1020}},
      {1280, 1024, false, false, {0, 32, 1280, 992}},
      {1920, 1080, false, true, {320, 60, 1600, 1020}},  // ignoreAspect alone does nothing
      {640, 480, false, false, {0, 0, 640, 480}},
      {1000, 700, false, false, {180, 110, 820, 590}},    // k = 2, set by the height
      {1920, 1080, true, false, {240, 0, 1680, 1080}},
      {1280, 1024, true, false, {0, 32, 1280, 992}},
      {1024, 768, true, false, {0, 0, 1024, 768}},        // exactly 4:3
      {1921, 1080, true, false, {240, 0, 1680, 1080}},    // x = 240.5 rounds to even
      {1923, 1080, true, false, {242, 0, 1682, 1080}},    // x = 241.5 rounds to even
      {1280, 1025, true, false, {0, 32, 1280, 992}},      // y = 32.5 rounds to even
      {1920, 1080, true, true, {0, 0, 1920, 1080}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(oriel::fullscreenRect(c.width, c.height, mode(c.uneven, c.ignoreAspect)), c.expected)
        << c.width << "x" << c.height << " uneven " << c.uneven << " ignoreAspect " << c.ignoreAspect;
  }
}

TEST(FrameLayoutTest, ScreensTooSmallForAWholeMultipleGetTheAspectFit) {
  // No whole multiple fits: the frame is fitted at 4:3 instead of dividing by zero.
  EXPECT_EQ(oriel::fullscreenRect(300, 200, mode(false, false)), (FrameRect{17, 0, 283, 200}));
  // A height of 200 gives a width of 266.67 and a margin of 826.67, so the edges round to 827 and
  // 1093.
  EXPECT_EQ(oriel::fullscreenRect(1920, 200, mode(false, false)), (FrameRect{827, 0, 1093, 200}));
  // A zero or negative side gives the all-zero rectangle in either mode.
  EXPECT_EQ(oriel::fullscreenRect(0, 0, mode(false, false)), FrameRect{});
  EXPECT_EQ(oriel::fullscreenRect(-5, 480, mode(true, false)), FrameRect{});
}

TEST(FrameLayoutTest, FrameRateTexts) {
  EXPECT_EQ(oriel::frameRateTitle("Game", 7), "Game (FPS: 07)");
  EXPECT_EQ(oriel::frameRateTitle("Game", 0), "Game (FPS: 00)");
  EXPECT_EQ(oriel::frameRateTitle("Game", 60), "Game (FPS: 60)");
  EXPECT_EQ(oriel::frameRateTitle("Game", 120), "Game (FPS: 120)");
  EXPECT_EQ(oriel::frameRateTitle("Game", -1), "Game (FPS: -1)") << "only 0 to 9 get a leading zero";
  EXPECT_EQ(oriel::frameRateOverlay(7), "FPS: 7");
  EXPECT_EQ(oriel::frameRateOverlay(120), "FPS: 120");
}

}  // namespace
