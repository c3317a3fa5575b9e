#pragma once
// A thin singleton over the platform event queue: rescales mouse positions
// to logical coordinates, takes, peeks and pushes events by type, reports
// stale events, opens an accelerometer joystick when there is one and keeps
// every plugged-in game controller open so that its events arrive.
#include <SDL.h>

#include <cstdint>
#include <map>

#include "engine/events/znEvent.h"

class EventManager {
public:
    static void createManager();
    static EventManager* getInstance();
    static void destroyManager();

    // 1 when an event was taken, 0 when none, negative on a platform error.
    int getEventFromQueue(uint32_t type, znEvent& out);
    bool isEventInQueue(uint32_t type);
    void pushEventToQueue(znEvent& event);
    // Looks at up to ten waiting events and reports those older than a second.
    int getNumOfEventsInQueue();
    // Drops every waiting event of a kind the engine never takes: all but
    // quit, user input and the user range.
    void discardUnusedEvents();
    // Window pixels per logical pixel; both must be above 0, else the call
    // is refused with an error.
    void setMousePositionCorrector(float horizontal, float vertical);
    // Opens the accelerometer joystick; before the joystick devices are
    // started (see inputDevicesStarted) it is opened once they are.
    void setupAccelerometer();
    // The joystick, controller and sensor devices were started: what asked
    // for them before is done now.
    void inputDevicesStarted();

    // Opens a game controller that was plugged in (also those present at
    // start-up, which arrive the same way) and closes one that was pulled
    // out. 1 when the event was such a device event, else 0.
    int trackControllerDevice(const SDL_Event& event);
    int openControllerCount() const { return static_cast<int>(controllers_.size()); }

    // Turns finger events into mouse events; off unless switched on.
    static void setTouchToMouse(bool on);

    // The platform event filter (public for tests).
    static int SDLCALL eventFilter(void* userData, SDL_Event* event);

private:
    EventManager() = default;
    ~EventManager();
    static int changeTouchInputToMouse(SDL_Event* event);

    SDL_Joystick* accelerometer_ = nullptr;
    bool accelerometerWanted_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;  // by instance id
};
