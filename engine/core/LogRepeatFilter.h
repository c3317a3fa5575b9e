#pragma once
// Keeps an error that comes back every frame from flooding the log. The
// first line of a cause (the whole composed line) is written; its repeats
// are counted and written as one line with the count, at most every
// `interval` milliseconds, when the cause comes back after a quiet spell,
// and by flush (at exit).
#include <cstdint>
#include <string>
#include <map>
#include <vector>

class LogRepeatFilter {
public:
    struct Output {
        int level;
        std::string line;
    };

    static constexpr uint64_t kDefaultIntervalMs = 10000;
    // Causes remembered at once; beyond that the quiet ones are forgotten,
    // and if every one is busy all counts are written and the table starts
    // again.
    static constexpr size_t kMaxCauses = 256;

    explicit LogRepeatFilter(uint64_t intervalMs = kDefaultIntervalMs) : intervalMs_(intervalMs) {}

    // Adds to `out` what is to be written now for this line at time nowMs.
    void offer(int level, const std::string& line, uint64_t nowMs, std::vector<Output>& out);
    // Adds the counts not written yet and forgets every cause.
    void flush(std::vector<Output>& out);

private:
    struct Cause {
        int level = 0;
        uint64_t lastWrittenMs = 0;
        uint64_t lastSeenMs = 0;
        uint64_t repeats = 0;  // seen since the last line written
    };
    // Not seen for the whole interval: the cause has ended, and a return is
    // a new one.
    bool quietSince(const Cause& cause, uint64_t nowMs) const { return nowMs - cause.lastSeenMs >= intervalMs_; }
    static void writeRepeats(const std::string& line, Cause& cause, std::vector<Output>& out);
    void makeRoom(uint64_t nowMs, std::vector<Output>& out);

    uint64_t intervalMs_;
    std::map<std::string, Cause> causes_;
};
