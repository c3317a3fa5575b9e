#pragma once
// Event type codes: the platform's, plus two engine codes in the user range.
#include <SDL.h>

#include <cstdint>

constexpr uint32_t ANY_KIND_OF_USER_INPUT = 0xff9a;  // filter value only, never pushed
constexpr uint32_t CHANGE_ACT = 0xff9b;              // carries an ActChangeData payload

// User-input events: keyboard, text, mouse, joystick, controller, touch, gesture.
constexpr uint32_t FIRST_USER_INPUT_EVENT = SDL_KEYDOWN;      // 0x300
constexpr uint32_t LAST_USER_INPUT_EVENT = SDL_MULTIGESTURE;  // 0x802

// A checked event type code: 1 to 65534.
class znEventTypes {
public:
    znEventTypes() = default;
    explicit znEventTypes(uint32_t code) { assign(code); }
    void assign(uint32_t code);
    uint32_t get() const { return code_; }

private:
    uint32_t code_ = 0;
};
