/*
 * Turns key, button and stick events into menu actions, with translate() choosing the handler by
 * event type. Keys and buttons go through fixed switches without memory, while stickMoved()
 * compares each reading with the side last stored for that controller and axis, and reports only a
 * change to a pushed side. forgetController() drops the stored sides, so the next reading under
 * that id starts from the middle.
 */
#include "engine/events/MenuInput.h"

MenuAction MenuInput::actionOfKey(const SDL_KeyboardEvent& key) {
    const bool repeat = key.repeat != 0;
    switch (key.keysym.sym) {
        case SDLK_UP: return MenuAction::UP;
        case SDLK_DOWN: return MenuAction::DOWN;
        case SDLK_LEFT: return MenuAction::LEFT;
        case SDLK_RIGHT: return MenuAction::RIGHT;
        case SDLK_TAB: return (key.keysym.mod & KMOD_SHIFT) ? MenuAction::PREVIOUS : MenuAction::NEXT;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: return repeat ? MenuAction::NONE : MenuAction::ACTIVATE;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return repeat ? MenuAction::NONE : MenuAction::BACK;
        default: return MenuAction::NONE;
    }
}

MenuAction MenuInput::actionOfControllerButton(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return MenuAction::UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return MenuAction::DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return MenuAction::LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return MenuAction::RIGHT;
        case SDL_CONTROLLER_BUTTON_A: return MenuAction::ACTIVATE;
        case SDL_CONTROLLER_BUTTON_B: return MenuAction::BACK;
        default: return MenuAction::NONE;
    }
}

MenuAction MenuInput::translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: return actionOfKey(event.key);
        case SDL_CONTROLLERBUTTONDOWN: return actionOfControllerButton(event.cbutton.button);
        case SDL_CONTROLLERAXISMOTION: return stickMoved(event.caxis);
        default: return MenuAction::NONE;
    }
}

MenuAction MenuInput::stickMoved(const SDL_ControllerAxisEvent& axis) {
    const bool horizontal = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!horizontal && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return MenuAction::NONE;
    // A first reading creates the entry with 0, the middle.
    int& side = stick_[{axis.which, axis.axis}];
    const int value = axis.value;
    int now = side;
    // Readings of 17000, 12000 and 17000 give one move, as 12000 keeps side 1; 5000 in place of
    // 12000 would set 0 and let the second push count.
    if (value >= kStickPush) now = 1;
    else if (value <= -kStickPush) now = -1;
    else if (value > -kStickRelease && value < kStickRelease) now = 0;
    // Between the two thresholds the stick keeps its side, so a stick
    // trembling around one value does not repeat the move.
    const bool pushed = now != 0 && now != side;
    // Stored before the early return, so that a stick back in the middle is remembered and its
    // next push counts.
    side = now;
    if (!pushed) return MenuAction::NONE;
    // The stick's y grows downwards, as the screen's does.
    if (horizontal) return now > 0 ? MenuAction::RIGHT : MenuAction::LEFT;
    return now > 0 ? MenuAction::DOWN : MenuAction::UP;
}

void MenuInput::forgetController(SDL_JoystickID which) {
    for (auto it = stick_.begin(); it != stick_.end();) {
        // A controller can have an entry for each axis, so the loop goes on after a match, from
        // the iterator erase() returns.
        if (it->first.first == which) it = stick_.erase(it);
        else ++it;
    }
}
