// Drawing only what changed shows exactly what drawing everything shows, on
// the screen: in an X window, with OpenGL (Mesa's software rasteriser under
// Xvfb) and with SDL's software renderer, where frames are composed in the
// window's back buffer and only the changed areas reach the window. The
// scripted session of the in-process check, compared frame by frame on
// what the X server shows in the window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Platform.h"
#include "tests/e2e/PrivateDisplay.h"
#include "tests/launcher/ChangeTrackingSession.h"

#include "tests/support/GlDriverLeaks.h"

// Last: X11's headers define names such as None.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

platform::StartResult ignoreStart(const std::string&) {
    platform::StartResult result;
    result.outcome = platform::StartResult::Outcome::STARTED;
    return result;
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window's pixels as the X server holds them, read over SDL's own
// connection, so that every copy the frame sent has arrived first. 0 when
// the window cannot be read.
uint64_t shownPixels(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return 0;
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return 0;
    tracking::Digest digest;
    digest.add(attributes.width);
    digest.add(attributes.height);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) digest.add(static_cast<int>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return digest.value();
}

// The session tracked and drawn whole with one renderer, compared on what
// the X server shows.
void expectTheSameWindow(const char* renderDriver) {
    const e2e::PrivateDisplay xserver;
    ASSERT_TRUE(xserver.ok()) << xserver.error();
    ::setenv("SDL_RENDER_DRIVER", renderDriver, 1);
    const platform::ProcessStarter previous = platform::setProcessStarter(&ignoreStart);
    auto* previousHandler = XSetErrorHandler(ignoreXError);
    const tracking::Session full = tracking::runSession(false, renderDriver, shownPixels);
    const tracking::Session tracked = tracking::runSession(true, renderDriver, shownPixels);
    XSetErrorHandler(previousHandler);
    platform::setProcessStarter(previous);
    ::unsetenv("SDL_RENDER_DRIVER");

    ASSERT_EQ(tracked.frames.size(), full.frames.size());
    for (size_t i = 0; i < full.frames.size(); ++i) {
        EXPECT_NE(full.frames[i], 0u) << "frame " << i << " could not be read";
        EXPECT_EQ(tracked.frames[i], full.frames[i]) << "frame " << i;
    }
    EXPECT_LT(tracked.presented, full.presented * 3 / 4);
    EXPECT_EQ(tracked.deepestBackdrop, 2u);
}

}  // namespace

TEST(ChangeTrackingOnScreen, OpenGL) {
    const tgtest::GlDriverLeaksIgnored driverAllocations;
    expectTheSameWindow("opengl");
}

// SDL's software renderer, whose window surface reaches the X server by
// the rectangles presented.
TEST(ChangeTrackingOnScreen, Software) {
    // SDL shows the software renderer's window through a GL texture of its
    // own: the same driver allocations.
    const tgtest::GlDriverLeaksIgnored driverAllocations;
    expectTheSameWindow("software");
}
