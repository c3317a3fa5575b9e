#include <gtest/gtest.h>

#include "engine/core/Platform.h"

// A sleep may wake late on a loaded machine, but never before its deadline
// (the limiter relies on that for even frames); a deadline that has passed
// costs no wait.
TEST(PlatformClock, SleepsNeverEndBeforeTheirDeadline) {
    for (const int64_t fromNow : {-5000, 0, 300, 2500}) {
        const uint64_t start = platform::monotonicMicroseconds();
        const uint64_t deadline = static_cast<uint64_t>(static_cast<int64_t>(start) + fromNow);
        platform::sleepUntil(deadline);
        const uint64_t end = platform::monotonicMicroseconds();
        EXPECT_GE(end, deadline) << fromNow;
        EXPECT_GE(end, start) << fromNow;
    }
}
