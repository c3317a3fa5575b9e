#include "engine/media/znFont.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/media/RenderScale.h"

znFont::~znFont() { closeFont(); }

znFont::znFont(const znFont& other) { copySettings(other); }

znFont& znFont::operator=(const znFont& other) {
    if (this != &other) {
        closeFont();
        copySettings(other);
    }
    return *this;
}

znFont::znFont(znFont&& other) noexcept : font(other.font), openedScale(other.openedScale) {
    copySettings(other);
    other.font = nullptr;
}

znFont& znFont::operator=(znFont&& other) noexcept {
    if (this != &other) {
        closeFont();
        copySettings(other);
        font = other.font;
        openedScale = other.openedScale;
        other.font = nullptr;
    }
    return *this;
}

void znFont::copySettings(const znFont& other) {
    fileName = other.fileName;
    pointSize = other.pointSize;
    quality = other.quality;
    fontColor = other.fontColor;
    boxColor = other.boxColor;
    origin = other.origin;
}

void znFont::closeFont() {
    // Once the TrueType engine is stopped it has freed the face already;
    // closing it then would touch freed memory.
    if (font && TTF_WasInit()) TTF_CloseFont(font);
    font = nullptr;
}

void znFont::setQuality(const std::string& word) {
    if (word == "fast") {
        quality = FAST;
    } else if (word == "nice") {
        quality = NICE;
    } else if (word == "niceWithBox") {
        quality = NICE_WITH_BOX;
    } else {
        quality = FAST;
        logMessage(LOG_ERROR, "znFont::setQuality", "Invalid incoming Font Quality: %s", word.c_str());
    }
}

ReturnCode znFont::loadFont() {
    if (font) {
        logMessage(LOG_ERROR, "znFont::loadFont", "Font already loaded. Create another znFont to hold an other font.");
        return rc::FONT_ALREADY_OPEN;
    }
    // Opened at the window's pixel scale, so that text is drawn from glyphs
    // of its real size on screen.
    openedScale = RenderScale::outputScale();
    const int pixelSize = static_cast<int>(std::lround(static_cast<double>(pointSize) * openedScale));
    SDL_RWops* stream = SDL_RWFromFile(fileName.c_str(), "rb");
    if (stream) font = TTF_OpenFontRW(stream, 1, pixelSize);
    if (!font) {
        logMessage(LOG_ERROR, "znFont::loadFont", "Couldn't load font: %s", fileName.c_str());
        return rc::FILE_NOT_READ;
    }
    return rc::OK;
}
