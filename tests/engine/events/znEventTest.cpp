/*
 * Tests the range check of znEventTypes and the payload handling of znEvent. A CHANGE_ACT event
 * refers to a separately allocated ActChangeData, which actChange() creates on demand, copying
 * duplicates and releasePayload() frees. Other event types are copied as plain bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/events/znEvent.h"
#include "tests/support/LogCapture.h"

TEST(znEventTypes, AcceptsOneTo65534) {
    struct Case {
        uint32_t code;
        uint32_t stored;
        bool refused;
    };
    // One object passes through all rows in order: the refused 0 and 65535 must leave the 65534
    // stored just before them.
    znEventTypes t(7);
    for (const Case& c : {Case{1, 1, false}, Case{65534, 65534, false}, Case{0, 65534, true}, Case{65535, 65534, true},
                          Case{CHANGE_ACT, CHANGE_ACT, false}}) {
        tgtest::LogCapture capture;
        t.assign(c.code);
        EXPECT_EQ(t.get(), c.stored) << c.code;
        EXPECT_EQ(capture.count("!E! znEventTypes::assign: Value out of bounds!"), c.refused ? 1 : 0);
    }
}

TEST(znEvent, ChangeActCopiesOwnIndependentPayloads) {
    znEvent a;
    a.event.type = CHANGE_ACT;
    a.actChange()->mode = DESTROY_OTHERS;
    a.actChange()->actName = "Menu";

    znEvent b(a);
    znEvent c;
    c.event.type = SDL_MOUSEMOTION;
    c.event.motion.x = 1234;  // bytes that overlap the payload pointer
    c.event.motion.y = 5678;
    // The assignment has to go by the old type of c; reading its coordinates as a payload pointer
    // would release a bogus address.
    c = a;
    for (znEvent* copy : {&b, &c}) {
        ASSERT_NE(copy->payload(), nullptr);
        EXPECT_NE(copy->payload(), a.payload());
        EXPECT_EQ(copy->payload()->mode, DESTROY_OTHERS);
        EXPECT_EQ(copy->payload()->actName, "Menu");
    }
    a.releasePayload();
    EXPECT_EQ(a.payload(), nullptr);
    // Releasing the payload of a leaves the one in b intact, since each copy has its own.
    EXPECT_EQ(b.payload()->actName, "Menu");
    b = znEvent();  // assignment over a payload releases it
    EXPECT_EQ(b.type(), 0u);
    c.releasePayload();
}

TEST(znEvent, ActChangeOnAnotherTypeLogsAndBecomesChangeAct) {
    tgtest::LogCapture capture;
    znEvent e;
    e.event.type = SDL_KEYDOWN;
    // Fills the event with key data, so that leftover bytes could be mistaken for an existing
    // payload if the type change did not clear them.
    e.event.key.keysym.sym = 0x7fffffff;
    ActChangeData* data = e.actChange();
    EXPECT_EQ(capture.dump(), "!E! znEvent::actChange: Invalid event type: 768. Set event type first and call functions after.\n");
    EXPECT_EQ(e.type(), CHANGE_ACT);
    EXPECT_EQ(data->mode, ACT_CHANGE_NONE);
    EXPECT_TRUE(data->actName.empty());
    // A second call returns the same object, so earlier settings are kept.
    EXPECT_EQ(e.actChange(), data);  // created once
    e.releasePayload();
}

TEST(znEvent, PlainEventsCopyWhole) {
    znEvent a;
    a.event.type = SDL_MOUSEBUTTONUP;
    a.event.button.x = 17;
    a.event.button.clicks = 2;
    znEvent b;
    b = a;
    EXPECT_EQ(0, std::memcmp(&a.event, &b.event, sizeof(SDL_Event)));
}
