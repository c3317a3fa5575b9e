/*
 * Manages the heap payload that CHANGE_ACT events carry in the raw data1 pointer; other events are
 * copied as plain bytes.
 */
#include "engine/events/znEvent.h"

#include "engine/core/Log.h"

ActChangeData* znEvent::payload() const {
    if (event.type != CHANGE_ACT) return nullptr;
    return static_cast<ActChangeData*>(event.user.data1);
}

void znEvent::releasePayload() {
    if (ActChangeData* data = payload()) {
        delete data;
        // Cleared so that a second release finds no payload instead of deleting it twice.
        event.user.data1 = nullptr;
    }
}

znEvent& znEvent::operator=(const znEvent& other) {
    if (this == &other) return *this;
    // This comes before the type and pointer are overwritten, or the old payload would leak.
    releasePayload();
    if (other.event.type == CHANGE_ACT) {
        event.type = CHANGE_ACT;
        event.user.data1 = nullptr;  // whatever the old event kept there is no payload
        ActChangeData* mine = actChange();
        if (const ActChangeData* theirs = other.payload()) {
            mine->mode = theirs->mode;
            mine->actName = theirs->actName;
        }
        return *this;
    }
    event = other.event;
    return *this;
}

ActChangeData* znEvent::actChange() {
    if (event.type != CHANGE_ACT) {
        logMessage(LOG_ERROR, "znEvent::actChange", "Invalid event type: %d. Set event type first and call functions after.",
                   static_cast<int>(event.type));
        event.type = CHANGE_ACT;
        // Bytes left by another event type would otherwise be taken for a payload.
        event.user.data1 = nullptr;
    }
    if (!event.user.data1) event.user.data1 = new ActChangeData();
    return static_cast<ActChangeData*>(event.user.data1);
}
