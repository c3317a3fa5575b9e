/*
 * Checks how znTexture loads an image and how znTexture and znSprite handle ownership of the SDL
 * texture behind it. The fixture writes a 6 by 5 PNG with a known pattern, the tests load it
 * through the static or the streaming path, and the pixels are read back through a software
 * renderer. The owned flag decides which object destroys the texture, so failed loads, copies and
 * moves are judged by that flag together with the pointer.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/media/znSprite.h"
#include "engine/media/znTexture.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

using mediatest::rgba;

namespace {

// Every pixel different, alpha opaque so drawing cannot blend it away.
SDL_Color patternAt(int x, int y) { return rgba(uint8_t(10 + x * 20), uint8_t(200 - y * 30), uint8_t(x * y * 7), 255); }

// files comes before image because image is built from it. Textures are locals of the tests, so
// they are destroyed before screen takes its renderer down.
class TextureTest : public ::testing::Test {
protected:
    mediatest::ScratchResources files{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    mediatest::SoftwareRenderer screen;
    std::string image = files.path("pattern.png");
    void SetUp() override { ASSERT_TRUE(mediatest::writePng(image, 6, 5, patternAt)); }
};

// Compares row by row with patternAt; pixel (5, 4), for example, must be 110, 80, 140, 255. The
// ASSERT leaves only this helper, so the first wrong pixel is reported and the calling test goes
// on.
void expectPattern(const std::vector<SDL_Color>& pixels, int w, int h) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const SDL_Color want = patternAt(x, y);
            const SDL_Color got = pixels[static_cast<size_t>(y) * w + x];
            ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a)
                << "pixel " << x << "," << y << " is " << int(got.r) << " " << int(got.g) << " " << int(got.b) << " "
                << int(got.a);
        }
    }
}

TEST_F(TextureTest, BothLoadsShowTheImagesPixels) {
    for (bool streaming : {false, true}) {
        SCOPED_TRACE(streaming ? "streaming" : "static");
        znTexture texture;
        const int rc = streaming ? texture.loadStreamingTexture(screen.renderer, image, 1)
                                 : texture.loadTexture(screen.renderer, image, 1);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(texture.owned, 1);
        EXPECT_EQ(texture.permanence, 1);
        int w = 0, h = 0;
        Uint32 format = 0;
        // Starts at -1, which is no SDL access value, so a failed query cannot pass for a
        // streaming texture.
        int access = -1;
        SDL_QueryTexture(texture.texture, &format, &access, &w, &h);
        EXPECT_EQ(w, 6);
        EXPECT_EQ(h, 5);
        if (streaming) {
            EXPECT_EQ(format, SDL_PIXELFORMAT_RGBA8888);
            EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING);
        }
        // Reading back through the renderer converts to RGBA bytes, so one comparison serves both
        // loads whatever format the texture has.
        expectPattern(screen.drawAndRead(texture.texture, 6, 5), 6, 5);
    }
}

TEST_F(TextureTest, MissingFileStreamingKeepsOldTextureStaticDropsIt) {
    const std::string missing = files.path("missing.png");
    {
        znTexture texture;
        ASSERT_EQ(texture.loadTexture(screen.renderer, image, 1), 0);
        SDL_Texture* before = texture.texture;
        tgtest::LogCapture log;
        // Passes permanence 0 where the texture has 1, so the unchanged 1 below shows that a
        // failed streaming load does not take over its arguments either.
        EXPECT_NE(texture.loadStreamingTexture(screen.renderer, missing, 0), 0);
        EXPECT_EQ(log.count("!E! znTexture::loadStreamingTexture: Couldn't load texture: " + missing), 1) << log.dump();
        EXPECT_EQ(texture.texture, before);
        EXPECT_EQ(texture.owned, 1);
        EXPECT_EQ(texture.permanence, 1);
    }
    {
        znTexture texture;
        ASSERT_EQ(texture.loadStreamingTexture(screen.renderer, image, 1), 0);
        tgtest::LogCapture log;
        // The static load gives up the old texture even though the new file is missing, and clears
        // owned with it, so the destructor has nothing left to destroy.
        EXPECT_NE(texture.loadTexture(screen.renderer, missing, 0), 0);
        EXPECT_EQ(log.count("!E! znTexture::loadTexture: Couldn't find texture: " + missing), 1) << log.dump();
        EXPECT_EQ(texture.texture, nullptr);
        EXPECT_EQ(texture.owned, 0);
    }
}

TEST_F(TextureTest, CopiesShareTheTextureButOnlyTheOriginalDestroysIt) {
    // Declared outside the block so that it outlives the owner of the texture.
    znSprite copy;
    {
        znSprite original;
        ASSERT_EQ(original.loadTexture(screen.renderer, image, 1), 0);
        original.srcRect = {1, 2, 3, 4};
        copy = original;
        EXPECT_EQ(copy.texture, original.texture);
        EXPECT_EQ(copy.owned, 0);
        EXPECT_EQ(copy.permanence, 1);
        EXPECT_EQ(copy.srcRect.w, 3);

        // Moving hands ownership over: both sprites leave the block together, and only the one
        // with owned at 1 destroys the texture.
        znSprite moved(std::move(original));
        EXPECT_EQ(moved.owned, 1);
        EXPECT_EQ(original.owned, 0);  // NOLINT: the moved-from state is what is checked
    }
    // The moved-to sprite destroyed the texture once; the copy never does.
    copy.texture = nullptr;
}

TEST_F(TextureTest, SetMaxWidthHeightTakesTheWholeTextureAndRefusesNone) {
    znSprite sprite;
    {
        tgtest::LogCapture log;
        // Width 0 and height 7 are different on purpose, so a refused call that touched either of
        // them would show.
        sprite.srcRect = {3, 4, 0, 7};
        sprite.setMaxWidthHeight();
        EXPECT_EQ(log.count("!E! znSprite::setMaxWidthHeight: Texture is NULL!"), 1);
        EXPECT_EQ(sprite.srcRect.w, 0);
        EXPECT_EQ(sprite.srcRect.h, 7);
    }
    ASSERT_EQ(sprite.loadTexture(screen.renderer, image, 0), 0);
    sprite.setMaxWidthHeight();
    // Only the size is taken from the texture; the offset set before the load survives both the
    // load and this call.
    EXPECT_EQ(sprite.srcRect.x, 3);
    EXPECT_EQ(sprite.srcRect.y, 4);
    EXPECT_EQ(sprite.srcRect.w, 6);
    EXPECT_EQ(sprite.srcRect.h, 5);
}

}  // namespace
