/*
 * Decides which log lines to write and appends them to the caller's vector, doing no output
 * itself. Causes are keyed by the line's text alone, and the caller supplies the time, which must
 * not run backwards because ages are unsigned differences.
 */
#include "engine/core/LogRepeatFilter.h"

#include <cinttypes>
#include <cstdio>

void LogRepeatFilter::writeRepeats(const std::string& line, Cause& cause, std::vector<Output>& out) {
    if (cause.repeats == 0) return;
    char count[64];
    std::snprintf(count, sizeof(count), " (repeated %" PRIu64 " more time%s)", cause.repeats,
                  cause.repeats == 1 ? "" : "s");
    out.push_back({cause.level, line + count});
    cause.repeats = 0;
}

void LogRepeatFilter::offer(int level, const std::string& line, uint64_t nowMs, std::vector<Output>& out) {
    auto found = causes_.find(line);
    if (found != causes_.end()) {
        Cause& cause = found->second;
        if (!quietSince(cause, nowMs)) {
            // Still repeating: counted, and the count written now and then.
            ++cause.repeats;
            cause.lastSeenMs = nowMs;
            // Measured from the last write, not the last sighting: with a 10000 ms interval, a
            // line seen at 0, 4000, 8000 and 12000 gets "repeated 3 more times" at 12000.
            if (nowMs - cause.lastWrittenMs >= intervalMs_) {
                writeRepeats(line, cause, out);
                cause.lastWrittenMs = nowMs;
            }
            return;
        }
        // Back after a quiet spell: the old count, then the line again.
        writeRepeats(line, cause, out);
        // Erased so that the emplace below really inserts; it would leave an existing entry
        // unchanged.
        causes_.erase(found);
    }
    if (causes_.size() >= kMaxCauses) makeRoom(nowMs, out);
    causes_.emplace(line, Cause{level, nowMs, nowMs, 0});
    out.push_back({level, line});
}

void LogRepeatFilter::makeRoom(uint64_t nowMs, std::vector<Output>& out) {
    for (auto it = causes_.begin(); it != causes_.end();) {
        if (quietSince(it->second, nowMs)) {
            writeRepeats(it->first, it->second, out);
            it = causes_.erase(it);
        } else {
            ++it;
        }
    }
    // After this flush, a line that was still repeating counts as new and is written in full
    // again.
    if (causes_.size() >= kMaxCauses) flush(out);
}

void LogRepeatFilter::flush(std::vector<Output>& out) {
    for (auto& [line, cause] : causes_) writeRepeats(line, cause, out);
    causes_.clear();
}
