/*
 * Gives loader tests their shared state, helpers to write input files and a way to read back the
 * log. Fixtures that add managers of their own call this SetUp() first and this TearDown() last.
 */
#pragma once
// Common ground of the media file loader tests: a fresh working folder with
// "resources/" below it, the loaded-files registry, and a sprite manager on
// a software renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/LoadedFiles.h"
#include "engine/media/SpriteManager.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

class MediaLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadedFiles::init();
        sprites = SpriteManager::createManager();
        ASSERT_EQ(sprites->initialize(screen.renderer), 0);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the sprites are released while the renderer
        // still exists.
        SpriteManager::destroyManager();
        LoadedFiles::destroy();
    }

    void write(const std::string& name, const std::string& text) const { dir.writeResource(name, text); }
    // An image below "resources/".
    void png(const std::string& name, int w, int h) const {
        const std::filesystem::path path = dir.path() / "resources" / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(mediatest::writePng(path.string(), w, h));
    }
    // Keeps lines whose level number is at most maxLevel. Tests that compare the whole list rely
    // on the default to leave chattier messages out.
    static std::vector<std::string> linesOf(const tgtest::LogCapture& log, int maxLevel = LOG_MINOR_WARNING) {
        std::vector<std::string> lines;
        for (const auto& line : log.lines()) {
            if (line.level <= maxLevel) lines.push_back(line.line);
        }
        return lines;
    }
    // The names come out sorted, because a std::map is walked in key order.
    static std::vector<std::string> namesOf(const std::map<std::string, znSprite>& sprites) {
        std::vector<std::string> names;
        for (const auto& entry : sprites) names.push_back(entry.first);
        return names;
    }

    tgtest::ScopedWorkDir dir;
    mediatest::SoftwareRenderer screen;
    SpriteManager* sprites = nullptr;
};
