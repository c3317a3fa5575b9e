#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/core/mainloop/MainLoop.h"
#include "engine/core/mainloop/WindowEventTrace.h"
#include "engine/events/EventManager.h"
#include "tests/support/LogCapture.h"

namespace {
class TestLoop final : public MainLoop {
public:
    void customCycleStep() override {}
};

// Runs a test inside a fresh folder whose resources/config/main.config holds
// the given text (no file when empty).
class InResourceTree {
public:
    explicit InResourceTree(const std::string& mainConfig) {
        namespace fs = std::filesystem;
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("tg_mainloop_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "resources" / "config");
        if (!mainConfig.empty()) std::ofstream(dir_ / "resources" / "config" / "main.config") << mainConfig;
        fs::current_path(dir_);
    }
    ~InResourceTree() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path previous_, dir_;
};

const char* const kNoLetterbox =
    "[BaseConfig]\nSystem Font =\nBackground Color = 0 0 255 255\nLogical Size = 320, 240\nScreen Size = 640, 480\n"
    "Desired FPS = 30\nFullscreen = no\nLetterbox = no\nWindow Name = Other\nSprite Scaling = linear\n"
    "[AudioConfig]\nFrequency = 22050\nChannels = 2\nChunksize = 1024\n[Startup]\nStarting Act =\n";

// Posts a mouse release at window pixel (x, y) through the real queue and
// returns where it arrives.
SDL_Point clickArrivesAt(const MainLoop& loop, int x, int y) {
    const SDL_Point at = clickArrivesAt(loop, 101, 51);
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.y, 25);

    loop.drawFrame();
    EXPECT_EQ(windowPixel(loop.renderer(), 0, 0), 0x0000ffffu);  // the blue background reaches the corner
    EXPECT_EQ(windowPixel(loop.renderer(), 639, 479), 0x0000ffffu);
}

TEST(WindowEventTrace, OneLinePerSubKind) {
    struct Case {
        uint8_t kind;
        const char* text;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_SHOWN, "Window 3 shown"},
        {SDL_WINDOWEVENT_MOVED, "Window 3 moved to 10,-20"},
        {SDL_WINDOWEVENT_RESIZED, "Window 3 resized to 10x-20"},
        {SDL_WINDOWEVENT_SIZE_CHANGED, "Window 3 size changed to 10x-20"},
        {SDL_WINDOWEVENT_ENTER, "Mouse entered Window 3"},
        {SDL_WINDOWEVENT_LEAVE, "Mouse left Window 3"},
        {SDL_WINDOWEVENT_FOCUS_GAINED, "Window 3 gained keyboard focus"},
        {SDL_WINDOWEVENT_CLOSE, "Window 3 closed"},
        {SDL_WINDOWEVENT_TAKE_FOCUS, "Window 3 is offered a focus"},
        {SDL_WINDOWEVENT_HIT_TEST, "Window 3 has a special hit test"},
        {200, "Window 3 got unknown event 200"},
    };
    for (const Case& c : cases) {
        SDL_WindowEvent e{};
        e.windowID = 3;
        e.event = c.kind;
        e.data1 = 10;
        e.data2 = -20;
        EXPECT_EQ(describeWindowEvent(e), c.text);
    }
}
