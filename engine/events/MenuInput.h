#pragma once
// What an input event means to a menu: a focus movement, activation of the
// focused button, or going back. Keyboard keys and game-controller buttons
// map one to one; the left stick counts once each time it is pushed past
// the threshold, so holding it does not race through the menu.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>

enum class MenuAction : uint8_t {
    NONE,
    UP,
    DOWN,
    LEFT,
    RIGHT,
    NEXT,      // Tab: the next button in reading order
    PREVIOUS,  // Shift+Tab
    ACTIVATE,  // Return, keypad Enter, Space, controller A
    BACK,      // Escape, controller B
};

class MenuInput {
public:
    // Stick positions past kStickPush count as a push; the stick is back in
    // the middle below kStickRelease.
    static constexpr int16_t kStickPush = 16000;
    static constexpr int16_t kStickRelease = 8000;

    // Keeps the stick state, so every event must pass through exactly once.
    MenuAction translate(const SDL_Event& event);
    // Forgets a controller's stick (it was unplugged).
    void forgetController(SDL_JoystickID which);

    // The stateless part: keys and controller buttons. Held keys repeat
    // movements but never activation or going back.
    static MenuAction actionOfKey(const SDL_KeyboardEvent& key);
    static MenuAction actionOfControllerButton(uint8_t button);

private:
    MenuAction stickMoved(const SDL_ControllerAxisEvent& axis);

    // -1, 0 or +1 per controller and left-stick axis.
    std::map<std::pair<SDL_JoystickID, uint8_t>, int> stick_;
};
