#pragma once
// Paces the frame loop to the configured rate, anchored so that rounding
// never drifts; re-anchors when a frame comes late.
#include <cstdint>

// Where the limiter reads time and how it waits; tests supply a fake clock.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t ticks() = 0;
    virtual void delay(uint32_t milliseconds) = 0;
};

// SDL_GetTicks and SDL_Delay.
TickSource& sdlTickSource();

class FrameRateLimiter {
public:
    // Reads the desired rate from MainConfig; 1..200 are taken, anything else
    // keeps 30 frames per second.
    explicit FrameRateLimiter(TickSource& clock = sdlTickSource());

    // Waits until the next frame is due; returns the milliseconds since the
    // previous call.
    uint32_t waitForNextFrame();

    float frameTime() const { return frameTime_; }
    uint32_t frameCount() const { return frameCount_; }
    uint32_t baseTicks() const { return baseTicks_; }

private:
    uint32_t now();

    TickSource* clock_;
    uint32_t frameCount_ = 0;
    float frameTime_ = 1000.0f / 30.0f;
    uint32_t baseTicks_ = 1;
    uint32_t lastTicks_ = 1;
};
