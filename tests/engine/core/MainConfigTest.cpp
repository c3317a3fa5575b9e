/*
 * Checks the single settings object: its defaults, the frame time worked out from the frame rate,
 * and its creation and end. createManager builds the object and lets the file reader hook change
 * it, getInstance hands it out and destroyManager ends it. The hook is static and stays set from
 * one object to the next, so a test sets it before creating and the last test clears it.
 */
#include <gtest/gtest.h>

#include "engine/core/MainConfig.h"
#include "tests/support/LogCapture.h"

TEST(MainConfig, DefaultsWithoutAFile) {
    MainConfig::setFileReader(nullptr);
    MainConfig* c = MainConfig::createManager();
    ASSERT_EQ(c, MainConfig::getInstance());
    EXPECT_EQ(c->screenSize.width, 640);
    EXPECT_EQ(c->screenSize.height, 480);
    EXPECT_EQ(c->logicalSize.width, 1280);
    EXPECT_EQ(c->logicalSize.height, 720);
    EXPECT_EQ(c->desiredFps, 60);
    // This is 1000.0f / 60.0f in single precision, widened to double. Dividing in double gives
    // 16.666666666666668 and would not compare equal.
    EXPECT_EQ(c->frameTime, 16.666666030883789);
    EXPECT_EQ(c->letterbox, 1);
    EXPECT_EQ(c->fullscreen, 0);
    EXPECT_EQ(c->backgroundColor.packed(), 0xff808080u);
    EXPECT_EQ(c->getWindowName(), "VI'z 2E Vurevu Rere");
    EXPECT_EQ(c->getSpriteScaling(), "nearest");
    EXPECT_EQ(c->audioFrequency, 22050);
    EXPECT_EQ(c->audioChannels, 2);
    EXPECT_EQ(c->audioChunkSize, 4096);
    EXPECT_TRUE(c->getStartingAct().empty());
    MainConfig::destroyManager();
}

TEST(MainConfig, FrameTimeIsSinglePrecisionAndFiniteForZero) {
    EXPECT_EQ(MainConfig::frameTimeFor(30), static_cast<double>(1000.0f / 30.0f));
    EXPECT_EQ(MainConfig::frameTimeFor(200), 5.0);
    // A rate of 0 would divide by zero, so it counts as 30.
    EXPECT_EQ(MainConfig::frameTimeFor(0), MainConfig::frameTimeFor(30));
    EXPECT_EQ(MainConfig::frameTimeFor(1), 1000.0);
    // Outside 1 to 200 the limiter paces 30 frames a second; logic follows.
    for (uint16_t fps : {201, 1000, 1001, 65535}) EXPECT_EQ(MainConfig::frameTimeFor(fps), MainConfig::frameTimeFor(30)) << fps;
    for (uint16_t fps : {0, 201, 65535}) EXPECT_EQ(MainConfig::pacedFps(fps), 30) << fps;
    for (uint16_t fps : {1, 60, 200}) EXPECT_EQ(MainConfig::pacedFps(fps), fps) << fps;
}

TEST(MainConfig, LifecycleMessagesAndFileReaderHook) {
    tgtest::LogCapture capture;
    MainConfig::setFileReader([](MainConfig& c) { c.startingAct = "Act1"; });
    MainConfig::createManager();
    MainConfig* second = MainConfig::createManager();  // silently replaces
    EXPECT_EQ(second->getStartingAct(), "Act1");
    EXPECT_TRUE(capture.lines().empty());
    MainConfig::destroyManager();
    // The second call finds no object and logs an error instead of failing. getInstance then logs
    // its own and returns null.
    MainConfig::destroyManager();
    EXPECT_EQ(MainConfig::getInstance(), nullptr);
    MainConfig::setFileReader(nullptr);
    EXPECT_EQ(capture.dump(),
              "!T! MainConfig::destroyManager: Destroying MainConfig...\n"
              "!T! MainConfig::destroyManager: MainConfig destroyed.\n"
              "!E! MainConfig::destroyManager: MainConfig instance is NULL, but how?\n"
              "!E! MainConfig::getInstance: MainConfig is not yet created.\n");
}
