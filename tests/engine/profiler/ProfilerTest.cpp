/*
 * Tests section timing and debug rectangle drawing by reading a software-rendered surface byte by
 * byte and by capturing log lines. Fixture tests share one pattern: SetUp creates the single
 * profiler and points it at a black surface, and TearDown destroys it so that the next test can
 * create its own. Timing tests call startMeasure, stopMeasure and then cycleEnded, which closes a
 * frame. Drawing tests either call the outline function directly or queue rectangles and let
 * draw() put them on the surface. The test outside the fixture depends on no profiler being alive
 * when it runs.
 */
#include "engine/profiler/Profiler.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Log.h"
#include "engine/media/FontManager.h"
#include "engine/media/RenderScale.h"
#include "tests/support/LogCapture.h"

namespace {

// A profiler drawing into a 64x64 surface through the software renderer.
class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws through a
        // null renderer.
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        profiler_ = Profiler::createProfiler();
        profiler_->renderer = renderer_;
        clear();
    }
    // The profiler goes first because it holds the renderer pointer. The surface goes last because
    // a software renderer draws into it without owning it.
    void TearDown() override {
        Profiler::destroyProfiler();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void clear() {
        // SDL_RenderClear ignores the blend mode; setting it here gives the draws that follow a
        // known starting state.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    // RGBA32 keeps its bytes in r, g, b, a order on either endianness. Rows are pitch bytes apart,
    // so with a pitch of 256 pixel (10, 12) starts at byte 12 * 256 + 40 = 3112.
    SDL_Color pixel(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    }
    // Copies the surface, row padding included, so the snapshot survives a later clear() and can
    // be compared as a whole.
    std::vector<uint8_t> pixels() const {
        const auto* p = static_cast<const uint8_t*>(surface_->pixels);
        return std::vector<uint8_t>(p, p + surface_->pitch * surface_->h);
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Borrowed: the instance lives from createProfiler() to destroyProfiler().
    Profiler* profiler_ = nullptr;
};

TEST_F(ProfilerTest, MeasuringOffDoesNothing) {
    tgtest::LogCapture capture;
    profiler_->measuringOn = 0;
    // The frame line is switched on so that its absence below can only come from measuringOn being
    // 0.
    profiler_->logCycleText = 1;
    EXPECT_EQ(profiler_->startMeasure("Draw"), nullptr);
    EXPECT_EQ(profiler_->stopMeasure("Draw"), "");
    profiler_->cycleEnded();
    EXPECT_TRUE(profiler_->measurements.empty());
    EXPECT_EQ(capture.count("Profiler::cycleEnded"), 0) << capture.dump();
}

TEST_F(ProfilerTest, TimesASectionAndLogsTheFrameLine) {
    tgtest::LogCapture capture;
    profiler_->logCycleText = 1;
    // Stopping an unknown section yields an empty text and adds nothing to the frame line checked
    // below.
    EXPECT_EQ(profiler_->stopMeasure("never started"), "");
    ASSERT_NE(profiler_->startMeasure("Draw"), nullptr);
    const std::string text = profiler_->stopMeasure("Draw");
    // The text carries a space at both ends and exactly four decimals, as in " Draw: 0.0123 ".
    EXPECT_TRUE(std::regex_match(text, std::regex(R"( Draw: \d+\.\d{4} )"))) << text;
    profiler_->cycleEnded();
    ASSERT_EQ(capture.count("Profiler::cycleEnded"), 1) << capture.dump();
    EXPECT_TRUE(capture.contains("!T! Profiler::cycleEnded: " + text + " Whole Cycle Ticks: ")) << capture.dump();
    // The text collected for the frame is emptied once logged, so the next frame starts without
    // it.
    EXPECT_TRUE(profiler_->cycleText.empty());

    // With the line switched off (as the main loop does) nothing is logged.
    profiler_->logCycleText = 0;
    profiler_->startMeasure("Draw");
    profiler_->stopMeasure("Draw");
    profiler_->cycleEnded();
    EXPECT_EQ(capture.count("Profiler::cycleEnded"), 1);
}

// "once" is measured before the first cycleEnded, while "every frame" is refreshed in each round
// and must survive all 26.
TEST_F(ProfilerTest, ASectionUnusedFor13FramesDisappears) {
    profiler_->startMeasure("once");
    profiler_->stopMeasure("once");
    for (int frame = 0; frame < 26; ++frame) {
        profiler_->startMeasure("every frame");
        profiler_->stopMeasure("every frame");
        profiler_->cycleEnded();
        if (frame < 12) {
            // Holds for frames 0 to 11, that is after each of the first twelve cycleEnded calls.
            // The frame in which the entry goes is not pinned down, only that it is gone by the
            // end.
            EXPECT_EQ(profiler_->measurements.count("once"), 1u) << "frame " << frame;
        }
    }
    EXPECT_EQ(profiler_->measurements.count("once"), 0u);
    EXPECT_EQ(profiler_->measurements.count("every frame"), 1u);
}

TEST_F(ProfilerTest, SingletonMessages) {
    tgtest::LogCapture capture;
    // SetUp has already created the instance, so a second call hands back the same pointer and
    // logs an error.
    EXPECT_EQ(Profiler::createProfiler(), profiler_);
    EXPECT_TRUE(capture.contains("!E! Profiler::createProfiler: Profiler already created.")) << capture.dump();
}

// Uses plain TEST because the fixture would create a profiler. Both calls have to cope with a
// missing instance by logging, and getInstance returns null.
TEST(ProfilerSingleton, ReportsUseBeforeCreationAndDoubleDestruction) {
    tgtest::LogCapture capture;
    EXPECT_EQ(Profiler::getInstance(), nullptr);
    Profiler::destroyProfiler();
    EXPECT_TRUE(capture.contains("!E! Profiler::getInstance: createProfiler() should be called before using the Profiler!"));
    EXPECT_TRUE(capture.contains("!E! Profiler::destroyProfiler: Profiler already destroyed/not yet created!"));
}

TEST_F(ProfilerTest, OutlineCornersInEitherOrderDrawTheSameRectangle) {
    const SDL_Color white{255, 255, 255, 255};
    struct Case {
        int x1, y1, x2, y2;
    };
    ASSERT_EQ(drawOutlineRectangle(renderer_, 10, 12, 40, 30, white), 0);
    const std::vector<uint8_t> reference = pixels();
    EXPECT_EQ(pixel(10, 12).r, 255);
    // The far corner is exclusive: x2 = 40 and y2 = 30 give a last pixel at (39, 29).
    EXPECT_EQ(pixel(39, 29).r, 255);
    EXPECT_EQ(pixel(20, 20).r, 0);  // an outline, not a fill
    // These are the three other ways to name the same two opposite corners. Comparing whole
    // surfaces also catches a stray pixel outside the outline.
    for (const Case c : {Case{40, 30, 10, 12}, Case{40, 12, 10, 30}, Case{10, 30, 40, 12}}) {
        clear();
        ASSERT_EQ(drawOutlineRectangle(renderer_, c.x1, c.y1, c.x2, c.y2, white), 0);
        EXPECT_EQ(pixels(), reference) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

// When x1 equals x2 or y1 equals y2 the end point is drawn too, unlike the far corner of a real
// rectangle: (20, 2) to (20, 9) includes row 9.
TEST_F(ProfilerTest, DegenerateRectanglesArePointsAndLines) {
    const SDL_Color white{255, 255, 255, 255};
    drawOutlineRectangle(renderer_, 5, 5, 5, 5, white);
    drawOutlineRectangle(renderer_, 20, 2, 20, 9, white);
    drawOutlineRectangle(renderer_, 30, 40, 50, 40, white);
    EXPECT_EQ(pixel(5, 5).r, 255);
    EXPECT_EQ(pixel(20, 9).r, 255);
    EXPECT_EQ(pixel(50, 40).r, 255);
    EXPECT_EQ(pixel(6, 6).r, 0);
}

TEST_F(ProfilerTest, DrawShowsDebugRectanglesOnlyWithHitboxesOn) {
    profiler_->displayOn = 1;
    profiler_->addDebugRectangle(4, 4, 20, 20, PROFILER_HITBOX_COLOUR, 0);
    profiler_->draw();
    EXPECT_EQ(pixel(4, 4).b, 0) << "hitboxes off: nothing drawn";
    // The list is empty after draw() even with hitboxes off, so nothing piles up or appears once
    // they are switched on.
    EXPECT_TRUE(profiler_->debugRectangles.empty());

    profiler_->showHitboxes = 1;
    profiler_->addHitboxOutline(10, 10, Hitbox{{2.5f, 3.9f}, {20.2f, 30.7f}});
    ASSERT_EQ(profiler_->debugRectangles.size(), 1u);
    const DebugRectangle& r = profiler_->debugRectangles[0];
    // The position is added and the fraction dropped: 10 + 2.5 gives 12, 10 + 3.9 gives 13, 10 +
    // 20.2 gives 30 and 10 + 30.7 gives 40.
    EXPECT_EQ(r.x1, 12);
    EXPECT_EQ(r.y1, 13);
    EXPECT_EQ(r.x2, 30);
    EXPECT_EQ(r.y2, 40);
    // Filled and half transparent over black: half the colour.
    profiler_->addDebugRectangle(45, 45, 55, 55, 0xffffffff, 128);
    // An unusual colour, so that a draw() leaving its own colour behind would show in the sum of
    // 10 checked below.
    SDL_SetRenderDrawColor(renderer_, 1, 2, 3, 4);
    profiler_->draw();
    EXPECT_EQ(pixel(12, 13).b, 255);
    EXPECT_EQ(pixel(12, 13).r, 0);
    EXPECT_EQ(pixel(20, 20).b, 0);
    // White at alpha 128 over black is 255 * 128 / 255 = 128; the tolerance allows for rounding in
    // the blend.
    EXPECT_NEAR(pixel(50, 50).r, 128, 2);
    EXPECT_TRUE(profiler_->debugRectangles.empty());
    uint8_t r8, g8, b8, a8;
    SDL_GetRenderDrawColor(renderer_, &r8, &g8, &b8, &a8);
    EXPECT_EQ(r8 + g8 + b8 + a8, 1 + 2 + 3 + 4) << "the draw colour is restored";
}

// Section timings are laid out in logical pixels: text rendered at the
// output scale has as many more pixels on both axes, and both are divided
// back.
TEST_F(ProfilerTest, SectionTextsKeepTheirLogicalSizeAtTheOutputScale) {
    ASSERT_EQ(TTF_Init(), 0);
    FontManager* fonts = FontManager::createManager();
    ASSERT_EQ(fonts->setRenderer(renderer_), 0);
    profiler_->displayOn = 1;
    profiler_->logCycleText = 0;
    int sizes[2][2] = {};
    for (int i = 0; i < 2; ++i) {
        RenderScale::setOutputScale(i == 0 ? 1.0f : 2.0f);
        // The font is closed and loaded again after the scale changes, so each round renders with
        // a font opened at its own scale.
        fonts->systemFont.closeFont();
        fonts->systemFont.fileName = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        fonts->systemFont.pointSize = 12;
        fonts->systemFont.quality = znFont::NICE;
        ASSERT_EQ(fonts->systemFont.loadFont(), 0);
        profiler_->startMeasure("Draw");
        profiler_->stopMeasure("Draw");  // the first frame renders its text
        const ProfilerText* text = profiler_->measurements.at("Draw").text;
        ASSERT_NE(text, nullptr);
        sizes[i][0] = text->width;
        sizes[i][1] = text->height;
    }
    // The output scale is static state shared with other tests, so it is put back to 1.
    RenderScale::setOutputScale(1.0f);
    // A minimum width keeps two empty texts from passing the comparison. Without the division the
    // second width would be about twice the first, far beyond the tolerance of 3.
    EXPECT_GT(sizes[0][0], 20);
    EXPECT_NEAR(sizes[1][0], sizes[0][0], 3);
    EXPECT_NEAR(sizes[1][1], sizes[0][1], 2);
    // The measurements, which point to rendered texts, are dropped while the font manager and
    // SDL_ttf are still up.
    profiler_->measurements.clear();
    FontManager::destroyManager();
    TTF_Quit();
}

// Relies on showHitboxes being off in a new profiler, since SetUp does not set it.
TEST_F(ProfilerTest, HitboxOutlinesAreCollectedOnlyWhenShown) {
    profiler_->addHitboxOutline(0, 0, Hitbox{{0, 0}, {5, 5}});
    EXPECT_TRUE(profiler_->debugRectangles.empty());
}

}  // namespace
