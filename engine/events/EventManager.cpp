#include "engine/events/EventManager.h"

#include <cstring>

#include "engine/core/ClampedInt.h"
#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"

namespace {
EventManager* instance = nullptr;
float correctorX = 1.0f;
float correctorY = 1.0f;
bool touchToMouse = false;

// A tiny ratio (a logical size far larger than the window) makes a position
// larger than an int holds; it is pinned instead.
int32_t scaled(int32_t value, float corrector) { return clampedInt(static_cast<float>(value) / corrector); }
}  // namespace

void EventManager::createManager() {
    if (instance) {
        logMessage(LOG_ERROR, "EventManager::createManager", "Event Manager is already present.");
        return;
    }
    instance = new EventManager();
    SDL_SetEventFilter(&EventManager::eventFilter, nullptr);
}

EventManager* EventManager::getInstance() {
    if (!instance) logMessage(LOG_ERROR, "EventManager::getInstance", "Not created yet.");
    return instance;
}

void EventManager::destroyManager() {
    if (!instance) {
        logMessage(LOG_ERROR, "EventManager::destroyManager", "Event Manager is already destroyed.");
        return;
    }
    delete instance;
    instance = nullptr;
    logMessage(LOG_TRACE, "EventManager::destroyManager", "EventManager destroyed.");
}

EventManager::~EventManager() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    if (accelerometer_) SDL_JoystickClose(accelerometer_);
}

int EventManager::trackControllerDevice(const SDL_Event& event) {
    const char* origin = "EventManager::trackControllerDevice";
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // `which` is a device index here; the same device may be announced
        // twice (at start-up and by the first poll), so it is opened once.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
        if (id >= 0 && controllers_.count(id)) return 1;
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (!controller) {
            logMessage(LOG_ERROR, origin, "Couldn't open game controller %d: %s", static_cast<int>(event.cdevice.which), SDL_GetError());
            return 1;
        }
        const SDL_JoystickID opened = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (controllers_.count(opened)) {
            SDL_GameControllerClose(controller);  // the open above only added a reference
            return 1;
        }
        controllers_[opened] = controller;
        const char* name = SDL_GameControllerName(controller);
        logMessage(LOG_TRACE, origin, "Game controller connected: %s", name ? name : "(no name)");
        return 1;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // `which` is the instance id of the controller that went away.
        const auto it = controllers_.find(event.cdevice.which);
        if (it != controllers_.end()) {
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            logMessage(LOG_TRACE, origin, "Game controller disconnected: %d", static_cast<int>(event.cdevice.which));
        }
        return 1;
    }
    return 0;
}

int EventManager::getEventFromQueue(uint32_t type, znEvent& out) {
    out = znEvent();
    if (type == ANY_KIND_OF_USER_INPUT)
        return SDL_PeepEvents(&out.event, 1, SDL_GETEVENT, FIRST_USER_INPUT_EVENT, LAST_USER_INPUT_EVENT);
    return SDL_PeepEvents(&out.event, 1, SDL_GETEVENT, type, type);
}

bool EventManager::isEventInQueue(uint32_t type) {
    if (type == ANY_KIND_OF_USER_INPUT) return SDL_HasEvents(FIRST_USER_INPUT_EVENT, LAST_USER_INPUT_EVENT) == SDL_TRUE;
    return SDL_HasEvent(type) == SDL_TRUE;
}

void EventManager::pushEventToQueue(znEvent& event) {
    event.event.common.timestamp = SDL_GetTicks();
    if (event.type() == ANY_KIND_OF_USER_INPUT) {
        logMessage(LOG_ERROR, "EventManager::pushEventToQueue", "ANY_KIND_OF_USER_INPUT can't be pushed to the event queue.");
        return;
    }
    const int result = SDL_PushEvent(&event.event);
    if (result != 1)
        logMessage(LOG_ERROR, "EventManager::pushEventToQueue", "Couldn't push event. Error: %d, Event: %d", result,
                   static_cast<int>(event.type()));
}

int EventManager::getNumOfEventsInQueue() {
    SDL_Event waiting[10];
    const int count = SDL_PeepEvents(waiting, 10, SDL_PEEKEVENT, 0, 65535);
    const uint32_t now = SDL_GetTicks();
    if (now < 1000) return 0;
    for (int i = 0; i < count; ++i) {
        if (waiting[i].common.timestamp < now - 1000)
            logMessage(LOG_ERROR, "EventManager::getNumOfEventsInQueue", "Pending Events[%d]: %d, timestamp: %d", i,
                       static_cast<int>(waiting[i].type), static_cast<int>(waiting[i].common.timestamp));
    }
    return count;
}

void EventManager::discardUnusedEvents() {
    // Everything between the quit event and the first input kind (window,
    // system-window, display, locale and application events), and between
    // the last input kind and the user range (clipboard, drops, audio
    // devices, sensors, render resets). Quit and the user range stay: the
    // main loop and the engine's own events need them.
    SDL_FlushEvents(SDL_QUIT + 1, FIRST_USER_INPUT_EVENT - 1);
    SDL_FlushEvents(LAST_USER_INPUT_EVENT + 1, SDL_USEREVENT - 1);
}

void EventManager::setMousePositionCorrector(float horizontal, float vertical) {
    // Both ratios divide every mouse position: 0, a negative or NaN ratio
    // would divide by zero or turn NaN into an integer.
    if (!(horizontal > 0.0f) || !(vertical > 0.0f)) {
        logMessage(LOG_ERROR, "EventManager::setMousePositionCorrector", "Received Mouse Position Corrector is invalid: %.02f, %.02f",
                   static_cast<double>(horizontal), static_cast<double>(vertical));
        return;
    }
    correctorX = horizontal;
    correctorY = vertical;
}

void EventManager::setupAccelerometer() {
    const char* origin = "EventManager::setupAccelerometer";
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) {
        accelerometerWanted_ = true;
        return;
    }
    accelerometerWanted_ = false;
    const int count = SDL_NumJoysticks();
    logMessage(LOG_TRACE, origin, "Num of joyticks found: %d", count);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_JoystickNameForIndex(i);
        if (!name || !std::strstr(name, " Accelerometer")) continue;
        logMessage(LOG_TRACE, origin, "Accelerometer Joystick %d: %s\n", i, name);
        if (SDL_Joystick* joystick = SDL_JoystickOpen(i)) {
            accelerometer_ = joystick;
            return;
        }
        logMessage(LOG_ERROR, origin, "SDL_JoystickOpen(%d) failed: %s\n", i, SDL_GetError());
    }
    logMessage(LOG_TRACE, origin, "No accelerometer found.");
}

void EventManager::inputDevicesStarted() {
    if (accelerometerWanted_) setupAccelerometer();
}

void EventManager::setTouchToMouse(bool on) { touchToMouse = on; }

int EventManager::changeTouchInputToMouse(SDL_Event* event) {
    const SDL_TouchFingerEvent finger = event->tfinger;
    float screenW = 640.0f, screenH = 480.0f;
    if (MainConfig* config = MainConfig::getInstance()) {
        screenW = static_cast<float>(config->screenSize.width);
        screenH = static_cast<float>(config->screenSize.height);
    }
    SDL_Event mouse;
    SDL_zero(mouse);
    // The renderer maps mouse events to logical pixels only for its own
    // window, known by id; a touch without one goes to the focused window.
    uint32_t windowId = finger.windowID;
    if (windowId == 0) {
        if (SDL_Window* focus = SDL_GetMouseFocus()) windowId = SDL_GetWindowID(focus);
        else if (SDL_Window* keyboard = SDL_GetKeyboardFocus()) windowId = SDL_GetWindowID(keyboard);
    }
    // The finger's position is a fraction of the window it touched.
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) {
            screenW = static_cast<float>(w);
            screenH = static_cast<float>(h);
        }
    }
    const int32_t x = static_cast<int32_t>(finger.x * screenW);
    const int32_t y = static_cast<int32_t>(finger.y * screenH);
    if (finger.type == SDL_FINGERMOTION) {
        mouse.type = SDL_MOUSEMOTION;
        mouse.motion.windowID = windowId;
        mouse.motion.which = SDL_TOUCH_MOUSEID;
        mouse.motion.state = SDL_BUTTON_LMASK;
        mouse.motion.x = x;
        mouse.motion.y = y;
        mouse.motion.xrel = static_cast<int32_t>(finger.dx * screenW);
        mouse.motion.yrel = static_cast<int32_t>(finger.dy * screenH);
    } else {
        mouse.type = finger.type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        mouse.button.windowID = windowId;
        mouse.button.which = SDL_TOUCH_MOUSEID;
        mouse.button.button = SDL_BUTTON_LEFT;
        mouse.button.state = finger.type == SDL_FINGERDOWN ? SDL_PRESSED : SDL_RELEASED;
        mouse.button.clicks = 1;
        mouse.button.x = x;
        mouse.button.y = y;
    }
    mouse.common.timestamp = finger.timestamp;
    // The converted event passes through this filter again and gets scaled.
    if (SDL_PushEvent(&mouse) != 1)
        logMessage(LOG_ERROR, "EventManager::changeTouchInputToMouse", "Event queue is probably full! Converted touch event got lost.");
    return 0;  // the finger event itself is dropped
}

int SDLCALL EventManager::eventFilter(void*, SDL_Event* event) {
    switch (event->type) {
        case SDL_MOUSEMOTION:
            event->motion.x = scaled(event->motion.x, correctorX);
            event->motion.y = scaled(event->motion.y, correctorY);
            event->motion.xrel = scaled(event->motion.xrel, correctorX);
            event->motion.yrel = scaled(event->motion.yrel, correctorY);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            event->button.x = scaled(event->button.x, correctorX);
            event->button.y = scaled(event->button.y, correctorY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            if (touchToMouse) return changeTouchInputToMouse(event);
            break;
        default:
            break;
    }
    return 1;
}
