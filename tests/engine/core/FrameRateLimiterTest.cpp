#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameRateLimiter.h"
#include "engine/core/MainConfig.h"

namespace {

// A clock that only moves when the limiter waits (a yield costs 1 ms).
class FakeClock final : public TickSource {
public:
    explicit FakeClock(uint32_t start) : now(start) {}
    uint32_t ticks() override { return now; }
    void delay(uint32_t ms) override {
        delays.push_back(ms);
        now += ms == 0 ? 1 : ms;
    }
    uint32_t now;
    std::vector<uint32_t> delays;
};

class FrameRateLimiterTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainConfig::setFileReader(nullptr);
        MainConfig::createManager();
    }
    void TearDown() override { MainConfig::destroyManager(); }
    void setFps(uint16_t fps) { MainConfig::getInstance()->desiredFps = fps; }
};

}  // namespace

TEST_F(FrameRateLimiterTest, RatesOutsideOneTo200KeepThirty) {
    struct Case {
        uint16_t fps;
        float frameTime;
    };
    for (const Case& c : {Case{0, 1000.0f / 30.0f}, Case{1, 1000.0f}, Case{60, 1000.0f / 60.0f}, Case{200, 5.0f},
                          Case{201, 1000.0f / 30.0f}}) {
        setFps(c.fps);
        FakeClock clock(500);
        FrameRateLimiter limiter(clock);
        EXPECT_EQ(limiter.frameTime(), c.frameTime) << c.fps;
    }
}

TEST_F(FrameRateLimiterTest, SleepsInTenMillisecondSlicesThenYieldsToTheExactTick) {
    setFps(60);
    FakeClock clock(1000);
    FrameRateLimiter limiter(clock);
    EXPECT_EQ(limiter.waitForNextFrame(), 0u);  // target 1016: one 10 ms slice, then yields
    EXPECT_EQ(clock.now, 1016u);
    EXPECT_EQ(clock.delays, std::vector<uint32_t>({10, 0, 0, 0, 0, 0, 0}));

    clock.delays.clear();
    clock.now += 8;  // 8 ms of work; target 1033 is 9 ms ahead: no slice, only yields
    EXPECT_EQ(limiter.waitForNextFrame(), 24u);  // measured from the previous sample
    EXPECT_EQ(clock.now, 1033u);
    EXPECT_EQ(clock.delays, std::vector<uint32_t>(9, 0));
}

TEST_F(FrameRateLimiterTest, LateFrameReanchorsWithoutWaiting) {
    setFps(60);
    FakeClock clock(1000);
    FrameRateLimiter limiter(clock);
    limiter.waitForNextFrame();  // now 1016
    clock.delays.clear();
    clock.now += 50;  // far behind the 1033 target
    EXPECT_EQ(limiter.waitForNextFrame(), 66u);
    EXPECT_TRUE(clock.delays.empty());
    EXPECT_EQ(limiter.frameCount(), 0u);
    EXPECT_EQ(limiter.baseTicks(), 1066u);
    EXPECT_EQ(limiter.waitForNextFrame(), 0u);  // paced from the new anchor
    EXPECT_EQ(clock.now, 1066u + 16u);
}

TEST_F(FrameRateLimiterTest, AnchoredTargetsDoNotDrift) {
    setFps(60);
    FakeClock clock(2000);
    FrameRateLimiter limiter(clock);
    uint32_t total = 0;
    for (int i = 0; i < 600; ++i) total += limiter.waitForNextFrame();
    EXPECT_EQ(clock.now, 2000u + 10000u);  // 600 frames at 60 fps are exactly 10 s
    EXPECT_EQ(total, 9983u);  // measured from the first call up to the start of the last
    EXPECT_EQ(limiter.baseTicks(), 2000u);
}

TEST_F(FrameRateLimiterTest, ZeroTickReadingCountsAsOne) {
    setFps(200);
    FakeClock clock(0);
    FrameRateLimiter limiter(clock);
    EXPECT_EQ(limiter.baseTicks(), 1u);
    limiter.waitForNextFrame();
    EXPECT_EQ(clock.now, 6u);
}
