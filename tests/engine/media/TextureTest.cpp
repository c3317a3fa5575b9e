/*
 * Checks how a texture gets from an image file to the renderer, and which object may destroy it. A
 * PNG with a known pattern is loaded by the static and the streaming path, drawn and read back;
 * copies, moves and remaking are followed through the texture pointer and the owned flag. Files
 * that consist of little more than a header, built byte by byte, show that a picture too large is
 * refused by its stated size. The textures are locals of the test bodies, so they are gone before
 * the fixture's renderer is.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/media/znSprite.h"
#include "engine/media/znTexture.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

using mediatest::rgba;

namespace {

// Every pixel different, alpha opaque so drawing cannot blend it away.
SDL_Color patternAt(int x, int y) { return rgba(uint8_t(10 + x * 20), uint8_t(200 - y * 30), uint8_t(x * y * 7), 255); }

// The image path is asked from files, so files must be declared first. The picture is written anew
// for each test, which lets a test delete it.
class TextureTest : public ::testing::Test {
protected:
    mediatest::ScratchResources files{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    mediatest::SoftwareRenderer screen;
    std::string image = files.path("pattern.png");
    // At 6 x 5 no channel of the pattern wraps: red goes up to 110, green down to 80 and blue up
    // to 140.
    void SetUp() override { ASSERT_TRUE(mediatest::writePng(image, 6, 5, patternAt)); }
};

void expectPattern(const std::vector<SDL_Color>& pixels, int w, int h) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const SDL_Color want = patternAt(x, y);
            const SDL_Color got = pixels[static_cast<size_t>(y) * w + x];
            // ASSERT leaves this helper at the first wrong pixel, so a bad picture gives one
            // message instead of thirty; the calling test goes on.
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
        // No valid access value is -1, so a query that fails cannot pass for a match.
        int access = -1;
        SDL_QueryTexture(texture.texture, &format, &access, &w, &h);
        EXPECT_EQ(w, 6);
        EXPECT_EQ(h, 5);
        // Only the streaming load promises a fixed pixel format and access; for the static one the
        // pixels drawn below are what counts.
        if (streaming) {
            EXPECT_EQ(format, SDL_PIXELFORMAT_RGBA8888);
            EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING);
        }
        expectPattern(screen.drawAndRead(texture.texture, 6, 5), 6, 5);
    }
}

TEST_F(TextureTest, MissingFileStreamingKeepsOldTextureStaticDropsIt) {
    const std::string missing = files.path("missing.png");
    {
        // A failed streaming load changes nothing: texture, ownership and permanence stay, and the
        // 0 passed to the failing call does not replace the 1.
        znTexture texture;
        ASSERT_EQ(texture.loadTexture(screen.renderer, image, 1), 0);
        SDL_Texture* before = texture.texture;
        tgtest::LogCapture log;
        EXPECT_NE(texture.loadStreamingTexture(screen.renderer, missing, 0), 0);
        EXPECT_EQ(log.count("!E! znTexture::loadStreamingTexture: Couldn't load texture: " + missing), 1) << log.dump();
        EXPECT_EQ(texture.texture, before);
        EXPECT_EQ(texture.owned, 1);
        EXPECT_EQ(texture.permanence, 1);
    }
    {
        // The texture held here was made by the streaming load, so what happens on failure depends
        // on the load that fails and not on the one that made the texture.
        znTexture texture;
        ASSERT_EQ(texture.loadStreamingTexture(screen.renderer, image, 1), 0);
        tgtest::LogCapture log;
        EXPECT_NE(texture.loadTexture(screen.renderer, missing, 0), 0);
        EXPECT_EQ(log.count("!E! znTexture::loadTexture: Couldn't find texture: " + missing), 1) << log.dump();
        EXPECT_EQ(texture.texture, nullptr);
        // With the texture gone the flag has to fall too, or the destructor would act on a texture
        // this object no longer has.
        EXPECT_EQ(texture.owned, 0);
    }
}

TEST_F(TextureTest, CopiesShareTheTextureButOnlyTheOriginalDestroysIt) {
    // Declared outside the block so that it outlives every owner made inside it. Ownership travels
    // from original to moved, assigned, copy and last, and at each step exactly one of them has
    // owned set to 1.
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

        znSprite constructed(copy);  // constructed as a copy: the same as assigned one
        EXPECT_EQ(constructed.texture, original.texture);
        EXPECT_EQ(constructed.owned, 0);
        EXPECT_EQ(constructed.permanence, 1);

        // Handed its own texture again, the owner stays the owner.
        original = copy;
        EXPECT_EQ(original.owned, 1);
        int w = 0;
        // The query succeeds only if the assignment did not destroy the texture on the way; an
        // owner that first freed its own texture would be left with a dead pointer.
        EXPECT_EQ(SDL_QueryTexture(original.texture, nullptr, nullptr, &w, nullptr), 0);
        EXPECT_EQ(w, 6);

        znSprite moved(std::move(original));
        EXPECT_EQ(moved.owned, 1);
        EXPECT_EQ(original.owned, 0);  // NOLINT: the moved-from state is what is checked

        // Assigned by moving, as constructed by moving: ownership goes along.
        znSprite assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.owned, 1);
        EXPECT_EQ(assigned.permanence, 1);
        EXPECT_EQ(moved.owned, 0);  // NOLINT: the moved-from state is what is checked
        // Moved back onto a sprite that refers to the same texture: it owns it.
        copy = assigned;
        // The target already points to the same texture, so the move must hand over the flag
        // without destroying anything.
        copy = std::move(assigned);
        EXPECT_EQ(copy.owned, 1);
        EXPECT_EQ(assigned.owned, 0);  // NOLINT
        znSprite last = std::move(copy);
        // The sharer has owned 0; moving it onto the owner must not carry that 0 over, or nobody
        // would destroy the texture.
        znSprite sharer = last;
        last = std::move(sharer);  // a sharer moved onto the owner leaves it the owner
        EXPECT_EQ(last.owned, 1);
        // copy gave its ownership away when last was made, so it is a mere sharer again when last
        // destroys the texture at the closing brace.
        copy = last;
    }
    // The last owner destroyed the texture once; the copy never does.
    copy.texture = nullptr;
}

TEST_F(TextureTest, SetMaxWidthHeightTakesTheWholeTextureAndRefusesNone) {
    znSprite sprite;
    {
        tgtest::LogCapture log;
        // Width 0 and height 7 are values the image cannot give, so the checks show that the call
        // without a texture left both alone.
        sprite.srcRect = {3, 4, 0, 7};
        sprite.setMaxWidthHeight();
        EXPECT_EQ(log.count("!E! znSprite::setMaxWidthHeight: Texture is NULL!"), 1);
        EXPECT_EQ(sprite.srcRect.w, 0);
        EXPECT_EQ(sprite.srcRect.h, 7);
    }
    ASSERT_EQ(sprite.loadTexture(screen.renderer, image, 0), 0);
    sprite.setMaxWidthHeight();
    // Only width and height are taken from the texture; the position set before loading stays.
    EXPECT_EQ(sprite.srcRect.x, 3);
    EXPECT_EQ(sprite.srcRect.y, 4);
    EXPECT_EQ(sprite.srcRect.w, 6);
    EXPECT_EQ(sprite.srcRect.h, 5);
}

}  // namespace

namespace {

std::string bigEndian(uint32_t v) {
    // The highest byte comes first, so 4097 becomes 00 00 10 01. The braces build the string from
    // a list of characters, which keeps zero bytes.
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG's signature and size header, with no picture data after it.
std::string pngHeader(uint32_t w, uint32_t h) {
    // Lengths are given for the literals because a zero byte would otherwise end the string early.
    // 13 is the length of the IHDR data: two sides of four bytes and five more bytes. The zero at
    // the end takes the checksum's place without being computed, so the size must be readable
    // without a matching checksum.
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + "IHDR" + bigEndian(w) + bigEndian(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + bigEndian(0);
}

std::string gifHeader(uint16_t w, uint16_t h) {
    // Each side is two bytes, low byte first: 5000 is 0x1388 and is written as 88 13.
    return std::string("GIF89a") + char(w & 0xff) + char(w >> 8) + char(h & 0xff) + char(h >> 8) + std::string("\x00\x00\x00", 3);
}

// Writes the lowest bytes of the value and drops the rest, so 4096 in three bytes is 00 10 00. At
// most four bytes may be asked for, since shifting a 32-bit value further is undefined.
std::string littleEndian(uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
    return out;
}

// A TIFF whose first directory holds the width and height as SHORT (type 3)
// or LONG (type 4) entries, after an entry of another tag.
std::string tiffHeader(bool littleOrder, uint16_t type, uint32_t w, uint32_t h) {
    // In big-endian order the low 16 bits are the last two of the four bytes, hence the substr.
    const auto u16 = [&](uint32_t v) { return littleOrder ? littleEndian(v, 2) : bigEndian(v).substr(2); };
    const auto u32 = [&](uint32_t v) { return littleOrder ? littleEndian(v, 4) : bigEndian(v); };
    // The value field is four bytes wide and a SHORT sits at its start in either byte order, so
    // the padding follows the number.
    const auto value = [&](uint32_t v) { return type == 3 ? u16(v) + u16(0) : u32(v); };
    // The 8 is the offset of the directory right behind the eight-byte file header, and the 3 is
    // its number of entries. Tags go in rising order, 254 before 256 for the width and 257 for the
    // height, so a reader has to search for the sizes and cannot take the first entry.
    return std::string(littleOrder ? "II*\0" : "MM\0*", 4) + u32(8) + u16(3) + u16(254) + u16(4) + u32(1) + u32(0) + u16(256) +
           u16(type) + u32(1) + value(w) + u16(257) + u16(type) + u32(1) + value(h) + u32(0);
}

std::string webpHeader(const char* chunk, const std::string& data) {
    // The outer length counts "WEBP", the chunk's own eight-byte header and the data, so ten bytes
    // of data give 22. The chunk name must have exactly four characters, which is why "VP8 " ends
    // in a space.
    return std::string("RIFF") + littleEndian(uint32_t(4 + 8 + data.size()), 4) + "WEBP" + chunk + littleEndian(uint32_t(data.size()), 4) + data;
}

std::string pcxHeader(uint16_t w, uint16_t h) {
    std::string header(128, '\0');
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    // The format stores the last column and row instead of the size, and the first ones stay zero,
    // so a width of 8000 is written as 7999. A side of 0 cannot be expressed this way.
    header.replace(8, 2, littleEndian(w - 1u, 2));
    header.replace(10, 2, littleEndian(h - 1u, 2));
    return header;
}

}  // namespace

// The size comes from the header: a picture larger than the renderer's
// largest texture (the software renderer states none: 4096) is refused
// before anything is decoded, and the texture held before stays as either
// load leaves it on failure.
TEST_F(TextureTest, PicturesLargerThanATextureAreRefusedFromTheirHeader) {
    // what labels the case in a failure, and reason is the middle part of the log line, between
    // the name of the load and the path.
    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;
    };
    // Some formats store each side less one: lossless WebP packs 16383 and 99 into 14 bits each
    // for 16384 x 100, and the extended form holds 4096 and 9999 for 4097 x 10000, while the lossy
    // form holds the sides themselves. The two cases with 4097 exceed the limit by one pixel on a
    // single side, so width and height must be checked apart.
    const Case cases[] = {
        {"png 20000 x 20000", pngHeader(20000, 20000), "picture of 20000 x 20000 pixels, larger than the largest texture (4096 pixels a side)"},
        {"png one too wide", pngHeader(4097, 16), "picture of 4097 x 16 pixels, larger than the largest texture (4096 pixels a side)"},
        {"png one too high", pngHeader(16, 4097), "picture of 16 x 4097 pixels, larger than the largest texture (4096 pixels a side)"},
        {"png beyond the header reader's limits", pngHeader(1u << 25, 1),
         "picture of 33554432 x 1 pixels, larger than the largest texture (4096 pixels a side)"},
        {"jpeg 65535 x 65535", std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03", 18) +
                                   std::string(12, '\0'),
         "picture of 65535 x 65535 pixels, larger than the largest texture (4096 pixels a side)"},
        {"gif 5000 x 300", gifHeader(5000, 300), "picture of 5000 x 300 pixels, larger than the largest texture (4096 pixels a side)"},
        {"tiff, little-endian, SHORT sizes", tiffHeader(true, 3, 20000, 20000),
         "picture of 20000 x 20000 pixels, larger than the largest texture (4096 pixels a side)"},
        {"tiff, big-endian, LONG sizes", tiffHeader(false, 4, 16, 70000),
         "picture of 16 x 70000 pixels, larger than the largest texture (4096 pixels a side)"},
        {"webp, lossy", webpHeader("VP8 ", std::string("\x00\x00\x00\x9d\x01\x2a", 6) + littleEndian(16383, 2) + littleEndian(16383, 2)),
         "picture of 16383 x 16383 pixels, larger than the largest texture (4096 pixels a side)"},
        {"webp, lossless", webpHeader("VP8L", "\x2f" + littleEndian(16383u | 99u << 14, 4)),
         "picture of 16384 x 100 pixels, larger than the largest texture (4096 pixels a side)"},
        {"webp, extended", webpHeader("VP8X", littleEndian(0, 4) + littleEndian(4096, 3) + littleEndian(9999, 3)),
         "picture of 4097 x 10000 pixels, larger than the largest texture (4096 pixels a side)"},
        {"qoi 5000 x 5000", "qoif" + bigEndian(5000) + bigEndian(5000) + std::string("\x04\x00", 2),
         "picture of 5000 x 5000 pixels, larger than the largest texture (4096 pixels a side)"},
        {"pcx 8000 x 100", pcxHeader(8000, 100), "picture of 8000 x 100 pixels, larger than the largest texture (4096 pixels a side)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = files.path("large.img");
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the loads read them. The path is the same for every case and its ending says
        // nothing about the format, so the content has to.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        for (bool streaming : {false, true}) {
            znTexture texture;
            // A good texture is loaded first so that there is something to keep or drop when the
            // second load is refused.
            ASSERT_EQ(texture.loadTexture(screen.renderer, image, 1), 0);
            SDL_Texture* before = texture.texture;
            tgtest::LogCapture log;
            const char* origin = streaming ? "znTexture::loadStreamingTexture" : "znTexture::loadTexture";
            EXPECT_EQ(streaming ? texture.loadStreamingTexture(screen.renderer, path, 0) : texture.loadTexture(screen.renderer, path, 0), 6);
            // The whole log is compared, so an additional message, for instance from a decoder,
            // would fail the case too.
            EXPECT_EQ(log.dump(), "!E! " + std::string(origin) + ": Picture refused, " + c.reason + ": " + path + "\n");
            EXPECT_EQ(texture.texture, streaming ? before : nullptr);
        }
    }
    // The largest that fits is decoded as usual.
    ASSERT_TRUE(mediatest::writePng(files.path("wide.png"), 4096, 1));
    // 4096 is the limit itself, so the refusal must begin above it and not at it.
    znTexture wide;
    EXPECT_EQ(wide.loadTexture(screen.renderer, files.path("wide.png"), 0), 0);
}

// A texture is made again from the file's bytes it was loaded from, even
// when the file is gone by then; copies follow it to the new texture.
TEST_F(TextureTest, RemakeAllMakesEachTextureAgainAndCopiesFollow) {
    znTexture still, streamed;
    ASSERT_EQ(still.loadTexture(screen.renderer, image, 1), 0);
    ASSERT_EQ(streamed.loadStreamingTexture(screen.renderer, image, 0), 0);
    znSprite copy;
    // Assigns only the texture part of the sprite, so following the original has to work through
    // znTexture's own copying.
    static_cast<znTexture&>(copy) = still;
    // A value other than the default 255, to show that remaking carries the alpha setting over to
    // the new texture.
    SDL_SetTextureAlphaMod(still.texture, 77);
    std::remove(image.c_str());
    // The old pointers are kept only to compare addresses; after the remake they must not be
    // passed to SDL.
    SDL_Texture* oldStill = still.texture;
    SDL_Texture* oldStreamed = streamed.texture;
    // The call takes no list of textures, so the count may include others alive in the process;
    // two is the least it can be.
    EXPECT_GE(znTexture::remakeAll(screen.renderer), 2u);
    EXPECT_NE(still.texture, oldStill);
    EXPECT_NE(streamed.texture, oldStreamed);
    EXPECT_EQ(copy.texture, still.texture);
    EXPECT_EQ(copy.owned, 0);
    EXPECT_EQ(still.owned, 1);
    Uint8 alpha = 0;
    SDL_GetTextureAlphaMod(still.texture, &alpha);
    EXPECT_EQ(alpha, 77);
    // Back to full alpha, because drawing at 77 would change the pixels and the pattern could not
    // match.
    SDL_SetTextureAlphaMod(still.texture, 255);
    expectPattern(screen.drawAndRead(still.texture, 6, 5), 6, 5);
    expectPattern(screen.drawAndRead(streamed.texture, 6, 5), 6, 5);
}
