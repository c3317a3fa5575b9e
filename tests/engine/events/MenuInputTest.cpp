// What keys, controller buttons and the left stick mean to a menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/events/MenuInput.h"

namespace {

// The defaults describe a fresh key press without modifiers. A non-zero repeat marks the events
// SDL sends while a key is held, and mod is a bit mask in which several modifiers can be set at
// once.
SDL_Event key(SDL_Keycode sym, uint16_t mod = KMOD_NONE, uint8_t repeat = 0, uint32_t type = SDL_KEYDOWN) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// Only the type and the button are filled in; the controller id stays 0.
SDL_Event button(uint8_t which, uint32_t type = SDL_CONTROLLERBUTTONDOWN) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.cbutton.button = which;
    return e;
}

// The controller id and the axis are both set, because the translator remembers the stick's state
// separately for each pair of them.
SDL_Event stick(SDL_JoystickID controller, uint8_t axis, int16_t value) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = controller;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

TEST(MenuInput, KeysAndControllerButtons) {
    struct Case {
        const char* what;
        SDL_Event event;
        MenuAction expected;
    };
    // Held arrow keys go on moving, but held Return and Escape give NONE, so one long press cannot
    // confirm or leave several menus in a row. Shift is looked for as a bit in the modifier mask:
    // right Shift together with Num Lock still means PREVIOUS, while Num Lock alone leaves Tab as
    // NEXT.
    const Case cases[] = {
        {"up", key(SDLK_UP), MenuAction::UP},
        {"down", key(SDLK_DOWN), MenuAction::DOWN},
        {"left", key(SDLK_LEFT), MenuAction::LEFT},
        {"right", key(SDLK_RIGHT), MenuAction::RIGHT},
        {"held down repeats", key(SDLK_DOWN, KMOD_NONE, 1), MenuAction::DOWN},
        {"tab", key(SDLK_TAB), MenuAction::NEXT},
        {"shift+tab", key(SDLK_TAB, KMOD_LSHIFT), MenuAction::PREVIOUS},
        {"right shift+tab", key(SDLK_TAB, KMOD_RSHIFT | KMOD_NUM), MenuAction::PREVIOUS},
        {"tab with num lock", key(SDLK_TAB, KMOD_NUM), MenuAction::NEXT},
        {"return", key(SDLK_RETURN), MenuAction::ACTIVATE},
        {"keypad enter", key(SDLK_KP_ENTER), MenuAction::ACTIVATE},
        {"space", key(SDLK_SPACE), MenuAction::ACTIVATE},
        {"held return does not repeat", key(SDLK_RETURN, KMOD_NONE, 1), MenuAction::NONE},
        {"escape", key(SDLK_ESCAPE), MenuAction::BACK},
        {"held escape does not repeat", key(SDLK_ESCAPE, KMOD_NONE, 1), MenuAction::NONE},
        {"released keys do nothing", key(SDLK_RETURN, KMOD_NONE, 0, SDL_KEYUP), MenuAction::NONE},
        {"other keys do nothing", key(SDLK_a), MenuAction::NONE},
        {"d-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP), MenuAction::UP},
        {"d-pad down", button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), MenuAction::DOWN},
        {"d-pad left", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), MenuAction::LEFT},
        {"d-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), MenuAction::RIGHT},
        {"a", button(SDL_CONTROLLER_BUTTON_A), MenuAction::ACTIVATE},
        {"b", button(SDL_CONTROLLER_BUTTON_B), MenuAction::BACK},
        {"a released", button(SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLERBUTTONUP), MenuAction::NONE},
        {"other buttons do nothing", button(SDL_CONTROLLER_BUTTON_X), MenuAction::NONE},
    };
    // One translator handles the whole table, so a key or button must not change what a later row
    // means.
    MenuInput input;
    for (const Case& c : cases) EXPECT_EQ(input.translate(c.event), c.expected) << c.what;
}

TEST(MenuInput, TheStickMovesOncePerPush) {
    const uint8_t X = SDL_CONTROLLER_AXIS_LEFTX, Y = SDL_CONTROLLER_AXIS_LEFTY;
    struct Step {
        SDL_JoystickID controller;
        uint8_t axis;
        int16_t value;
        MenuAction expected;
    };
    // The rows form one sequence, each relying on the state left by those before it. A push counts
    // from 16000 on either side and ends only nearer the middle: at 12000 the stick is still
    // pushed, at 5000 it is released. Without that gap, going 20000, 12000, 17000 would move
    // twice. -32768 is included because its positive counterpart does not fit in 16 bits.
    const Step steps[] = {
        {0, Y, 3000, MenuAction::NONE},         // resting noise
        {0, Y, 20000, MenuAction::DOWN},        // pushed down
        {0, Y, 32767, MenuAction::NONE},        // held: no repeat
        {0, Y, 12000, MenuAction::NONE},        // between the thresholds it stays pushed
        {0, Y, 17000, MenuAction::NONE},        // so trembling there does not repeat
        {0, Y, 5000, MenuAction::NONE},         // back in the middle
        {0, Y, 16000, MenuAction::DOWN},        // pushed again (the threshold itself counts)
        {0, Y, -32768, MenuAction::UP},         // flicked straight to the other side
        {0, Y, -12000, MenuAction::NONE},       // the same thresholds on that side
        {0, Y, -17000, MenuAction::NONE},
        {0, Y, -5000, MenuAction::NONE},
        {0, Y, -16000, MenuAction::UP},
        {0, X, -20000, MenuAction::LEFT},       // each axis on its own
        {0, X, 20000, MenuAction::RIGHT},
        {1, X, 20000, MenuAction::RIGHT},       // each controller on its own
        {0, SDL_CONTROLLER_AXIS_RIGHTX, 30000, MenuAction::NONE},  // only the left stick
        {0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, MenuAction::NONE},
    };
    // The translator is created outside the loop, as a new one per step would forget that the
    // stick is being held.
    MenuInput input;
    for (const Step& s : steps) {
        // The axis is an 8-bit number, which a stream would print as a character, hence the
        // conversion to int.
        SCOPED_TRACE(testing::Message() << "controller " << s.controller << " axis " << int(s.axis) << " value " << s.value);
        EXPECT_EQ(input.translate(stick(s.controller, s.axis, s.value)), s.expected);
    }
    // A controller plugged in again starts with its stick in the middle.
    input.forgetController(1);
    // Controller 1 was last held right at 20000, so the same value gives RIGHT only because its
    // state was forgotten.
    EXPECT_EQ(input.translate(stick(1, X, 20000)), MenuAction::RIGHT);
    // Controller 0 was also left at 20000 on this axis. It still counts as held, which shows that
    // forgetting one controller leaves the other alone.
    EXPECT_EQ(input.translate(stick(0, X, 20000)), MenuAction::NONE);
}

}  // namespace
