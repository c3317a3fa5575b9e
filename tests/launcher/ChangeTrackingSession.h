#pragma once
// The scripted launcher session on the bundled data that change tracking
// is checked with: idle, hover on and off, a click, a language switch, the
// mist past tile edges, a resize. A run either draws only what changed or
// draws everything every frame; after each frame the caller's reader tells
// what the window shows.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/events/EventManager.h"
#include "launcher/TGLAUNCHER_MainLoop.h"
#include "tests/launcher/LauncherTree.h"
#include "tests/support/PostMouse.h"

namespace tracking {

struct Session {
    std::vector<uint64_t> frames;
    uint64_t presented = 0;
    size_t deepestBackdrop = 0;
};

// A digest of what the window shows after a frame.
using WindowReader = std::function<uint64_t(SDL_Window*)>;

// FNV-1a over bytes.
class Digest {
public:
    void add(const uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
    void add(int value) {
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<uint8_t>(value >> (8 * i));
            add(&byte, 1);
        }
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

// The frame of the launcher's loop without the frame-rate wait.
inline void frame(TGLAUNCHER_MainLoop& loop, uint32_t elapsed, Session& session, const WindowReader& read) {
    EventManager* events = EventManager::getInstance();
    loop.handleWindowEvents();
    events->discardUnusedEvents();
    SDL_PumpEvents();
    loop.drawFrame();
    loop.dispatchInput();
    loop.updateLogic(elapsed);
    loop.processActChanges();
    session.frames.push_back(read(loop.window()));
    session.deepestBackdrop = std::max(session.deepestBackdrop, loop.backdropDepth());
}

inline Session runSession(bool tracking, const std::string& tag, const WindowReader& read) {
    LauncherTree tree(tag + (tracking ? "_tracked" : "_full"));
    TGLAUNCHER_MainLoop loop;
    loop.setChangeTracking(tracking);
    Session s;
    auto frames = [&](int count, uint32_t elapsed = 16) {
        for (int i = 0; i < count; ++i) frame(loop, elapsed, s, read);
    };
    using tgtest::postMouse;
    frames(12);                                     // idle, the mist creeping
    postMouse(SDL_MOUSEMOTION, 480, 222);           // onto the first entry
    frames(6);
    postMouse(SDL_MOUSEMOTION, 100, 100);           // off again; the hover lingers
    frames(14);
    postMouse(SDL_MOUSEMOTION, 480, 284);           // a click on the second entry
    postMouse(SDL_MOUSEBUTTONDOWN, 480, 284);
    frames(2);
    postMouse(SDL_MOUSEBUTTONUP, 480, 284);
    frames(14);
    postMouse(SDL_MOUSEMOTION, 870, 508);           // the language switch
    postMouse(SDL_MOUSEBUTTONUP, 870, 508);
    frames(14);
    frames(40, 100);                                // the mist, a pixel a frame, past tile edges
    SDL_SetWindowSize(loop.window(), 1100, 600);    // letterboxed now
    frames(8);
    s.presented = loop.presentedFrames();
    return s;
}

}  // namespace tracking
