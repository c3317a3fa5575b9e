#include "engine/media/RenderScale.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/FontManager.h"
#include "tests/engine/media/MediaTestSupport.h"

namespace {

// Restores 100 % after each test; the scale is process-wide.
class RenderScaleTest : public ::testing::Test {
protected:
    void TearDown() override { RenderScale::setOutputScale(1.0f); }
};

SDL_Texture* makeTarget(SDL_Renderer* renderer, int w, int h, uint32_t format = SDL_PIXELFORMAT_RGBA8888) {
    return SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
}

std::vector<SDL_Color> readTarget(SDL_Renderer* renderer, int w, int h) {
    std::vector<SDL_Color> pixels(static_cast<size_t>(w) * h);
    SDL_Rect all{0, 0, w, h};
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);  // reading is in target pixels
    SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    return pixels;
}

// Edge sharpness of a light-on-dark picture: the mean of the steepest 3 % of
// brightness steps between neighbouring pixels. A stretched picture spreads
// each edge over more pixels and loses steepness; one drawn at its size
// keeps it.
double edgeSharpness(const std::vector<SDL_Color>& pixels, int w, int h) {
    std::vector<int> steps;
    auto at = [&](int x, int y) { return static_cast<int>(pixels[static_cast<size_t>(y) * w + x].g); };
    for (int y = 0; y + 1 < h; ++y) {
        for (int x = 0; x + 1 < w; ++x) {
            steps.push_back(std::abs(at(x + 1, y) - at(x, y)));
            steps.push_back(std::abs(at(x, y + 1) - at(x, y)));
        }
    }
    std::sort(steps.rbegin(), steps.rend());
    const size_t top = std::max<size_t>(1, steps.size() * 3 / 100);
    double sum = 0;
    for (size_t i = 0; i < top; ++i) sum += steps[i];
    return sum / static_cast<double>(top);
}

}  // namespace

TEST_F(RenderScaleTest, OnlyScalesAboveOneAreKept) {
    const struct {
        float given;
        float kept;
    } cases[] = {{1.5f, 1.5f}, {2.0f, 2.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}, {-2.0f, 1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        RenderScale::setOutputScale(c.given);
        EXPECT_EQ(RenderScale::outputScale(), c.kept) << c.given;
    }
    RenderScale::setOutputScale(1.5f);
    EXPECT_EQ(RenderScale::scaledSide(960), 1440);
    EXPECT_EQ(RenderScale::scaledSide(541), 812);  // 811.5 rounds up
}

// Logical rectangles drawn into a marked target land on the scaled pixels,
// also after a detour through another target (which resets SDL's scale) and
// back to the target as SDL reports it -- for a format the renderer lacks,
// that is the texture SDL draws through behind the marked one.
TEST_F(RenderScaleTest, MarkedTargetsDrawLogicalRectanglesAtTheOutputScale) {
    for (const uint32_t format : {SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_ARGB2101010})
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        RenderScale::setOutputScale(scale);
        mediatest::SoftwareRenderer screen(8, 8);
        const int w = RenderScale::scaledSide(40), h = RenderScale::scaledSide(30);
        SDL_Texture* target = makeTarget(screen.renderer, w, h, format);
        SDL_Texture* other = makeTarget(screen.renderer, 8, 8);
        ASSERT_NE(target, nullptr);
        RenderScale::markScaledTarget(screen.renderer, target);

        ASSERT_EQ(RenderScale::selectRenderTarget(screen.renderer, target), 0);
        SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
        SDL_RenderClear(screen.renderer);
        SDL_SetRenderDrawColor(screen.renderer, 255, 255, 255, 255);
        const SDL_Rect first{10, 10, 8, 6};
        SDL_RenderFillRect(screen.renderer, &first);
        SDL_Texture* reported = SDL_GetRenderTarget(screen.renderer);
        RenderScale::selectRenderTarget(screen.renderer, other);
        RenderScale::selectRenderTarget(screen.renderer, reported);
        const SDL_Rect second{20, 4, 4, 4};
        SDL_RenderFillRect(screen.renderer, &second);

        const std::vector<SDL_Color> pixels = readTarget(screen.renderer, w, h);
        auto white = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x].r == 255; };
        int count = 0;
        for (const SDL_Color& p : pixels) count += p.r == 255 ? 1 : 0;
        const auto side = [scale](int logical) { return static_cast<int>(std::lround(logical * scale)); };
        EXPECT_EQ(count, side(8) * side(6) + side(4) * side(4));
        EXPECT_TRUE(white(side(10), side(10)));
        EXPECT_FALSE(white(side(10) - 1, side(10)));
        EXPECT_TRUE(white(side(18) - 1, side(16) - 1));
        EXPECT_FALSE(white(side(18), side(16) - 1));
        EXPECT_TRUE(white(side(20), side(4)));

        // An unmarked target is drawn in its own pixels.
        RenderScale::selectRenderTarget(screen.renderer, other);
        float sx = 0, sy = 0;
        SDL_RenderGetScale(screen.renderer, &sx, &sy);
        EXPECT_EQ(sx, 1.0f);
        SDL_DestroyTexture(other);
        SDL_DestroyTexture(target);
    }
}

// Text at 150 %: the face is opened 1.5 times larger, the sprite says how
// many pixels it has per logical pixel, its logical size matches the text
// at 100 %, and drawn into its logical rectangle it is as sharp as text at
// 100 % -- unlike the 100 % text stretched to the same rectangle.
TEST_F(RenderScaleTest, TextAtTheOutputScaleKeepsItsLogicalSizeAndItsSharpEdges) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        mediatest::SoftwareRenderer screen(8, 8);
        FontManager* fonts = FontManager::createManager();
        fonts->setRenderer(screen.renderer);
        znFont prototype;
        prototype.fileName = std::string(std::getenv("TG_TEST_DATA")) + "/../../resources/fonts/OpenSans-Semibold.ttf";
        prototype.pointSize = 22;
        prototype.quality = znFont::NICE;
        prototype.fontColor = SDL_Color{255, 255, 255, 255};
        const std::string text = "Tavik Molvár – Pelodin";

        znFont atOne = prototype;
        std::unique_ptr<znSprite> plain(fonts->renderTextToSprite(text, &atOne));
        RenderScale::setOutputScale(1.5f);
        znFont atScale = prototype;
        std::unique_ptr<znSprite> scaled(fonts->renderTextToSprite(text, &atScale));
        ASSERT_NE(plain->texture, nullptr);
        ASSERT_NE(scaled->texture, nullptr);
        EXPECT_EQ(plain->density, 1.0f);
        EXPECT_EQ(scaled->density, 1.5f);
        const int logicalW = plain->srcRect.w, logicalH = plain->srcRect.h;
        EXPECT_NEAR(scaled->srcRect.w / scaled->density, logicalW, 2.0);
        EXPECT_NEAR(scaled->srcRect.h / scaled->density, logicalH, 2.0);

        const int w = RenderScale::scaledSide(logicalW), h = RenderScale::scaledSide(logicalH);
        SDL_Texture* target = makeTarget(screen.renderer, w, h);
        RenderScale::markScaledTarget(screen.renderer, target);
        SDL_SetTextureScaleMode(plain->texture, SDL_ScaleModeLinear);
        SDL_SetTextureScaleMode(scaled->texture, SDL_ScaleModeLinear);
        auto drawn = [&](const znSprite& sprite) {
            RenderScale::selectRenderTarget(screen.renderer, target);
            SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
            SDL_RenderClear(screen.renderer);
            const SDL_Rect logical{0, 0, logicalW, logicalH};
            SDL_RenderCopy(screen.renderer, sprite.texture, &sprite.srcRect, &logical);
            return readTarget(screen.renderer, w, h);
        };
        const double sharp = edgeSharpness(drawn(*scaled), w, h);
        const double stretched = edgeSharpness(drawn(*plain), w, h);
        std::printf("edge sharpness: at the output scale %.1f, stretched %.1f\n", sharp, stretched);
        EXPECT_GT(sharp, stretched * 1.2);
        SDL_DestroyTexture(target);
        FontManager::destroyManager();
    }
    TTF_Quit();
}

// Wrapped text breaks at the same logical width at any scale: the line
// width is given in logical pixels, and the face is larger by the scale.
TEST_F(RenderScaleTest, WrappedTextBreaksAtTheSameLogicalWidthAtTheOutputScale) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        mediatest::SoftwareRenderer screen(8, 8);
        FontManager* fonts = FontManager::createManager();
        fonts->setRenderer(screen.renderer);
        fonts->wrapWidth = 120;
        znFont prototype;
        prototype.fileName = mediatest::systemTtf();
        prototype.pointSize = 14;
        prototype.quality = znFont::NICE;
        const std::string text = "one two three four five six seven eight nine ten";
        znFont atOne = prototype;
        std::unique_ptr<znSprite> plain(fonts->renderTextToSprite(text, &atOne));
        RenderScale::setOutputScale(2.0f);
        znFont atScale = prototype;
        std::unique_ptr<znSprite> scaled(fonts->renderTextToSprite(text, &atScale));
        ASSERT_NE(plain->texture, nullptr);
        ASSERT_NE(scaled->texture, nullptr);
        EXPECT_LE(plain->srcRect.w, 120);
        EXPECT_LE(scaled->srcRect.w / scaled->density, 120.0f);
        // As many lines: the same logical height, within a pixel or two.
        EXPECT_NEAR(scaled->srcRect.h / scaled->density, plain->srcRect.h, 2.0);
        FontManager::destroyManager();
    }
    TTF_Quit();
}
