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

// A clock that only moves when the test or the limiter's waits move it. The
// system's sleep wakes `oversleep` microseconds late; the finish is exact.
class FakeClock final : public TickSource {
public:
    struct Wait {
        char kind;  // 's' sleep, 'f' finish
        uint64_t deadline;
        bool operator==(const Wait&) const = default;
    };
    explicit FakeClock(uint64_t startMicroseconds) : now(startMicroseconds) {}
    uint32_t ticks() override { return static_cast<uint32_t>(now / 1000); }
    uint64_t microseconds() override { return now; }
    void sleepUntil(uint64_t deadline) override {
        waits.push_back({'s', deadline});
        now = std::max(now, deadline) + oversleep;
    }
    void finishAt(uint64_t deadline) override {
        waits.push_back({'f', deadline});
        now = std::max(now, deadline);
    }
    uint64_t now;
    uint64_t oversleep = 0;
    std::vector<Wait> waits;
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

using Wait = FakeClock::Wait;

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

TEST_F(FrameRateLimiterTest, SleepsToWithinAMillisecondThenFinishesAtTheDeadline) {
    setFps(60);
    FakeClock clock(1000000);
    clock.oversleep = 300;
    FrameRateLimiter limiter(clock);
    EXPECT_EQ(limiter.waitForNextFrame(), 0u);
    EXPECT_EQ(clock.now, 1016667u);
    EXPECT_EQ(clock.waits, std::vector<Wait>({{'s', 1015667}, {'f', 1016667}}));

    clock.waits.clear();
    clock.now += 8000;  // 8 ms of work: the next deadline is still 8.7 ms ahead
    EXPECT_EQ(limiter.waitForNextFrame(), 24u);  // whole ticks since the previous call
    EXPECT_EQ(clock.now, 1033333u);
    EXPECT_EQ(clock.waits, std::vector<Wait>({{'s', 1032333}, {'f', 1033333}}));

    clock.waits.clear();
    clock.now += 16200;  // only 467 us left: no sleep, only the precise finish
    limiter.waitForNextFrame();
    EXPECT_EQ(clock.now, 1050000u);
    EXPECT_EQ(clock.waits, std::vector<Wait>({{'f', 1050000}}));
}

TEST_F(FrameRateLimiterTest, LateFrameReanchorsWithoutWaiting) {
    setFps(60);
    FakeClock clock(1000000);
    FrameRateLimiter limiter(clock);
    limiter.waitForNextFrame();  // now 1016667
    clock.waits.clear();
    clock.now += 50000;  // far behind the 1033333 deadline
    EXPECT_EQ(limiter.waitForNextFrame(), 66u);
    EXPECT_TRUE(clock.waits.empty());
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
        ASSERT_NEAR(static_cast<double>(clock.now), ideal, 1.0) << "frame " << i;
    }
    EXPECT_EQ(clock.now, 2000000u + 10000000u);  // 600 frames at 60 fps are exactly 10 s
    // Whole ticks from the first call up to the start of the last, whose
    // frame did 14 ms of work after the 599th deadline (9983.3 ms).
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
