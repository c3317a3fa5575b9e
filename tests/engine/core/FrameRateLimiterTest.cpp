#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FrameRateLimiter.h"
#include "engine/core/MainConfig.h"

namespace {

// A clock that only moves when the test or the limiter's sleeps move it; a
// sleep wakes `oversleep` microseconds after its deadline.
class FakeClock final : public TickSource {
public:
    explicit FakeClock(uint64_t startMicroseconds) : now(startMicroseconds) {}
    uint32_t ticks() override { return static_cast<uint32_t>(now / 1000); }
    uint64_t microseconds() override { return now; }
    void sleepUntil(uint64_t deadline) override {
        sleeps.push_back(deadline);
        now = std::max(now, deadline) + oversleep;
    }
    uint64_t now;
    uint64_t oversleep = 0;
    std::vector<uint64_t> sleeps;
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
        FakeClock clock(500000);
        FrameRateLimiter limiter(clock);
        EXPECT_EQ(limiter.frameTime(), c.frameTime) << c.fps;
    }
}

TEST_F(FrameRateLimiterTest, SleepsToEachDeadlineOnTheFineClock) {
    setFps(60);
    FakeClock clock(1000000);
    FrameRateLimiter limiter(clock);
    EXPECT_EQ(limiter.waitForNextFrame(), 0u);
    EXPECT_EQ(clock.sleeps, std::vector<uint64_t>({1016667}));  // not 1016 or 1017 ms

    clock.now += 8000;  // 8 ms of work
    EXPECT_EQ(limiter.waitForNextFrame(), 24u);  // whole ticks since the previous call
    clock.now += 16500;  // 16.5 ms of work: 0.17 ms left
    limiter.waitForNextFrame();
    EXPECT_EQ(clock.sleeps, std::vector<uint64_t>({1016667, 1033333, 1050000}));

    clock.now = 1066667 + 200;  // the work overran the next deadline by 0.2 ms: no sleep
    limiter.waitForNextFrame();
    EXPECT_EQ(clock.sleeps.size(), 3u);
    EXPECT_EQ(limiter.frameCount(), 4u);  // still on the old anchor
}

TEST_F(FrameRateLimiterTest, LateFrameReanchorsWithoutWaiting) {
    setFps(60);
    FakeClock clock(1000000);
    FrameRateLimiter limiter(clock);
    limiter.waitForNextFrame();  // now 1016667
    clock.sleeps.clear();
    clock.now += 50000;  // far behind the 1033333 deadline
    EXPECT_EQ(limiter.waitForNextFrame(), 66u);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(limiter.frameCount(), 0u);
    EXPECT_EQ(limiter.baseTicks(), 1066u);
    EXPECT_EQ(limiter.waitForNextFrame(), 0u);  // paced from the new anchor
    EXPECT_EQ(clock.now, 1066667u + 16667u);
}

TEST_F(FrameRateLimiterTest, LessThanAMillisecondLateKeepsTheAnchor) {
    struct Case {
        uint64_t late;
        bool reanchors;
    };
    for (const Case& c : {Case{0, false}, Case{999, false}, Case{1000, true}, Case{5000, true}}) {
        setFps(50);  // 20 ms
        FakeClock clock(1000000);
        FrameRateLimiter limiter(clock);
        clock.now += 20000 + c.late;
        limiter.waitForNextFrame();
        EXPECT_EQ(limiter.frameCount(), c.reanchors ? 0u : 1u) << c.late;
        EXPECT_EQ(clock.now, 1020000u + c.late) << c.late;  // never waits
        limiter.waitForNextFrame();
        const uint64_t next = c.reanchors ? 1020000u + c.late + 20000u : 1040000u;
        EXPECT_EQ(clock.now, next) << c.late;
    }
}

TEST_F(FrameRateLimiterTest, AnchoredDeadlinesDoNotDriftWithWorkOrLateWakeUps) {
    setFps(60);
    FakeClock clock(2000000);
    FrameRateLimiter limiter(clock);
    uint32_t total = 0;
    for (int i = 0; i < 600; ++i) {
        clock.now += static_cast<uint64_t>(i % 15) * 1000;  // 0-14 ms of work
        clock.oversleep = static_cast<uint64_t>(i % 7) * 150;  // the system wakes up to 0.9 ms late
        total += limiter.waitForNextFrame();
        const double ideal = 2000000.0 + (i + 1) * 50000.0 / 3.0;
        ASSERT_EQ(clock.sleeps.size(), static_cast<size_t>(i + 1));
        ASSERT_NEAR(static_cast<double>(clock.sleeps.back()), ideal, 1.0) << "frame " << i;
    }
    EXPECT_EQ(clock.sleeps.back(), 2000000u + 10000000u);  // 600 frames at 60 fps are exactly 10 s
    // Whole ticks from the first call up to the start of the last, which came
    // 14.45 ms (a late wake-up and work) after the 599th deadline (9983.3 ms).
    EXPECT_EQ(total, 9997u);
    EXPECT_EQ(limiter.baseTicks(), 2000u);
    EXPECT_EQ(limiter.frameCount(), 600u);
}

TEST_F(FrameRateLimiterTest, ZeroTickReadingCountsAsOne) {
    setFps(200);
    FakeClock clock(0);
    FrameRateLimiter limiter(clock);
    EXPECT_EQ(limiter.baseTicks(), 1u);
    limiter.waitForNextFrame();
    EXPECT_EQ(clock.now, 5000u);
}

TEST_F(FrameRateLimiterTest, RecordsWhenEachFrameBegins) {
    setFps(50);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tg_frame_times_" + std::to_string(::getpid()) + ".txt");
    {
        FakeClock clock(1000000);
        FrameRateLimiter limiter(clock);
        ASSERT_TRUE(limiter.recordFrameTimes(file.string()));
        limiter.waitForNextFrame();  // on time
        clock.now += 45000;          // late: re-anchored at once
        limiter.waitForNextFrame();
        limiter.waitForNextFrame();
    }
    std::ifstream in(file);
    std::vector<uint64_t> lines;
    for (uint64_t t; in >> t;) lines.push_back(t);
    EXPECT_EQ(lines, std::vector<uint64_t>({1020000, 1065000, 1085000}));
    std::filesystem::remove(file);

    FakeClock clock(0);
    FrameRateLimiter limiter(clock);
    EXPECT_FALSE(limiter.recordFrameTimes((file / "no" / "such" / "folder").string()));
    limiter.waitForNextFrame();  // still paces
    EXPECT_EQ(clock.now, 20000u);
}
