#include "engine/core/LogRepeatFilter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"

namespace {

std::vector<std::string> textsOf(const std::vector<LogRepeatFilter::Output>& out) {
    std::vector<std::string> texts;
    for (const auto& o : out) texts.push_back(o.line);
    return texts;
}

// Offers `line` every `stepMs` from `fromMs` up to (not including) `toMs`.
void offerEvery(LogRepeatFilter& filter, const std::string& line, uint64_t fromMs, uint64_t toMs, uint64_t stepMs,
                std::vector<LogRepeatFilter::Output>& out) {
    for (uint64_t t = fromMs; t < toMs; t += stepMs) filter.offer(LOG_ERROR, line, t, out);
}

}  // namespace

TEST(LogRepeatFilter, WritesACauseOnceThenCountsItsRepeats) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        void (*run)(LogRepeatFilter&, std::vector<LogRepeatFilter::Output>&);
        V expected;  // written lines, the flush at the end included
    };
    const Case cases[] = {
        {"every 10 ms for 25 s: the line, a count every 10 s, the rest at the end",
         [](LogRepeatFilter& f, auto& out) { offerEvery(f, "!E! a", 0, 25000, 10, out); },
         {"!E! a", "!E! a (repeated 1000 more times)", "!E! a (repeated 1000 more times)",
          "!E! a (repeated 499 more times)"}},
        {"two causes side by side are each written once",
         [](LogRepeatFilter& f, auto& out) {
             for (uint64_t t = 0; t < 50; t += 10) {
                 f.offer(LOG_ERROR, "!E! a", t, out);
                 f.offer(LOG_WARNING, "!W! b", t, out);
             }
         },
         {"!E! a", "!W! b", "!E! a (repeated 4 more times)", "!W! b (repeated 4 more times)"}},
        {"back after a quiet spell: the count owed, then the line again",
         [](LogRepeatFilter& f, auto& out) {
             f.offer(LOG_ERROR, "!E! a", 0, out);
             f.offer(LOG_ERROR, "!E! a", 16, out);
             f.offer(LOG_ERROR, "!E! a", 60000, out);
         },
         {"!E! a", "!E! a (repeated 1 more time)", "!E! a"}},
        // The quiet spell's edge: exactly the interval since the cause was
        // last seen is a quiet spell, a millisecond less is not.
        {"quiet for exactly the interval: back after a quiet spell",
         [](LogRepeatFilter& f, auto& out) {
             f.offer(LOG_ERROR, "!E! a", 0, out);
             f.offer(LOG_ERROR, "!E! a", 16, out);
             f.offer(LOG_ERROR, "!E! a", 10016, out);
         },
         {"!E! a", "!E! a (repeated 1 more time)", "!E! a"}},
        {"quiet for a millisecond less: still repeating, and the count is due",
         [](LogRepeatFilter& f, auto& out) {
             f.offer(LOG_ERROR, "!E! a", 0, out);
             f.offer(LOG_ERROR, "!E! a", 16, out);
             f.offer(LOG_ERROR, "!E! a", 10015, out);
         },
         {"!E! a", "!E! a (repeated 2 more times)"}},
        {"a line seen once has nothing to flush",
         [](LogRepeatFilter& f, auto& out) { f.offer(LOG_ERROR, "!E! a", 5, out); }, {"!E! a"}},
    };
    for (const Case& c : cases) {
        LogRepeatFilter filter;
        std::vector<LogRepeatFilter::Output> out;
        c.run(filter, out);
        filter.flush(out);
        EXPECT_EQ(textsOf(out), c.expected) << c.what;
    }
}

TEST(LogRepeatFilter, ManyCausesStayBoundedAndLoseNoCount) {
    LogRepeatFilter filter;
    std::vector<LogRepeatFilter::Output> out;
    // Far more busy causes than the table holds, each seen twice in a row.
    const size_t causes = LogRepeatFilter::kMaxCauses * 4;
    for (size_t i = 0; i < causes; ++i) {
        const std::string line = "!E! cause " + std::to_string(i);
        filter.offer(LOG_ERROR, line, i, out);
        filter.offer(LOG_ERROR, line, i, out);
    }
    filter.flush(out);
    // Each cause must give one full line and one count, whether the count came out early to make
    // room or at the flush. A count dropped on the way would leave counted below causes.
    size_t firsts = 0, counted = 0;
    for (const auto& o : out) {
        const auto at = o.line.find(" (repeated 1 more time)");
        at == std::string::npos ? ++firsts : ++counted;
        EXPECT_EQ(o.level, LOG_ERROR);
    }
    EXPECT_EQ(firsts, causes);
    EXPECT_EQ(counted, causes);
}

// A full table forgets the causes that have been quiet for the interval
// (exactly the interval counts, as for a cause that comes back) and keeps
// the busy ones with their counts.
TEST(LogRepeatFilter, AFullTableForgetsOnlyTheQuietCauses) {
    for (const uint64_t busySeenAt : {uint64_t{0}, uint64_t{1}}) {
        SCOPED_TRACE(busySeenAt);
        LogRepeatFilter filter;
        std::vector<LogRepeatFilter::Output> out;
        for (size_t i = 0; i + 1 < LogRepeatFilter::kMaxCauses; ++i) {
            const std::string line = "!E! quiet " + std::to_string(i);
            filter.offer(LOG_ERROR, line, 0, out);
            filter.offer(LOG_ERROR, line, 0, out);
        }
        filter.offer(LOG_ERROR, "!E! busy", busySeenAt, out);
        filter.offer(LOG_ERROR, "!E! busy", busySeenAt, out);
        out.clear();
        filter.offer(LOG_ERROR, "!E! new", LogRepeatFilter::kDefaultIntervalMs, out);
        ASSERT_EQ(out.size(), LogRepeatFilter::kMaxCauses - (busySeenAt == 0 ? 0 : 1) + 1);
        EXPECT_EQ(out.back().line, "!E! new");
        const std::vector<std::string> written = textsOf(out);
        EXPECT_EQ(std::count(written.begin(), written.end(), "!E! busy (repeated 1 more time)"), busySeenAt == 0 ? 1 : 0);
        out.clear();
        filter.offer(LOG_ERROR, "!E! busy", LogRepeatFilter::kDefaultIntervalMs, out);
        filter.flush(out);
        if (busySeenAt == 0) {
            // Quiet for exactly the interval: forgotten, so back in full.
            EXPECT_EQ(textsOf(out), std::vector<std::string>{"!E! busy"});
        } else {
            // Still repeating: its count goes on from before.
            EXPECT_EQ(textsOf(out), std::vector<std::string>{"!E! busy (repeated 2 more times)"});
        }
    }
}

// What reaches SDL's log: a flood becomes one line and, at the end, one
// count; the observer still hears every line; traces are never held back.
TEST(LogRepeatFilter, LogMessageWritesARepeatedErrorOnce) {
    std::vector<std::string> written;
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
    SDL_LogGetOutputFunction(&previous, &previousData);
    SDL_LogSetOutputFunction(
        [](void* to, int, SDL_LogPriority, const char* message) {
            // SDL hands back the pointer it was registered with, so the lambda captures nothing
            // and can be a plain function pointer.
            static_cast<std::vector<std::string>*>(to)->emplace_back(message);
        },
        &written);
    tgtest::LogCapture capture;
    for (int frame = 0; frame < 900; ++frame) {
        logMessage(LOG_ERROR, "Button::draw", "Sprite not found: %s", "button_face");
        logMessage(LOG_TRACE, "Loop", "frame");
    }
    // The flush has to come before the old output function returns, or the count of 899 would miss
    // the vector.
    flushRepeatedLogLines();
    SDL_LogSetOutputFunction(previous, previousData);

    EXPECT_EQ(written, (std::vector<std::string>{"!E! Button::draw: Sprite not found: button_face",
                                                 "!E! Button::draw: Sprite not found: button_face (repeated 899 more times)"}));
    // The count line also contains this text, so 900 rather than 901 shows that the observer hears
    // the messages but not the count.
    EXPECT_EQ(capture.count("Sprite not found"), 900);
    EXPECT_EQ(capture.count("!T! Loop: frame"), 900);
}
