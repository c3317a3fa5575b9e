/*
 * Assigns a run of raw numbers to one enum holder and checks after each what it stores and whether
 * it logged a bounds error.
 */
#include <gtest/gtest.h>

#include "engine/core/EnumBasedType.h"
#include "tests/support/LogCapture.h"

namespace {
enum class SampleEnum : int8_t { A = 0, B, C, D, E, LAST = E };
const char* enumClassName(SampleEnum) { return "SampleEnum"; }
}  // namespace

TEST(EnumBasedType, Bounds) {
    struct Case {
        int8_t value;
        int8_t stored;
        bool refused;
    };
    EnumBasedType<SampleEnum> e;
    // Each case starts from the value the previous one left behind.
    for (const Case& c : {Case{4, 4, false}, Case{5, 4, true}, Case{0, 0, false}, Case{127, 0, true}, Case{2, 2, false},
                          Case{-1, -1, false}}) {
        tgtest::LogCapture capture;
        // 5 is past LAST (4), so the 4 from the case before stays; -1 is stored though no
        // enumerator has it.
        e.assign(c.value);
        EXPECT_EQ(e.get(), c.stored) << int(c.value);
        EXPECT_EQ(capture.count("!E! EnumBasedType<class SampleEnum>::assign: Value out of Bounds: " + std::to_string(c.value)),
                  c.refused ? 1 : 0);
    }
}
