#include "engine/core/FrameRateLimiter.h"

#include <SDL.h>

#include "engine/core/MainConfig.h"

namespace {
class SdlTickSource final : public TickSource {
public:
    uint32_t ticks() override { return SDL_GetTicks(); }
    void delay(uint32_t milliseconds) override { SDL_Delay(milliseconds); }
};
}  // namespace

TickSource& sdlTickSource() {
    static SdlTickSource source;
    return source;
}

FrameRateLimiter::FrameRateLimiter(TickSource& clock) : clock_(&clock) {
    baseTicks_ = lastTicks_ = now();
    if (MainConfig* config = MainConfig::getInstance()) {
        const uint16_t fps = config->desiredFps;
        if (fps >= 1 && fps <= 200) frameTime_ = static_cast<float>(1000.0 / fps);
    }
}

uint32_t FrameRateLimiter::now() {
    const uint32_t t = clock_->ticks();
    return t == 0 ? 1 : t;
}

uint32_t FrameRateLimiter::waitForNextFrame() {
    ++frameCount_;
    const uint32_t current = now();
    const uint32_t elapsed = current - lastTicks_;
    lastTicks_ = current;
    const uint32_t target = static_cast<uint32_t>(static_cast<float>(frameCount_) * frameTime_) + baseTicks_;
    if (current > target) {
        frameCount_ = 0;
        baseTicks_ = now();
        return elapsed;
    }
    if (target - current > 10) clock_->delay(10);
    while (now() < target) clock_->delay(0);
    return elapsed;
}
