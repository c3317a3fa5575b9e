/*
 * Checks how the time since the last frame becomes logic updates. Below the catch-up threshold the
 * elapsed time is one update; from there on it is cut into frame-long steps, and a fraction under
 * a millisecond waits in the accumulator for a later frame. reset sets the threshold, so each test
 * calls it before advance. The last test covers a separate function that replaces the elapsed time
 * after a long stall.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/MainConfig.h"
#include "engine/mainloop/LogicStepper.h"
#include "tests/support/LogCapture.h"

namespace {
// Records the updates in order. The stepper comes by reference, so its rest carries over to the
// next call.
std::vector<uint32_t> stepsFor(LogicStepper& stepper, uint32_t elapsed, double frameTime) {
    std::vector<uint32_t> steps;
    stepper.advance(elapsed, frameTime, [&](uint32_t ms) { steps.push_back(ms); });
    return steps;
}
}  // namespace

TEST(LogicStepper, SplitsLateFramesIntoFixedSteps) {
    // About 16.667 ms. Each step takes that much off the time but reports whole milliseconds, 16.
    // With 40 ms two steps leave 6.67: the update gets 6, and the fraction is dropped.
    const double frameTime = MainConfig::frameTimeFor(60);  // threshold 33
    struct Case {
        uint32_t elapsed;
        std::vector<uint32_t> steps;
        double remainderBelow;
    };
    const Case cases[] = {
        {20, {20}, 1e-9},
        {32, {32}, 1e-9},             // one below the threshold: one update
        {33, {16, 16}, 1e-9},         // at the threshold: fixed steps, whole-ms rest
        {34, {16, 16}, 0.67},         // a rest under 1 ms stays for later
        {40, {16, 16, 6}, 1e-9},
        {50, {16, 16, 16}, 1e-5},
        {1000, std::vector<uint32_t>(60, 16), 1e-4},
    };
    for (const Case& c : cases) {
        LogicStepper stepper;
        stepper.reset(frameTime);
        ASSERT_EQ(stepper.catchUpThreshold(), 33u);
        std::vector<uint32_t> steps = stepsFor(stepper, c.elapsed, frameTime);
        EXPECT_EQ(steps, c.steps) << c.elapsed;
        EXPECT_LT(stepper.accumulator(), c.remainderBelow) << c.elapsed;
    }
}

// A rest of exactly one millisecond is an update of its own.
TEST(LogicStepper, AWholeMillisecondRestIsUpdated) {
    LogicStepper stepper;
    stepper.reset(10.0);  // threshold 20
    EXPECT_EQ(stepsFor(stepper, 31, 10.0), std::vector<uint32_t>({10, 10, 10, 1}));
    EXPECT_EQ(stepper.accumulator(), 0.0);
}

TEST(LogicStepper, RemainderCarriesIntoTheNextFrame) {
    const double frameTime = MainConfig::frameTimeFor(60);
    LogicStepper stepper;
    stepper.reset(frameTime);
    EXPECT_EQ(stepsFor(stepper, 34, frameTime), std::vector<uint32_t>({16, 16}));
    EXPECT_EQ(stepsFor(stepper, 20, frameTime), std::vector<uint32_t>({20}));  // 20.67 < 33: one plain update
    EXPECT_NEAR(stepper.accumulator(), 0.667, 0.001);
    EXPECT_EQ(stepsFor(stepper, 33, frameTime), std::vector<uint32_t>({16, 16}));  // 33.67 reaches the threshold
    // 33 + 0.667 - 2 x 16.667 = 0.333: the rest from the first frame was used, not lost.
    EXPECT_NEAR(stepper.accumulator(), 0.333, 0.001);
}

TEST(LogicStepper, StallCorrection) {
    const double frameTime = MainConfig::frameTimeFor(60);
    struct Case {
        uint32_t elapsed;
        uint32_t corrected;
        int warnings;
    };
    // Exactly 1000 ms still passes unchanged; one more is replaced by a single frame of 16 whole
    // milliseconds.
    for (const Case& c : {Case{16, 16, 0}, Case{1000, 1000, 0}, Case{1001, 16, 1}, Case{5000, 16, 1}}) {
        // A new capture for each case, so that warnings don't add up over the cases.
        tgtest::LogCapture capture;
        EXPECT_EQ(correctStalledElapsed(c.elapsed, frameTime), c.corrected);
        EXPECT_EQ(capture.count("!W! TGLAUNCHER_MainLoop::run: timePassed value corrected. Stopped for debugging?"), c.warnings);
    }
}
