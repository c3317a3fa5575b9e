/*
 * Brings finished frames to the window, whole or only in the changed areas. attach must come
 * first: it picks one of three ways from the renderer's name, the video driver and the GLX
 * functions found, and both present calls follow that choice. Where copying areas is not possible,
 * presentAreas falls back to presenting the whole frame.
 */
#include "engine/mainloop/WindowPresenter.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"

namespace {

bool named(const char* text, const char* name) { return text && std::strcmp(text, name) == 0; }

// Whether a space-separated list of extension names holds `name`.
bool listed(const char* list, std::string_view name) {
    // Compares whole names between spaces, since a plain substring search would also accept a
    // longer name that merely contains this one.
    if (!list) return false;
    for (std::string_view rest(list); !rest.empty();) {
        const size_t end = rest.find(' ');
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

// GLX's names for what is asked here.
constexpr int kGlxScreen = 0x800C;

}  // namespace

void WindowPresenter::attach(SDL_Window* window, SDL_Renderer* renderer) {
    window_ = window;
    renderer_ = renderer;
    // Set before the checks, so each early return leaves whole-frame presenting.
    way_ = Way::Whole;
    SDL_RendererInfo info;
    if (!window || !renderer || SDL_GetRendererInfo(renderer, &info) != 0) return;
    const char* whole = std::getenv("TG_PRESENT_WHOLE");
    if (whole && named(whole, "1")) return;
    if (named(info.name, "software")) {
        way_ = Way::WindowSurface;
    } else if (named(info.name, "opengl") && named(SDL_GetCurrentVideoDriver(), "x11") && findGlxCopySubBuffer()) {
        way_ = Way::GlxCopySubBuffer;
    }
    logMessage(LOG_TRACE, "WindowPresenter::attach", "Frames reach the window %s.",
               way_ == Way::Whole ? "whole" : "by the changed area");
}

// Needs the renderer's GL context to be current, as the screen number is read from it. The
// function pointers kept in members are used again by presentAreas.
bool WindowPresenter::findGlxCopySubBuffer() {
    using GetCurrentContext = void* (*)();
    using QueryContext = int (*)(void* display, void* context, int attribute, int* value);
    using QueryExtensions = const char* (*)(void* display, int screen);
    currentDisplay_ = reinterpret_cast<GetCurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    currentDrawable_ = reinterpret_cast<GetCurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto currentContext = reinterpret_cast<GetCurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto queryContext = reinterpret_cast<QueryContext>(SDL_GL_GetProcAddress("glXQueryContext"));
    auto queryExtensions = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    copySubBuffer_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!currentDisplay_ || !currentDrawable_ || !currentContext || !queryContext || !queryExtensions || !copySubBuffer_)
        return false;
    void* display = currentDisplay_();
    void* context = currentContext();
    int screen = 0;
    // glXQueryContext returns 0 on success, unlike the other calls tested here, where null or zero
    // means failure.
    if (!display || !context || !currentDrawable_() || queryContext(display, context, kGlxScreen, &screen) != 0) return false;
    return listed(queryExtensions(display, screen), "GLX_MESA_copy_sub_buffer");
}

bool WindowPresenter::present() {
    SDL_RenderPresent(renderer_);
    return way_ == Way::WindowSurface;
}

bool WindowPresenter::presentAreas(const SDL_Rect* areas, size_t count) {
    switch (way_) {
        case Way::WindowSurface:
            // SDL may still hold queued drawing commands; without the flush the copied areas could
            // lack the newest drawing.
            SDL_RenderFlush(renderer_);
            SDL_UpdateWindowSurfaceRects(window_, areas, static_cast<int>(count));
            return true;
        case Way::GlxCopySubBuffer: {
            SDL_RenderFlush(renderer_);
            void* display = currentDisplay_();
            const unsigned long drawable = currentDrawable_();
            int width = 0, height = 0;
            // The height turns the rows over: in a drawable 600 high, an area at y 100 and 50 high
            // starts at 600 - 100 - 50 = 450.
            SDL_GL_GetDrawableSize(window_, &width, &height);
            // Leaves the switch, not the function, so the frame still goes out whole through
            // present().
            if (!display || !drawable || height <= 0) break;
            // GLX counts rows from the bottom.
            for (size_t i = 0; i < count; ++i)
                copySubBuffer_(display, drawable, areas[i].x, height - areas[i].y - areas[i].h, areas[i].w, areas[i].h);
            return true;
        }
        case Way::Whole:
            break;
    }
    return present();
}
