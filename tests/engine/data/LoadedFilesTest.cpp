/*
 * Follows the one LoadedFiles instance through its life: asked for before it exists, created,
 * created again, filled, queried and destroyed. Both tests check the captured log text as well as
 * return values. The instance is shared by the whole process, so each test finishes with destroy()
 * and the next init() starts with an empty list.
 */
#include "engine/data/LoadedFiles.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace {

TEST(LoadedFiles, SingletonMisuseIsLoggedAndHarmless) {
    tgtest::LogCapture log;
    EXPECT_EQ(LoadedFiles::getInstance(), nullptr);
    LoadedFiles::destroy();
    LoadedFiles* first = LoadedFiles::init();
    first->addToLoadedFilesList("resources/a.ini");
    EXPECT_EQ(LoadedFiles::init(), first);
    EXPECT_EQ(LoadedFiles::getInstance()->getLoadedFiles().size(), 1u);  // the kept instance keeps its list
    LoadedFiles::destroy();
    EXPECT_EQ(log.dump(),
              "!E! LoadedFiles::getInstance: init() not called yet.\n"
              "!E! LoadedFiles::destroy: Already destroyed.\n"
              "!T! LoadedFiles::LoadedFiles: created.\n"
              "!T! LoadedFiles::addToLoadedFilesList: File: resources/a.ini loaded.\n"
              "!E! LoadedFiles::init: Already exists.\n"
              "!T! LoadedFiles::~LoadedFiles: destroyed.\n");
}

TEST(LoadedFiles, MatchesPathsExactlyAndKeepsRepeats) {
    LoadedFiles* files = LoadedFiles::init();
    files->addToLoadedFilesList("resources/Sprites.ini");
    files->addToLoadedFilesList("resources/Sprites.ini");
    EXPECT_EQ(files->getLoadedFiles().size(), 2u);

    // Capturing starts after the two additions, so their trace lines stay out of the exact
    // comparison below.
    tgtest::LogCapture log;
    EXPECT_EQ(files->isFileAlreadyLoaded("resources/Sprites.ini"), 1);
    EXPECT_EQ(log.dump(), "!T! LoadedFiles::isFileAlreadyLoaded: File already loaded: resources/Sprites.ini\n");
    // None of these equals the stored path: they differ by letter case, missing folder, trailing
    // space or having no text.
    for (const char* other : {"resources/sprites.ini", "Sprites.ini", "resources/Sprites.ini ", ""})
        EXPECT_EQ(files->isFileAlreadyLoaded(other), 0) << other;
    LoadedFiles::destroy();
}

}  // namespace
