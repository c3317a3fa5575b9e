#pragma once
// One TrueType face at one size, with its colours and rendering quality.
// The face is opened lazily, on first use.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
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

    // From now on, faces opened from a font file's bytes stay open for the
    // rest of the run, shared by every font of the same file and pixel size,
    // up to `most` faces (the rest open and close their own as before; 0,
    // the start, keeps none). For programs that load the same fonts over and
    // over (the fuzz targets): a kept face also keeps the glyphs it drew.
    // The TrueType engine must stay up for the rest of the run.
    static void keepFaces(size_t most);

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
    // The face is a kept one, which this font must not close.
    bool keptFace_ = false;
};
