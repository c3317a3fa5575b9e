/*
 * Keeps one shared manager that stores fonts by name and turns UTF-8 text into surfaces, textures
 * or sprites through SDL_ttf. The three renderers build on each other: a sprite is made from a
 * texture, and a texture from a surface, so a null at the lowest step travels up. A renderer must
 * be set before textures or sprites are asked for; surfaces do without one. Sprites also receive a
 * source object that can draw the same text again later, independent of the registry. The wrap
 * width is shared state that is read at the moment of each rendering.
 */
#include "engine/media/FontManager.h"

#include <SDL_ttf.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/media/RenderScale.h"

namespace {
FontManager* instance = nullptr;
}

// Pointers obtained earlier from getInstance() or getFont() dangle once an existing instance is
// replaced here.
FontManager* FontManager::createManager() {
    if (instance) {
        logMessage(LOG_WARNING, "FontManager::createManager", "FontManager was already instantinated.");
        delete instance;
        instance = nullptr;
    }
    instance = new FontManager();
    return instance;
}

FontManager* FontManager::getInstance() {
    if (!instance) logMessage(LOG_ERROR, "FontManager::getInstance", "Not yet created!");
    return instance;
}

void FontManager::destroyManager() {
    logMessage(LOG_TRACE, "FontManager::destroyManager", "Destroying...");
    if (!instance) {
        logMessage(LOG_ERROR, "FontManager::destroyManager", "Instance is NULL, but how?");
        return;
    }
    delete instance;
    instance = nullptr;
    logMessage(LOG_TRACE, "FontManager::destroyManager", "destroyed.");
}

FontManager::FontManager() { logMessage(LOG_TRACE, "FontManager::FontManager", "created."); }

FontManager::~FontManager() {
    logMessage(LOG_TRACE, "FontManager::~FontManager", "destroyed.");
    fonts.clear();
    // The system font lives outside the map, so clearing the map does not reach it.
    systemFont.closeFont();
}

// A null renderer leaves the one set before in force. The manager only borrows the pointer and
// does not destroy it.
ReturnCode FontManager::setRenderer(SDL_Renderer* renderer_) {
    if (!renderer_) {
        logMessage(LOG_ERROR, "FontManager::setRenderer", "Incoming renderer is NULL. Returning with error.");
        return rc::NO_RENDERER;
    }
    renderer = renderer_;
    return rc::OK;
}

void FontManager::addFont(const std::string& name, const znFont& font) {
    auto found = fonts.find(name);
    if (found != fonts.end()) {
        logMessage(LOG_WARNING, "FontManager::addFont", "Font already loaded: %s", name.c_str());
    } else {
        found = fonts.emplace(name, znFont()).first;
    }
    // Assigning into the existing map node keeps its address, so a pointer from an earlier
    // getFont() stays valid and now sees the new settings.
    found->second = font;
}

znFont* FontManager::getFont(const std::string& name) {
    auto found = fonts.find(name);
    if (found == fonts.end()) {
        logMessage(LOG_ERROR, "FontManager::getFont", "Font not found: %s", name.c_str());
        return nullptr;
    }
    return &found->second;
}

namespace {

// The text drawn with an open face, by the font's quality.
SDL_Surface* renderWithFace(const std::string& text, const znFont& font, uint8_t quality, int32_t wrapWidth) {
    switch (quality) {
        case znFont::NICE:
            // Only this quality wraps; the others ignore the line width. With a wrap width of 200
            // and a face opened at scale 1.5, the text breaks at 300 pixels.
            if (wrapWidth != 0) {
                // The line width is logical; the face may be larger.
                const auto pixelWidth = static_cast<double>(wrapWidth) * static_cast<double>(font.openedScale);
                return TTF_RenderUTF8_Blended_Wrapped(font.font, text.c_str(), font.fontColor,
                                                      static_cast<Uint32>(std::lround(pixelWidth)));
            }
            return TTF_RenderUTF8_Blended(font.font, text.c_str(), font.fontColor);
        case znFont::NICE_WITH_BOX:
            return TTF_RenderUTF8_Shaded(font.font, text.c_str(), font.fontColor, font.boxColor);
        default:
            return TTF_RenderUTF8_Solid(font.font, text.c_str(), font.fontColor);
    }
}

// Says nothing about a bad value, so remaking a texture does not repeat the error that
// renderTextToSDLSurface() logs.
uint8_t usableQuality(uint8_t quality) { return quality > znFont::NICE_WITH_BOX ? uint8_t{znFont::FAST} : quality; }

// A rendered text: the text, the font's settings and the line width it was
// drawn with. Making it again opens a face of its own for the moment, so
// that a font replaced or closed since changes nothing.
class RenderedTextSource : public TextureSource {
public:
    RenderedTextSource(std::string text, const znFont& font, int32_t wrapWidth)
        : text_(std::move(text)), font_(font), wrapWidth_(wrapWidth) {}
    SDL_Texture* make(SDL_Renderer* renderer) const override {
        znFont face(font_);
        // Wrapping uses the scale of the newly opened face, not the one of the first drawing, so
        // the lines keep their logical width.
        SDL_Surface* surface = face.loadFont() == rc::OK ? renderWithFace(text_, face, usableQuality(face.quality), wrapWidth_) : nullptr;
        SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
        if (surface) SDL_FreeSurface(surface);
        if (!texture)
            logMessage(LOG_ERROR, "RenderedTextSource::make", "Couldn't make text texture again: %s (%s)", text_.c_str(), SDL_GetError());
        return texture;
    }
    bool followsOutputScale() const override { return true; }

private:
    std::string text_;
    znFont font_;
    int32_t wrapWidth_;
};

}  // namespace

SDL_Surface* FontManager::renderTextToSDLSurface(const std::string& text, const znFont* font) {
    if (!font) return nullptr;
    const uint8_t quality = font->quality;
    if (quality > znFont::NICE_WITH_BOX) {
        logMessage(LOG_ERROR, "FontManager::renderTextToSDLSurface",
                   "Font Quality setting is invalid: %d. Rendering with 'FAST' quality.", quality);
    }
    // A closed font is not opened here, since the font is const; renderTextToSDLTexture() does
    // that beforehand.
    if (!font->font) return nullptr;
    return renderWithFace(text, *font, usableQuality(quality), wrapWidth);
}

SDL_Texture* FontManager::renderTextToSDLTexture(const std::string& text, znFont* font) {
    if (!renderer) {
        logMessage(LOG_ERROR, "FontManager::renderTextToSDLTexture", "Renderer is NULL.");
        return nullptr;
    }
    if (!font) return nullptr;
    if (!font->isOpen()) {
        logMessage(LOG_MINOR_WARNING, "FontManager::renderTextToSDLTexture", "Font was not loaded: %s",
                   font->fileName.c_str());
        // The result is not looked at: a font still without a face yields a null surface below.
        font->loadFont();
    }
    SDL_Surface* surface = renderTextToSDLSurface(text, font);
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    // The texture has its own copy of the pixels, so the surface goes whether or not the texture
    // was made.
    SDL_FreeSurface(surface);
    return texture;
}

// Returns a sprite even on failure, then without a texture, so callers cannot detect failure by a
// null result.
znSprite* FontManager::renderTextToSprite(const std::string& text, znFont* font) {
    const DataPlaceScope definedAt(font ? font->origin.get() : nullptr);
    auto* sprite = new znSprite();
    SDL_Texture* texture = renderTextToSDLTexture(text, font);
    if (!texture) {
        logMessage(LOG_ERROR, "FontManager::renderTextToSprite", "Texture not created from text: %s, Error: %s",
                   text.c_str(), SDL_GetError());
        return sprite;
    }
    // A texture exists only if the font was not null, which the dereference relies on. The wrap
    // width is captured by value, so changing it later does not alter this text when it is made
    // again.
    sprite->adoptTexture(texture, std::make_shared<RenderedTextSource>(text, *font, wrapWidth));
    sprite->density = font ? font->openedScale : 1.0f;
    sprite->setMaxWidthHeight();
    return sprite;
}

void FontManager::reopenFaces() {
    auto reopen = [](znFont& font) {
        // Closed fonts stay closed, and faces already at the output scale are left alone: at
        // output scale 2, a face opened at 1 is reloaded and one opened at 2 is not.
        if (!font.isOpen() || font.openedScale == RenderScale::outputScale()) return;
        font.closeFont();
        font.loadFont();
    };
    reopen(systemFont);
    for (auto& [name, font] : fonts) reopen(font);
}
