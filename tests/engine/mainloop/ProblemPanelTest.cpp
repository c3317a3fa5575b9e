// The problem panel of live reload, drawn by the software renderer into a
// surface of the screen's size.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/mainloop/ProblemPanel.h"

namespace {

// TG_TEST_DATA must be set before these tests run, because a std::string cannot be built from the
// null that getenv returns for an unset variable.
std::string fontFile() { return std::string(std::getenv("TG_TEST_DATA")) + "/../../resources/fonts/DejaVuSans.ttf"; }

// Gives each test a software renderer that paints straight into surface_, so what the panel drew
// can be read back from memory without a window.
class ProblemPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 160, 0, 255);  // the scenes' picture
        SDL_RenderClear(renderer_);
    }
    void TearDown() override {
        // The panel goes first, so that whatever it holds from the renderer or from SDL_ttf is
        // released while both still exist.
        panel_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    SDL_Color pixel(int x, int y) const {
        // The pitch counts bytes and may exceed four times the width, so the row is found in bytes
        // and only then indexed in 4-byte pixels: pixel (3, 2) starts at byte 2 * pitch + 12.
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
        SDL_Color c{};
        SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // Pixels of the panel's area that are light (text).
    int lightPixels() const {
        int n = 0;
        const SDL_Rect& a = panel_->area();
        // Red and green must both pass 150, which leaves out the red edge (its green is low) and
        // the cleared picture (its red is 0).
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x)
                if (pixel(x, y).r > 150 && pixel(x, y).g > 150) ++n;
        return n;
    }

    static constexpr int kWidth = 640, kHeight = 360;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Built together with the fixture, which is before SetUp runs, so the constructor has neither
    // SDL_ttf nor a renderer to work with.
    std::unique_ptr<ProblemPanel> panel_ = std::make_unique<ProblemPanel>();
};

TEST_F(ProblemPanelTest, ListsTheProblemsInABoxOverThePicture) {
    panel_->useFont(fontFile());
    panel_->show("2 problems in the data; the last good data stays on screen:",
                 {"resources/launcher/menu_hun.scene:12: [game1] objectName: Couldn't find object named: menuButon",
                  "resources/launcher/launcher.objects:40: [labelGame1] text: invalid UTF-8"});
    panel_->draw(renderer_, kWidth, kHeight);
    ASSERT_TRUE(panel_->hasFont());
    EXPECT_EQ(panel_->lines(),
              (std::vector<std::string>{"2 problems in the data; the last good data stays on screen:",
                                        "resources/launcher/menu_hun.scene:12: [game1] objectName: Couldn't find object named: menuButon",
                                        "resources/launcher/launcher.objects:40: [labelGame1] text: invalid UTF-8"}));
    const SDL_Rect a = panel_->area();
    // The box must be wider than 576 of the 640 pixels, taller than 30 (ten for each of the three
    // lines) and end above row 180.
    EXPECT_GT(a.w, kWidth * 9 / 10);
    EXPECT_GT(a.h, 3 * 10);
    EXPECT_LT(a.y + a.h, kHeight / 2);
    // A dark box with a red edge on the left, text inside it, and the
    // picture below it untouched.
    const SDL_Color box = pixel(a.x + a.w - 2, a.y + a.h - 2);
    // A sum below 90 means under 30 per channel on average; the picture's green of 160 would
    // already fail it alone.
    EXPECT_LT(box.r + box.g + box.b, 90) << int(box.r) << " " << int(box.g) << " " << int(box.b);
    const SDL_Color edge = pixel(a.x + 1, a.y + a.h / 2);
    EXPECT_GT(edge.r, 180);
    EXPECT_LT(edge.g, 80);
    EXPECT_GT(lightPixels(), 300);
    // Four pixels under the box the colour must still be the one SetUp cleared to, green 160 and
    // red 0.
    const SDL_Color below = pixel(kWidth / 2, a.y + a.h + 4);
    EXPECT_EQ(below.g, 160);
    EXPECT_EQ(below.r, 0);
}

TEST_F(ProblemPanelTest, LongLinesAreCutAndWhatDoesNotFitIsCounted) {
    panel_->useFont(fontFile());
    std::vector<std::string> problems;
    for (int i = 0; i < 40; ++i)
        problems.push_back("resources/launcher/menu.scene:" + std::to_string(i + 1) + ": [title] text: " + std::string(300, 'x'));
    panel_->show("40 problems in the data; the last good data stays on screen:", problems);
    panel_->draw(renderer_, kWidth, kHeight);
    const std::vector<std::string>& lines = panel_->lines();
    // At least the heading, two problems and the closing count; the checks on lines[1] and back()
    // below rely on it.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_LT(lines.size(), 40u);
    EXPECT_EQ(lines.front(), "40 problems in the data; the last good data stays on screen:");
    // Two of the lines are not problems, the heading and this count: with 10 lines, 8 problems are
    // shown and the text ends in "32 more".
    EXPECT_EQ(lines.back(), "... and " + std::to_string(40 - (lines.size() - 2)) + " more");
    // These 34 characters reach just past the bracket that opens [title], so the file and line
    // number survive when the end is cut off.
    EXPECT_EQ(lines[1].substr(0, 34), "resources/launcher/menu.scene:1: [");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), "...");
    // Half of 360 is 180; one more pixel is allowed for rounding.
    EXPECT_LE(panel_->area().y + panel_->area().h, kHeight / 2 + 1) << "at most half the screen";
}

TEST_F(ProblemPanelTest, CuttingKeepsWholeCharacters) {
    TTF_Font* font = TTF_OpenFont(fontFile().c_str(), 14);
    ASSERT_NE(font, nullptr);
    const std::string text = "Kilépés – őrült ünnepély árvíztűrő tükörfúrógép";
    EXPECT_EQ(ProblemPanel::cutToWidth(font, text, 10000), text) << "what fits stays whole";
    int fullWidth = 0, height = 0;
    TTF_SizeUTF8(font, text.c_str(), &fullWidth, &height);
    // Each width here is below the full one, so a cut is always needed. Steps of 7 pixels move it
    // through a text that mixes characters of one, two and three bytes.
    for (int width = 20; width < fullWidth; width += 7) {
        const std::string cut = ProblemPanel::cutToWidth(font, text, width);
        ASSERT_EQ(cut.substr(cut.size() - 3), "...");
        const std::string kept = cut.substr(0, cut.size() - 3);
        EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
        // No character cut in half: what follows the kept part starts one.
        EXPECT_NE(static_cast<unsigned char>(text[kept.size()]) & 0xC0, 0x80) << width;
        int w = 0;
        TTF_SizeUTF8(font, cut.c_str(), &w, &height);
        EXPECT_LE(w, width);
        // One character more would not fit.
        size_t next = kept.size() + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        // Continuation bytes (top bits 10) were skipped, so this trial text holds whole characters
        // too: with "Kil" kept, next goes from 4 to 5 and takes in both bytes of the é.
        TTF_SizeUTF8(font, (text.substr(0, next) + "...").c_str(), &w, &height);
        EXPECT_GT(w, width) << width;
    }
    // A font has to be closed before TTF_Quit, which TearDown calls.
    TTF_CloseFont(font);
}

TEST_F(ProblemPanelTest, WithoutAFontTheBoxStillShows) {
    panel_->useFont("/nonexistent/font.ttf");
    panel_->show("1 problem", {"resources/a.scene:1: x"});
    panel_->draw(renderer_, kWidth, kHeight);
    EXPECT_FALSE(panel_->hasFont());
    const SDL_Rect a = panel_->area();
    ASSERT_GT(a.h, 0);
    // With no font there is no text that could lie under the middle of the box, so a single pixel
    // there is enough.
    const SDL_Color box = pixel(a.x + a.w / 2, a.y + a.h / 2);
    EXPECT_LT(box.r + box.g + box.b, 90);
    // Hiding must also empty the lines, not just stop the drawing.
    panel_->hide();
    EXPECT_FALSE(panel_->shown());
    EXPECT_TRUE(panel_->lines().empty());
}

}  // namespace
