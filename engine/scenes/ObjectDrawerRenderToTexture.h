#pragma once
// Draws a scene's objects once into an off-screen texture of the logical
// size and then only copies that texture each frame, repainting just the
// areas of objects flagged `changed`. The copy is modulated by textureTint,
// which a fade moves over time.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/media/RenderTarget.h"
#include "engine/scenes/ObjectDrawers.h"

class ObjectDrawerRenderToTexture : public ObjectDrawerPosOffset {
public:
    enum RedrawMode : int8_t { REDRAW_ALL = 0, REDRAW_CHANGED = 1 };

    ObjectDrawerRenderToTexture(int x, int y);
    ~ObjectDrawerRenderToTexture() override;

    // Repaints what changed in the texture (see drawAll); the frame's draw
    // then only copies it.
    void prepareDraw(SDL_Renderer* renderer) override;
    // Brings the texture up to date (unless prepareDraw just did) and
    // copies it over the current target, tinted.
    void drawAll(SDL_Renderer* renderer) override;
    // Repaints the areas of changed objects inside the texture: the area
    // each one covered at its last paint and the one it covers now are
    // cleared and every object reaching into them is drawn again, in list
    // order, clipped to the area.
    void redrawChanged(SDL_Renderer* renderer);
    // Fades move textureTint's alpha by fadeStep per millisecond.
    void advance(uint32_t milliseconds) override;

    // Changed objects' old and new areas; everything after a fade step, a
    // move of the offset or before the first paint.
    void collectDamage(ScreenDamage& damage) override;
    // The next draw paints the texture from scratch (a new one when the
    // device lost it).
    void renderTargetsReset(bool deviceLost) override;

    void activateColorModifications();
    // Starts a fade over `durationMs` (above 0): in from alpha 0 or out from 255.
    void setFade(int out, int durationMs);

    int32_t targetSwitched = 0;
    int32_t useOffset = 0;
    SDL_Color textureTint{255, 255, 255, 255};
    int32_t fadeOut = 1;
    double fadeStep = 0.05;
    double fadeAlpha = 255.0;
    int32_t fading = 0;  // 1 while a fade from the scene file runs
    SDL_Color savedDrawColor{0, 0, 0, 0};
    // Areas (texture coordinates) to clear and repaint at the next draw.
    std::vector<SDL_Rect> clearedAreas;
    SDL_Texture* savedTarget = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode savedBlendMode = SDL_BLENDMODE_NONE;
    int8_t redrawMode = REDRAW_ALL;

private:
    // Objects are drawn shifted when an offset was given or a slide moves
    // it (an offset of 0, 0 draws as no offset).
    bool appliesOffset() const { return useOffset || offset[0] != 0 || offset[1] != 0; }
    void switchToTexture(SDL_Renderer* renderer);
    void paint(ObjectBase& object, SDL_Renderer* renderer);
    SDL_Rect areaOf(const ObjectBase& object) const;
    void repaintArea(const SDL_Rect& area, SDL_Renderer* renderer);
    void createTexture(SDL_Renderer* renderer);
    // Paints the texture whole or repaints what changed; false when there
    // is nothing to copy (no texture, no objects).
    bool paintTexture(SDL_Renderer* renderer);

    // Where each object was last painted, parallel to `objects`.
    std::vector<SDL_Rect> painted_;
    int paintedOffset_[2]{0, 0};
    SDL_Color copiedTint_{255, 255, 255, 255};  // the tint of the last copy
    SavedRenderTarget savedState_;
    bool prepared_ = false;
};
