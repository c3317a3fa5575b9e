#pragma once
// One TrueType face at one size, with its colours and rendering quality.
// The face is opened lazily, on first use.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/DataPlace.h"
#include "engine/core/ReturnCode.h"

class znFont {
public:
    enum Quality : uint8_t { FAST = 0, NICE = 1, NICE_WITH_BOX = 2, INVALID = 3 };

    znFont() = default;
    ~znFont();
    // Copies carry every setting but never the open face: each face is
    // closed exactly once, and a copy opens its own when first used.
    znFont(const znFont& other);
    znFont& operator=(const znFont& other);
    znFont(znFont&& other) noexcept;
    znFont& operator=(znFont&& other) noexcept;

    // "fast", "nice" or "niceWithBox"; anything else logs and gives fast.
    void setQuality(const std::string& word);
    // 0, 22 when a face is already open, 8 when the file cannot be opened.
    ReturnCode loadFont();
    void closeFont();
    bool isOpen() const { return font != nullptr; }

    TTF_Font* font = nullptr;
    // Output scale the open face was made for (its size is pointSize times
    // this); text rendered with it has as many pixels per logical pixel.
    float openedScale = 1.0f;
    std::string fileName;
    int32_t pointSize = 10;
    uint8_t quality = INVALID;
    SDL_Color fontColor{0, 0, 0, 255};
    SDL_Color boxColor{255, 0, 0, 255};
    // Where the font was defined; opening its file happens on first use.
    std::shared_ptr<const DataPlace> origin;

private:
    void copySettings(const znFont& other);

    // The file's bytes the open face reads its glyphs from.
    std::shared_ptr<const std::string> fileBytes_;
};
