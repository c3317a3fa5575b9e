// The launcher's start-up with the pictures decoded ahead on a worker thread
// against the same start-up without: the same log, line for line (every
// error in its place), and the same first frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/mainloop/MainLoop.h"
#include "engine/media/PicturePrefetch.h"
#include "engine/media/SpriteManager.h"
#include "launcher/TGLAUNCHER_MainLoop.h"
#include "tests/launcher/LauncherTree.h"
#include "tests/support/LogCapture.h"

namespace {

struct StartUp {
    std::vector<std::string> lines;
    std::vector<Uint32> firstFrame;
    size_t picturesDecodedAhead = 0;
    size_t picturesLoaded = 0;
};

StartUp startOnce(bool prefetch) {
    MainLoop::setPicturePrefetch(prefetch);
    // The main thread decodes for itself what the worker has not begun; in
    // this test it waits, so that every picture goes the worker's way.
    PicturePrefetch::setPatientTakes(true);
    StartUp seen;
    const size_t takenBefore = PicturePrefetch::takenInAll();
    {
        tgtest::LogCapture log;
        TGLAUNCHER_MainLoop loop;
        EXPECT_EQ(loop.initStatus(), MAINLOOP_OK) << log.dump();
        loop.drawFrame();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(loop.renderer(), &w, &h);
        seen.firstFrame.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        SDL_RenderReadPixels(loop.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, seen.firstFrame.data(), w * 4);
        for (const auto& line : log.lines()) seen.lines.push_back(line.line);
        if (SpriteManager* sprites = SpriteManager::getInstance())
            for (const auto& [path, picture] : sprites->textureMaps) seen.picturesLoaded += picture.texture != nullptr;
    }
    MainLoop::setPicturePrefetch(true);
    PicturePrefetch::setPatientTakes(false);
    seen.picturesDecodedAhead = PicturePrefetch::takenInAll() - takenBefore;
    return seen;
}

// The log without the prefetch. Every picture that loads was decoded ahead.
std::vector<std::string> expectSameStartUps() {
    const StartUp without = startOnce(false);
    const StartUp with = startOnce(true);
    EXPECT_EQ(without.picturesDecodedAhead, 0u);
    EXPECT_GT(with.picturesLoaded, 0u);
    EXPECT_EQ(with.picturesDecodedAhead, with.picturesLoaded);
    EXPECT_EQ(with.picturesLoaded, without.picturesLoaded);
    EXPECT_EQ(with.lines, without.lines);
    EXPECT_FALSE(without.firstFrame.empty());
    EXPECT_TRUE(with.firstFrame == without.firstFrame);
    return without.lines;
}

int linesWith(const std::vector<std::string>& lines, const std::string& text) {
    int count = 0;
    for (const std::string& line : lines) count += line.find(text) != std::string::npos;
    return count;
}

TEST(StartupPrefetchTest, TheBundledDataStartsAsWithoutIt) {
    LauncherTree tree("prefetch_bundled");
    expectSameStartUps();
}

TEST(StartupPrefetchTest, BrokenPicturesAreToldAsWithoutIt) {
    LauncherTree tree("prefetch_broken");
    // Not a picture; gone; a folder where the picture was.
    tree.write("resources/launcher/images/title_eng.png", "[not] = a picture\n");
    std::filesystem::remove(tree.dir() / "resources/launcher/images/lang_eng.png");
    std::filesystem::remove(tree.dir() / "resources/launcher/images/menu_button.png");
    std::filesystem::create_directory(tree.dir() / "resources/launcher/images/menu_button.png");
    const auto lines = expectSameStartUps();
    EXPECT_EQ(linesWith(lines, "!E! znTexture::loadTexture: Couldn't find texture: resources/launcher/images/"), 3);
}

}  // namespace
