#pragma once
// Registry of named fonts plus the system font, and the text renderer:
// text to surface, texture or sprite.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/ReturnCode.h"

#include "engine/media/znFont.h"
#include "engine/media/znSprite.h"

class BasicObject;

class FontManager {
public:
    // Replaces an existing instance, with a warning.
    static FontManager* createManager();
    static FontManager* getInstance();
    static void destroyManager();

    // 4 for a null renderer.
    ReturnCode setRenderer(SDL_Renderer* renderer);

    // Stores a copy under the name; a name already present is overwritten.
    void addFont(const std::string& name, const znFont& font);
    znFont* getFont(const std::string& name);

    // Caller frees the surface. Null when the font is not open or rendering
    // failed.
    SDL_Surface* renderTextToSDLSurface(const std::string& text, const znFont* font);
    // Opens the font first when needed. Caller destroys the texture.
    SDL_Texture* renderTextToSDLTexture(const std::string& text, znFont* font);
    // Caller deletes the sprite, which owns its texture (null on failure).
    znSprite* renderTextToSprite(const std::string& text, znFont* font);
    // A "BasicObject" showing the text; the object owns its sprite. Lives
    // with the object classes, which sit above this layer.
    BasicObject* createTextObject(const std::string& text, znFont* font);
    // Every open face is opened again at the present output scale, so that
    // text rendered from now on has the window's pixels.
    void reopenFaces();

    SDL_Renderer* renderer = nullptr;
    znFont systemFont;
    std::map<std::string, znFont> fonts;
    // Line width for wrapped nice-quality text, 0 for no wrapping. Stays in
    // force until set again.
    int32_t wrapWidth = 0;

private:
    FontManager();
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;
};
