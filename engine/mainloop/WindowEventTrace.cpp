/*
 * Turns one SDL window event into a readable line of text. The event code picks the sentence, and
 * the window id fills it in, together with the two data values for moves and size changes. Nothing
 * is stored or logged here; the caller gets the finished string.
 */
#include "engine/mainloop/WindowEventTrace.h"

#include "engine/core/Log.h"

std::string describeWindowEvent(const SDL_WindowEvent& e) {
    // SDL's window id is unsigned, while the formats below use %d.
    const int id = static_cast<int>(e.windowID);
    switch (e.event) {
        case SDL_WINDOWEVENT_SHOWN: return formatString("Window %d shown", id);
        case SDL_WINDOWEVENT_HIDDEN: return formatString("Window %d hidden", id);
        case SDL_WINDOWEVENT_EXPOSED: return formatString("Window %d exposed", id);
        // For a move, data1 and data2 are the new x and y: 40 and 60 give "moved to 40,60".
        case SDL_WINDOWEVENT_MOVED: return formatString("Window %d moved to %d,%d", id, e.data1, e.data2);
        case SDL_WINDOWEVENT_RESIZED: return formatString("Window %d resized to %dx%d", id, e.data1, e.data2);
        // SDL sends this for any size change and RESIZED only for outside ones, so a user's resize
        // can give two lines.
        case SDL_WINDOWEVENT_SIZE_CHANGED: return formatString("Window %d size changed to %dx%d", id, e.data1, e.data2);
        case SDL_WINDOWEVENT_MINIMIZED: return formatString("Window %d minimized", id);
        case SDL_WINDOWEVENT_MAXIMIZED: return formatString("Window %d maximized", id);
        case SDL_WINDOWEVENT_RESTORED: return formatString("Window %d restored", id);
        case SDL_WINDOWEVENT_ENTER: return formatString("Mouse entered Window %d", id);
        case SDL_WINDOWEVENT_LEAVE: return formatString("Mouse left Window %d", id);
        case SDL_WINDOWEVENT_FOCUS_GAINED: return formatString("Window %d gained keyboard focus", id);
        case SDL_WINDOWEVENT_FOCUS_LOST: return formatString("Window %d lost keyboard focus", id);
        case SDL_WINDOWEVENT_CLOSE: return formatString("Window %d closed", id);
        case SDL_WINDOWEVENT_TAKE_FOCUS: return formatString("Window %d is offered a focus", id);
        case SDL_WINDOWEVENT_HIT_TEST: return formatString("Window %d has a special hit test", id);
        // A code without a case still leaves a line with its number.
        default: return formatString("Window %d got unknown event %d", id, static_cast<int>(e.event));
    }
}
