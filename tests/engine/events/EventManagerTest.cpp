/*
 * Checks the event manager against a real SDL queue: events are pushed with SDL or through the
 * manager, taken out again by kind, and compared with what should have become of them. The
 * manager's settings (mouse ratios, touch switch) and SDL's queue are shared by whatever runs
 * between SetUp and TearDown, so the fixture creates both afresh and empties the queue around each
 * test. Log text is checked as well, because a refused call shows itself there and in the
 * unchanged state rather than through a return value.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>

#include "engine/core/MainConfig.h"
#include "engine/events/EventManager.h"
#include "tests/support/LogCapture.h"

namespace {

// Real SDL event queue (no window needed) with the manager's filter installed.
class EventManagerTest : public ::testing::Test {
protected:
    // SDL comes up before the manager, whose filter is installed on SDL's queue. The flush covers
    // the full range of event types and removes what start-up may have queued, as some tests count
    // the whole queue.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        EventManager::createManager();
        SDL_FlushEvents(0, 0xFFFF);
    }
    // The ratios and the touch switch are put back while the manager still exists, since
    // getInstance gives null after destroyManager. SDL is shut down last.
    void TearDown() override {
        EventManager::getInstance()->setMousePositionCorrector(1.0f, 1.0f);
        EventManager::setTouchToMouse(false);
        SDL_FlushEvents(0, 0xFFFF);
        EventManager::destroyManager();
        SDL_Quit();
    }
    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure, so this helper suits only events that must reach the queue. A failed
    // ASSERT leaves just this helper; the calling test goes on.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    // Builds a motion event or, for other types, a button event. The two use different members of
    // the SDL_Event union, hence the branch. Relative motion is set to x and -y, so that scaling
    // is also checked on a negative value.
    static SDL_Event mouse(uint32_t type, int x, int y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = x;
            e.motion.yrel = -y;
        } else {
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
};

}  // namespace

// Window positions are divided by the ratios, here 2 and 4, and the fraction is cut off: 101 / 2 =
// 50.5 gives 50 and 51 / 4 = 12.75 gives 12. Relative motion is scaled the same way, so yrel goes
// from -20 to -5.
TEST_F(EventManagerTest, MousePositionsArriveInLogicalCoordinates) {
    EventManager* m = EventManager::getInstance();
    // Each axis has a ratio of its own (a window stretched unevenly).
    m->setMousePositionCorrector(1280.0f / 640.0f, 960.0f / 240.0f);
    push(mouse(SDL_MOUSEBUTTONUP, 101, 51));
    push(mouse(SDL_MOUSEBUTTONDOWN, 3, 1));
    push(mouse(SDL_MOUSEMOTION, 40, 20));
    znEvent e;
    ASSERT_EQ(m->getEventFromQueue(SDL_MOUSEBUTTONUP, e), 1);
    EXPECT_EQ(e.event.button.x, 50);
    EXPECT_EQ(e.event.button.y, 12);
    // The button-up event has already been taken, so the first user input still waiting is the
    // button-down at 3, 1, which becomes 1, 0.
    ASSERT_EQ(m->getEventFromQueue(ANY_KIND_OF_USER_INPUT, e), 1);
    EXPECT_EQ(e.event.button.x, 1);
    EXPECT_EQ(e.event.button.y, 0);
    ASSERT_EQ(m->getEventFromQueue(SDL_MOUSEMOTION, e), 1);
    EXPECT_EQ(e.event.motion.x, 20);
    EXPECT_EQ(e.event.motion.y, 5);
    EXPECT_EQ(e.event.motion.xrel, 20);
    EXPECT_EQ(e.event.motion.yrel, -5);
    // The motion event was removed by the call before, so nothing of that type is left.
    EXPECT_EQ(m->getEventFromQueue(SDL_MOUSEMOTION, e), 0);
    EXPECT_EQ(e.type(), 0u);  // reset to the zero event
}

// A logical size far larger than the window gives a tiny ratio: the
// positions it makes are pinned, not converted past what an int holds.
TEST_F(EventManagerTest, TinyCorrectorPinsPositions) {
    EventManager* m = EventManager::getInstance();
    // The first ratio is about 3.6e-7, so 700 would become about 1.96e9. That still fits in an
    // int, yet the result is pinned to 16777216 (2 to the 24th), up to which a float holds each
    // whole number exactly. The second ratio takes -3 to -3e30, pinned at the negative end.
    m->setMousePositionCorrector(768.0f / 2147483647.0f, 1e-30f);
    push(mouse(SDL_MOUSEMOTION, 700, -3));
    push(mouse(SDL_MOUSEBUTTONDOWN, 0, 2));
    znEvent e;
    ASSERT_EQ(m->getEventFromQueue(SDL_MOUSEMOTION, e), 1);
    EXPECT_EQ(e.event.motion.x, 16777216);
    EXPECT_EQ(e.event.motion.y, -16777216);
    ASSERT_EQ(m->getEventFromQueue(SDL_MOUSEBUTTONDOWN, e), 1);
    // Zero divided by the tiny ratio stays zero, so the pinning must leave small results alone.
    EXPECT_EQ(e.event.button.x, 0);
    EXPECT_EQ(e.event.button.y, 16777216);
}

// A ratio is refused when either axis is zero, negative or NaN. NaN needs care because comparisons
// such as nan <= 0 are false, so a plain test for bad values would let it through.
TEST_F(EventManagerTest, InvalidCorrectorIsRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float horizontal, vertical;
        const char* shown;
    } cases[] = {
        {0.0f, 3.0f, "0.00, 3.00"}, {3.0f, 0.0f, "3.00, 0.00"}, {-1.0f, 1.0f, "-1.00, 1.00"},
        {1.0f, -1.0f, "1.00, -1.00"}, {nan, 1.0f, "nan, 1.00"},   {1.0f, nan, "1.00, nan"},
    };
    EventManager* m = EventManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Known good ratios are set again for each case, before the log capture starts. After the
        // refused call, 10, 20 must still become 10 / 2 = 5 and 20 / 4 = 5; a half-applied pair
        // would change one of them.
        m->setMousePositionCorrector(2.0f, 4.0f);
        tgtest::LogCapture capture;
        m->setMousePositionCorrector(c.horizontal, c.vertical);
        EXPECT_TRUE(capture.contains(std::string("!E! EventManager::setMousePositionCorrector: Received Mouse Position "
                                                 "Corrector is invalid: ") +
                                     c.shown))
            << capture.dump();
        // The previous ratios stay in force for both axes.
        push(mouse(SDL_MOUSEBUTTONUP, 10, 20));
        znEvent e;
        ASSERT_EQ(m->getEventFromQueue(SDL_MOUSEBUTTONUP, e), 1);
        EXPECT_EQ(e.event.button.x, 5);
        EXPECT_EQ(e.event.button.y, 5);
    }
}

TEST_F(EventManagerTest, UnusedEventKindsAreDiscardedInputQuitAndUserEventsStay) {
    // (System-window events cannot be pushed without a message; they lie in
    // the same discarded range as window events.)
    const uint32_t dropped[] = {SDL_APP_LOWMEMORY,    SDL_LOCALECHANGED, SDL_DISPLAYEVENT,         SDL_WINDOWEVENT,
                                SDL_CLIPBOARDUPDATE,  SDL_DROPFILE,      SDL_AUDIODEVICEADDED,     SDL_SENSORUPDATE,
                                SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET};
    const uint32_t kept[] = {SDL_QUIT, SDL_KEYDOWN, SDL_KEYMAPCHANGED, SDL_MOUSEMOTION, SDL_MULTIGESTURE, SDL_USEREVENT,
                             CHANGE_ACT};
    // The push helper expects 1 for these too: unused kinds do enter the queue and are removed
    // only by discardUnusedEvents.
    for (uint32_t type : dropped) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        push(e);
    }
    for (uint32_t type : kept) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        push(e);
    }
    EventManager::getInstance()->discardUnusedEvents();
    SDL_Event left[32];
    // Peeking over the full type range counts and copies the events without removing them. The
    // count is asserted first, so the loop below stays within both arrays.
    const int count = SDL_PeepEvents(left, 32, SDL_PEEKEVENT, 0, 0xFFFF);
    ASSERT_EQ(count, static_cast<int>(std::size(kept)));
    // The survivors must also keep the order in which they were pushed.
    for (int i = 0; i < count; ++i) EXPECT_EQ(left[i].type, kept[i]) << i;
}

// The quit event is pushed ahead of the key, so taking user input has to pass over it. If it were
// taken or dropped there, a request to close the program would be lost.
TEST_F(EventManagerTest, TakingUserInputLeavesAWaitingQuit) {
    EventManager* m = EventManager::getInstance();
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    push(quit);
    SDL_Event key;
    SDL_zero(key);
    key.type = SDL_KEYDOWN;
    push(key);
    EXPECT_TRUE(m->isEventInQueue(ANY_KIND_OF_USER_INPUT));
    znEvent e;
    EXPECT_EQ(m->getEventFromQueue(ANY_KIND_OF_USER_INPUT, e), 1);
    EXPECT_EQ(e.type(), static_cast<uint32_t>(SDL_KEYDOWN));
    EXPECT_EQ(m->getEventFromQueue(ANY_KIND_OF_USER_INPUT, e), 0);
    EXPECT_FALSE(m->isEventInQueue(ANY_KIND_OF_USER_INPUT));
    EXPECT_TRUE(m->isEventInQueue(SDL_QUIT));
}

// ANY_KIND_OF_USER_INPUT is a search kind for taking events out, not a type an event may have. The
// refusal must log exactly one line and leave the queue empty.
TEST_F(EventManagerTest, PushingAnyKindOfUserInputIsRefused) {
    EventManager* m = EventManager::getInstance();
    tgtest::LogCapture capture;
    znEvent e;
    e.event.type = ANY_KIND_OF_USER_INPUT;
    m->pushEventToQueue(e);
    EXPECT_EQ(capture.dump(), "!E! EventManager::pushEventToQueue: ANY_KIND_OF_USER_INPUT can't be pushed to the event queue.\n");
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, 0, 0xFFFF), 0);
}

TEST_F(EventManagerTest, PushedChangeActCarriesItsPayloadAndTimestamp) {
    EventManager* m = EventManager::getInstance();
    znEvent e;
    e.event.type = CHANGE_ACT;
    e.actChange()->actName = "Act2";
    e.actChange()->mode = ADD_ON_TOP;
    ActChangeData* payload = e.payload();
    m->pushEventToQueue(e);
    znEvent back;
    ASSERT_EQ(m->getEventFromQueue(CHANGE_ACT, back), 1);
    EXPECT_EQ(back.payload(), payload);  // the queue's copy refers to the same payload
    EXPECT_EQ(back.payload()->actName, "Act2");
    // SDL stamps an event as it is pushed. Equal stamps mean that the caller's e received the
    // stamp as well, not just the copy in the queue.
    EXPECT_EQ(back.event.common.timestamp, e.event.common.timestamp);
    // Both events point to one payload, so it is released through only one of them.
    back.releasePayload();
}

TEST_F(EventManagerTest, StaleEventsAreReportedOncePerCall) {
    EventManager* m = EventManager::getInstance();
    SDL_Event old;
    SDL_zero(old);
    old.type = CHANGE_ACT;  // nobody takes these out of the queue
    push(old);
    SDL_Event stamped;
    // The helper takes its event by value, so old keeps a zero timestamp. The stamp SDL gave is
    // read back from the queued copy, because the expected log text contains it.
    ASSERT_EQ(SDL_PeepEvents(&stamped, 1, SDL_PEEKEVENT, 0, 0xFFFF), 1);
    while (SDL_GetTicks() <= stamped.common.timestamp + 1050) SDL_Delay(25);
    // This one is stamped on its own push, just before the count, so it is counted but must not be
    // reported as stale.
    SDL_Event fresh = old;
    fresh.type = SDL_USEREVENT;
    push(fresh);
    tgtest::LogCapture capture;
    // Counting does not take events out, so the second call finds the same two and reports the old
    // one again. The log then holds two lines, one per call, both about index 0.
    EXPECT_EQ(m->getNumOfEventsInQueue(), 2);
    EXPECT_EQ(m->getNumOfEventsInQueue(), 2);
    EXPECT_EQ(capture.count("!E! EventManager::getNumOfEventsInQueue: Pending Events[0]: 65435, timestamp: " +
                            std::to_string(stamped.common.timestamp)),
              2)
        << capture.dump();
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(EventManagerTest, LifecycleMessages) {
    tgtest::LogCapture capture;
    EventManager::createManager();  // guarded: keeps the existing one
    EXPECT_TRUE(capture.contains("!E! EventManager::createManager: Event Manager is already present."));
    EventManager::destroyManager();
    EXPECT_TRUE(capture.contains("!T! EventManager::destroyManager: EventManager destroyed."));
    // With no manager, getInstance logs an error and returns null instead of creating one.
    EXPECT_EQ(EventManager::getInstance(), nullptr);
    EXPECT_TRUE(capture.contains("!E! EventManager::getInstance: Not created yet."));
    EventManager::destroyManager();
    EXPECT_TRUE(capture.contains("!E! EventManager::destroyManager: Event Manager is already destroyed."));
    // TearDown calls a method on getInstance() without a null check, so a manager must exist again
    // by then.
    EventManager::createManager();  // for TearDown
}

// A finger down, up or moving becomes the left button pressed, released or
// dragging, at the finger's place in the configured screen, or in the window
// it touched when it names one; then it is scaled to logical pixels.
TEST_F(EventManagerTest, TouchToMouseWhenSwitchedOn) {
    // Without a file reader the configuration keeps its built-in values, which is where the
    // 640x480 screen used below comes from.
    MainConfig::setFileReader(nullptr);
    MainConfig::createManager();  // screen 640x480
    EventManager* m = EventManager::getInstance();
    m->setMousePositionCorrector(2.0f, 4.0f);
    SDL_Event finger;
    SDL_zero(finger);
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    push(finger);  // switch off: the finger event stays what it is
    znEvent e;
    EXPECT_EQ(m->getEventFromQueue(SDL_FINGERDOWN, e), 1);

    // The fixture started only SDL's event part; creating a window needs video too. The window is
    // 800x200, unlike the configured screen, so the expected positions show which of the two sizes
    // was used.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("touch", 0, 0, 800, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EventManager::setTouchToMouse(true);
    struct Case {
        uint32_t finger;
        bool inWindow;
        uint32_t mouse;
        int x, y, xrel, yrel;
    };
    // Movement is scaled like position: on the screen 0.1 * 640 / 2 = 32 and -0.1 * 480 / 4 = -12,
    // in the window 0.1 * 800 / 2 = 40 and -0.1 * 200 / 4 = -5. Button events have no relative
    // motion, so their last two columns stay 0 and are not compared.
    const Case cases[] = {
        {SDL_FINGERDOWN, false, SDL_MOUSEBUTTONDOWN, 160, 30, 0, 0},  // 0.5 * 640 / 2, 0.25 * 480 / 4
        {SDL_FINGERUP, false, SDL_MOUSEBUTTONUP, 160, 30, 0, 0},
        {SDL_FINGERMOTION, false, SDL_MOUSEMOTION, 160, 30, 32, -12},  // dx 0.1, dy -0.1
        {SDL_FINGERDOWN, true, SDL_MOUSEBUTTONDOWN, 200, 12, 0, 0},   // 0.5 * 800 / 2, 0.25 * 200 / 4
        {SDL_FINGERMOTION, true, SDL_MOUSEMOTION, 200, 12, 40, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finger event " << c.finger << (c.inWindow ? " in the window" : ""));
        finger.type = c.finger;
        // Window id 0 names no window, which selects the configured screen size.
        finger.tfinger.windowID = c.inWindow ? SDL_GetWindowID(window) : 0;
        finger.tfinger.dx = 0.1f;
        finger.tfinger.dy = -0.1f;
        // Pushed directly, without the helper's check of the return value; the test looks at what
        // the queue holds afterwards. The finger event itself must be gone and one mouse event
        // must stand in its place.
        SDL_PushEvent(&finger);
        EXPECT_EQ(m->getEventFromQueue(c.finger, e), 0);
        ASSERT_EQ(m->getEventFromQueue(c.mouse, e), 1);
        if (c.mouse == SDL_MOUSEMOTION) {
            // SDL's touch mouse id marks the event as made from a finger, so a reader can still
            // tell it from a real mouse.
            EXPECT_EQ(e.event.motion.which, SDL_TOUCH_MOUSEID);
            EXPECT_EQ(e.event.motion.state, SDL_BUTTON_LMASK);
            EXPECT_EQ(e.event.motion.x, c.x);
            EXPECT_EQ(e.event.motion.y, c.y);
            EXPECT_EQ(e.event.motion.xrel, c.xrel);
            EXPECT_EQ(e.event.motion.yrel, c.yrel);
        } else {
            EXPECT_EQ(e.event.button.which, SDL_TOUCH_MOUSEID);
            EXPECT_EQ(e.event.button.button, SDL_BUTTON_LEFT);
            EXPECT_EQ(e.event.button.state, c.mouse == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED);
            EXPECT_EQ(e.event.button.clicks, 1);
            EXPECT_EQ(e.event.button.x, c.x);
            EXPECT_EQ(e.event.button.y, c.y);
        }
    }
    // The window goes before the video part that owns it, and the configuration last, since touch
    // conversion reads the screen size from it.
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    MainConfig::destroyManager();
}
