#include <gtest/gtest.h>

#include "engine/core/Platform.h"

// The sleeps may wake late on a loaded machine, but never before their
// deadline (the limiter relies on that for even frames); a deadline that has
// passed costs no wait.
TEST(PlatformClock, SleepsNeverEndBeforeTheirDeadline) {
    struct Case {
        int64_t fromNow;  // microseconds
        bool sleepFirst;
    };
    for (const Case& c : {Case{-5000, true}, Case{0, false}, Case{300, false}, Case{2500, true}, Case{2500, false}}) {
        const uint64_t start = platform::monotonicMicroseconds();
        const uint64_t deadline = static_cast<uint64_t>(static_cast<int64_t>(start) + c.fromNow);
        if (c.sleepFirst) platform::sleepUntil(deadline > 1000 ? deadline - 1000 : 0);
        platform::finishAt(deadline);
        const uint64_t end = platform::monotonicMicroseconds();
        EXPECT_GE(end, deadline) << c.fromNow;
        EXPECT_GE(end, start) << c.fromNow;  // monotonic
    }
}
