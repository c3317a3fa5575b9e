#pragma once
// The panel live reload (`--watch`) shows over the window while the data has
// problems: a header, then one "FILE:LINE: message" line per problem, each
// cut to the panel's width, and the count of those that did not fit. Drawn
// over the scenes by the frame composer.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/mainloop/FrameComposer.h"
#include "engine/media/znFont.h"

class ProblemPanel : public FrameOverlay {
public:
    ProblemPanel() = default;
    ProblemPanel(const ProblemPanel&) = delete;
    ProblemPanel& operator=(const ProblemPanel&) = delete;
    ~ProblemPanel() override;

    // Replaces what the panel says and shows it.
    void show(const std::string& header, const std::vector<std::string>& problems);
    void hide();
    bool shown() const { return shown_; }

    // The TrueType file the panel writes with. The first one that opens
    // stays (its bytes are kept): the data may change under it later.
    void useFont(const std::string& fontFile);
    bool hasFont() const { return font_.isOpen(); }

    void draw(SDL_Renderer* renderer, int logicalWidth, int logicalHeight) override;
    // Its lines are rendered again when next drawn.
    void picturesLost() override { laidOut_ = false; }

    // What the panel showed when it was last drawn: the texts of its lines
    // and where it lies (logical pixels).
    const std::vector<std::string>& lines() const { return lines_; }
    const SDL_Rect& area() const { return area_; }

    // The longest start of `text` (whole UTF-8 characters) that, followed
    // by "...", is at most `width` pixels wide in `font`; `text` itself when
    // it fits.
    static std::string cutToWidth(TTF_Font* font, const std::string& text, int width);

private:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;   // logical pixels
        int height = 0;
        SDL_Color color{};
    };
    // The font at the size that suits the screen's height, opened when
    // needed; false without one.
    bool fontFor(int logicalHeight);
    void layOut(SDL_Renderer* renderer, int logicalWidth, int logicalHeight);
    void releaseLines();

    std::string header_;
    std::vector<std::string> problems_;
    bool shown_ = false;
    bool laidOut_ = false;
    int laidWidth_ = 0;
    int laidHeight_ = 0;
    SDL_Renderer* laidRenderer_ = nullptr;
    std::string fontFile_;
    znFont font_;
    std::vector<Line> textures_;
    std::vector<std::string> lines_;
    SDL_Rect area_{0, 0, 0, 0};
    int padding_ = 0;
};
