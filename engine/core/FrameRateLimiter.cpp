/*
 * Computes each frame's deadline from a fixed anchor and sleeps until then. Two clocks are used:
 * millisecond ticks give the elapsed time returned to the caller, microseconds carry the
 * deadlines. An anchor resets the frame count and both base times together, while the tick of the
 * previous call is kept, so elapsed times run on across it.
 */
#include "engine/core/FrameRateLimiter.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/FrameTimeLog.h"
#include "engine/core/MainConfig.h"
#include "engine/core/Platform.h"

namespace {
class SystemTickSource final : public TickSource {
public:
    uint32_t ticks() override { return SDL_GetTicks(); }
    uint64_t microseconds() override { return platform::monotonicMicroseconds(); }
    void sleepUntil(uint64_t deadline) override { platform::sleepUntil(deadline); }
};
}  // namespace

TickSource& systemTickSource() {
    static SystemTickSource source;
    return source;
}

// The clock is not owned and must outlive the limiter.
FrameRateLimiter::FrameRateLimiter(TickSource& clock) : clock_(&clock) {
    anchor();
    lastTicks_ = baseTicks_;
    // The logic steps by the same rule (a rate outside 1 to 200 paces 30).
    if (MainConfig* config = MainConfig::getInstance())
        frameTime_ = static_cast<float>(MainConfig::frameTimeFor(config->desiredFps));
}

FrameRateLimiter::~FrameRateLimiter() = default;

uint32_t FrameRateLimiter::now() {
    const uint32_t t = clock_->ticks();
    return t == 0 ? 1 : t;
}

void FrameRateLimiter::anchor() {
    frameCount_ = 0;
    baseTicks_ = now();
    baseMicroseconds_ = clock_->microseconds();
}

bool FrameRateLimiter::recordFrameTimes(const std::string& path) {
    frameTimes_ = FrameTimeLog::create(path);
    return frameTimes_ != nullptr;
}

uint32_t FrameRateLimiter::waitForNextFrame() {
    ++frameCount_;
    const uint32_t current = now();
    // Unsigned subtraction survives the tick counter's wrap: from 4294967290 to 4 gives 10.
    const uint32_t elapsed = current - lastTicks_;
    lastTicks_ = current;
    // The deadline lies on the fine clock, so that frames are spaced evenly
    // (16.667 ms at 60 per second) instead of by whole milliseconds.
    const uint64_t deadline =
        baseMicroseconds_ +
        static_cast<uint64_t>(std::llround(static_cast<double>(frameCount_) * static_cast<double>(frameTime_) * 1000.0));
    const uint64_t started = clock_->microseconds();
    // At the default rate, frame 3 is due 100000 µs after the anchor. Starting at 100400 skips the
    // sleep but keeps the schedule; from 101000 on the schedule restarts, so lost time is not made
    // up by a burst of short frames.
    if (started >= deadline + kLate) {
        anchor();
        if (frameTimes_) frameTimes_->record(baseMicroseconds_);
        return elapsed;
    }
    if (started < deadline) clock_->sleepUntil(deadline);
    if (frameTimes_) frameTimes_->record(clock_->microseconds());
    return elapsed;
}
