#pragma once
// Splits the elapsed frame time into logic updates: one update while the
// time stays below the catch-up threshold, else fixed steps of the frame time
// plus one update for the whole-millisecond remainder.
#include <cstdint>

// A frame that took longer than a second (a stall, a debugger) counts as one
// frame time; logs a warning when it corrects.
uint32_t correctStalledElapsed(uint32_t elapsed, double frameTime);

class LogicStepper {
public:
    void reset(double frameTime) {
        accumulator_ = 0.0;
        catchUpThreshold_ = static_cast<uint32_t>(frameTime * 2.0);
    }

    template <typename Update>
    void advance(uint32_t elapsed, double frameTime, Update&& update) {
        accumulator_ += static_cast<double>(elapsed);
        if (static_cast<double>(catchUpThreshold_) > accumulator_) {
            update(elapsed);
            accumulator_ -= static_cast<double>(elapsed);
            return;
        }
        while (accumulator_ - frameTime >= 0.0) {
            update(static_cast<uint32_t>(frameTime));
            accumulator_ -= frameTime;
        }
        if (accumulator_ >= 1.0) {
            update(static_cast<uint32_t>(accumulator_));
            accumulator_ = 0.0;
        }
    }

    double accumulator() const { return accumulator_; }
    uint32_t catchUpThreshold() const { return catchUpThreshold_; }

private:
    double accumulator_ = 0.0;
    uint32_t catchUpThreshold_ = 0;
};
