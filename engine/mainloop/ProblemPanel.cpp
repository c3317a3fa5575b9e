/*
 * Draws a box of text lines over the frame and lays it out lazily. Showing new text, naming a font
 * or losing the pictures only clears laidOut_; the next draw then measures, cuts and renders the
 * lines, as it also does when the logical size or the renderer differs. Layout settles the font
 * first, because line height, row count and cutting width follow from it. lines_ and textures_ are
 * filled in step, one entry per row, and area_ and padding_ carry the result to later draws.
 */
#include "engine/mainloop/ProblemPanel.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/media/RenderScale.h"

namespace {

constexpr SDL_Color kBackground{16, 16, 20, 232};
constexpr SDL_Color kEdge{210, 48, 48, 255};
constexpr SDL_Color kHeader{255, 204, 92, 255};
constexpr SDL_Color kText{238, 238, 238, 255};
constexpr int kMargin = 8;  // logical pixels around the panel
constexpr int kEdgeWidth = 4;

// Text that cannot be measured counts as 0 wide, so cutToWidth returns it uncut.
int textWidth(TTF_Font* font, const std::string& text) {
    int width = 0;
    int height = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return 0;
    return width;
}

}  // namespace

ProblemPanel::~ProblemPanel() { releaseLines(); }

// The old textures and lines stay until the next draw, so lines() and area() still describe what
// was last drawn.
void ProblemPanel::show(const std::string& header, const std::vector<std::string>& problems) {
    header_ = header;
    problems_ = problems;
    shown_ = true;
    laidOut_ = false;
}

// Clears the layout's results at once instead of at the next draw; the open font is kept for the
// next show.
void ProblemPanel::hide() {
    shown_ = false;
    problems_.clear();
    laidOut_ = false;
    releaseLines();
    lines_.clear();
    area_ = SDL_Rect{0, 0, 0, 0};
}

// Until a font is open, a later call replaces the name, including one that fontFor cleared after a
// failed load.
void ProblemPanel::useFont(const std::string& fontFile) {
    if (font_.isOpen() || fontFile.empty()) return;
    fontFile_ = fontFile;
    laidOut_ = false;
}

// A height of 720 gives 18 points and 1080 gives 27; 240 would give 6 and is raised to 10.
bool ProblemPanel::fontFor(int logicalHeight) {
    // About 40 lines to the screen's height, within what stays readable.
    const int size = std::clamp(static_cast<int>(std::lround(logicalHeight / 40.0)), 10, 28);
    if (font_.isOpen() && font_.pointSize == size) return true;
    if (fontFile_.empty()) return font_.isOpen();
    // Loaded into a local first, so a failed load leaves the font already open in place.
    znFont font;
    font.fileName = fontFile_;
    font.pointSize = size;
    font.quality = znFont::NICE;
    if (font.loadFont() != 0) {
        // The text goes; the panel still shows that something is wrong.
        logMessage(LOG_WARNING, "ProblemPanel::fontFor", "The problem panel has no font: %s", fontFile_.c_str());
        // Forgetting the name keeps each later layout from trying and logging again; a font open
        // at another size still serves.
        fontFile_.clear();
        return font_.isOpen();
    }
    font_ = std::move(font);
    return true;
}

std::string ProblemPanel::cutToWidth(TTF_Font* font, const std::string& text, int width) {
    if (!font || textWidth(font, text) <= width) return text;
    // Byte length of the first 1, 2, ... characters.
    std::vector<size_t> ends;
    // Bytes of the form 10xxxxxx continue a character, so an "a" followed by a two-byte letter
    // gives the ends 1 and 3.
    for (size_t i = 0; i < text.size();) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ends.push_back(i);
    }
    // The most characters that fit, found by halves.
    size_t low = 0;
    size_t high = ends.size();
    while (low < high) {
        // Rounding up keeps middle above low; with low 0 and high 1, rounding down would give 0
        // and the loop could run forever.
        const size_t middle = (low + high + 1) / 2;
        if (textWidth(font, text.substr(0, ends[middle - 1]) + "...") <= width)
            low = middle;
        else
            high = middle - 1;
    }
    // When not even one character fits, the result is "..." alone, which may itself be wider than
    // asked.
    return text.substr(0, low > 0 ? ends[low - 1] : 0) + "...";
}

void ProblemPanel::releaseLines() {
    for (Line& line : textures_)
        if (line.texture) SDL_DestroyTexture(line.texture);
    textures_.clear();
}

void ProblemPanel::layOut(SDL_Renderer* renderer, int logicalWidth, int logicalHeight) {
    releaseLines();
    lines_.clear();
    laidOut_ = true;
    laidWidth_ = logicalWidth;
    laidHeight_ = logicalHeight;
    laidRenderer_ = renderer;
    const bool text = fontFor(logicalHeight);
    // The font measures in pixels enlarged by openedScale; dividing by it gives logical pixels.
    const float scale = text ? font_.openedScale : 1.0f;
    const int lineHeight = text ? std::max(1, static_cast<int>(std::ceil(TTF_FontLineSkip(font_.font) / scale)))
                                : std::max(10, logicalHeight / 40);
    padding_ = std::max(3, lineHeight / 3);
    const int width = std::max(0, logicalWidth - 2 * kMargin);
    // Down to half of the screen at most, and always room for the header and one
    // line below it.
    const int rows = std::max(2, (logicalHeight / 2 - kMargin - 2 * padding_) / lineHeight);

    const size_t count = problems_.size();
    lines_.push_back(header_);
    // At least two rows keep the subtraction from wrapping. With 18 rows, 17 problems all fit
    // under the header; of 20, 16 are listed and "... and 4 more" takes the last row.
    const size_t listed = count + 1 <= static_cast<size_t>(rows) ? count : static_cast<size_t>(rows) - 2;
    for (size_t i = 0; i < listed; ++i) lines_.push_back(problems_[i]);
    if (listed < count) lines_.push_back("... and " + std::to_string(count - listed) + " more");

    // Back in the font's enlarged pixels, which is what cutToWidth compares against.
    const int textRoom = static_cast<int>((width - 2 * padding_ - kEdgeWidth) * scale);
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line line;
        line.color = i == 0 ? kHeader : kText;
        if (text) {
            lines_[i] = cutToWidth(font_.font, lines_[i], textRoom);
            if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font_.font, lines_[i].c_str(), line.color)) {
                line.texture = SDL_CreateTextureFromSurface(renderer, surface);
                line.width = static_cast<int>(std::lround(surface->w / scale));
                line.height = static_cast<int>(std::lround(surface->h / scale));
                SDL_FreeSurface(surface);
            }
        }
        // Added even without a texture, so the lines below keep their rows.
        textures_.push_back(line);
    }
    area_ = SDL_Rect{kMargin, kMargin, width, 2 * padding_ + static_cast<int>(lines_.size()) * lineHeight};
}

void ProblemPanel::draw(SDL_Renderer* renderer, int logicalWidth, int logicalHeight) {
    if (!shown_ || !renderer) return;
    // A texture can only be drawn by the renderer that made it, so a new renderer forces a new
    // layout.
    if (!laidOut_ || laidWidth_ != logicalWidth || laidHeight_ != logicalHeight || laidRenderer_ != renderer)
        layOut(renderer, logicalWidth, logicalHeight);
    // The renderer's colour is the one frames are cleared with.
    uint8_t r = 0, g = 0, b = 0, a = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(renderer, &blend);
    // Without blending, the background's alpha of 232 would have no effect and the scenes would
    // not show through.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    SDL_RenderFillRect(renderer, &area_);
    const SDL_Rect edge{area_.x, area_.y, kEdgeWidth, area_.h};
    SDL_SetRenderDrawColor(renderer, kEdge.r, kEdge.g, kEdge.b, kEdge.a);
    SDL_RenderFillRect(renderer, &edge);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_SetRenderDrawBlendMode(renderer, blend);

    // Undoes the sum made for area_: 18 lines in a height of 336 with padding 6 give (336 - 12) /
    // 18 = 18.
    const int lineHeight = lines_.empty() ? 0 : (area_.h - 2 * padding_) / static_cast<int>(lines_.size());
    int y = area_.y + padding_;
    for (const Line& line : textures_) {
        if (line.texture) {
            const SDL_Rect to{area_.x + kEdgeWidth + padding_, y, line.width, line.height};
            SDL_RenderCopy(renderer, line.texture, nullptr, &to);
        }
        y += lineHeight;
    }
}
