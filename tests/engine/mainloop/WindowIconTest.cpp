/*
 * Runs setWindowIcon against a hidden SDL window with a real icon, a missing file and a file that
 * is no image. Its return value and the number of warnings are checked together for each path.
 */
#include "engine/mainloop/WindowIcon.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"

namespace {
const std::string kRepository = std::string(std::getenv("TG_TEST_DATA")) + "/../..";

class WindowIcon : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("icon", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // A failed assertion in SetUp skips the test body but still runs TearDown, so window_ can
        // be null here.
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window_ = nullptr;
};
}  // namespace

TEST_F(WindowIcon, TheBundledIconIsSetAndUnreadableFilesLeaveTheDefault) {
    const struct {
        std::string path;
        int result;
    } cases[] = {
        {kRepository + "/resources/launcher/images/icon.png", 1},
        {kRepository + "/resources/launcher/images/no-such-icon.png", 0},
        {kRepository + "/resources/config/main.config", 0},  // not an image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        tgtest::LogCapture log;
        EXPECT_EQ(setWindowIcon(window_, c.path), c.result);
        EXPECT_EQ(log.countLevel(LOG_WARNING), c.result ? 0 : 1) << log.dump();
    }
    // A null window gives 0 even with the path that succeeded above.
    EXPECT_EQ(setWindowIcon(nullptr, cases[0].path), 0);
}
