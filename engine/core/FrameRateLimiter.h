#pragma once
// Paces the frame loop to the configured rate, anchored so that rounding
// never drifts; re-anchors when a frame comes late. The wait is a sleep to a
// deadline on a microsecond clock (platform::sleepUntil), so the loop costs no
// processor time while it waits and, when it wakes, has not used up its share
// of a busy processor on spinning.
#include <cstdint>
#include <memory>
#include <string>

class FrameTimeLog;

// Where the limiter reads time and how it waits; tests supply a fake clock.
class TickSource {
public:
    virtual ~TickSource() = default;
    // The engine's millisecond clock: elapsed times and the tick anchor.
    virtual uint32_t ticks() = 0;
    // A finer monotonic clock in microseconds, on which deadlines lie.
    virtual uint64_t microseconds() = 0;
    // Returns once microseconds() has reached `deadline` (possibly later).
    virtual void sleepUntil(uint64_t deadline) = 0;
};

// SDL_GetTicks, and the platform layer's monotonic clock and sleep.
TickSource& systemTickSource();

class FrameRateLimiter {
public:
    // A frame that starts this late or later re-anchors the schedule
    // (microseconds; the granularity of the engine's tick clock).
    static constexpr uint64_t kLate = 1000;

    // Reads the desired rate from MainConfig; 1..200 are taken, anything else
    // keeps 30 frames per second.
    explicit FrameRateLimiter(TickSource& clock = systemTickSource());
    ~FrameRateLimiter();

    // Waits until the next frame is due; returns the milliseconds since the
    // previous call.
    uint32_t waitForNextFrame();

    // From now on writes the time each frame begins to `path` (see
    // FrameTimeLog). False when the file cannot be created.
    bool recordFrameTimes(const std::string& path);

    float frameTime() const { return frameTime_; }
    uint32_t frameCount() const { return frameCount_; }
    uint32_t baseTicks() const { return baseTicks_; }

private:
    uint32_t now();
    void anchor();

    TickSource* clock_;
    uint32_t frameCount_ = 0;
    float frameTime_ = 1000.0f / 30.0f;
    uint32_t baseTicks_ = 1;
    uint32_t lastTicks_ = 1;
    uint64_t baseMicroseconds_ = 0;
    std::unique_ptr<FrameTimeLog> frameTimes_;
};
