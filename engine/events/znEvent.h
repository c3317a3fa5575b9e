#pragma once
// The engine's event record: exactly a platform event, whose user data
// pointer owns an ActChangeData for CHANGE_ACT events.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/events/znEventTypes.h"

enum ActChangeMode : int32_t {
    ADD_ON_TOP = 0,
    REMOVE_FROM_TOP = 1,
    DESTROY_OTHERS = 2,
    ACT_CHANGE_NONE = 3,
};

struct ActChangeData {
    int32_t mode = ACT_CHANGE_NONE;
    std::string actName;
};

class znEvent {
public:
    znEvent() { SDL_zero(event); }
    // Copies deep: the two events never share a payload.
    znEvent(const znEvent& other) : znEvent() { *this = other; }
    znEvent& operator=(const znEvent& other);
    // Events live in the platform queue by value, so destruction does not
    // release the payload: whoever discards a CHANGE_ACT event calls
    // releasePayload (the act manager after dispatch, assignment over it).
    ~znEvent() = default;

    // The act-change payload, created when missing.
    ActChangeData* actChange();
    // The payload if this is a CHANGE_ACT event holding one, else null.
    ActChangeData* payload() const;
    // Releases a CHANGE_ACT payload held by this event.
    void releasePayload();

    uint32_t type() const { return event.type; }

    SDL_Event event;
};
static_assert(sizeof(znEvent) == sizeof(SDL_Event), "znEvent must travel through the platform queue unchanged");
