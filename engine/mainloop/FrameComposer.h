#pragma once
// How a frame reaches the window: which part of the screen changed, the
// cached backdrop of steady bottom scenes, where the scenes draw, and the
// present. Only the changed areas (see ScreenDamage) are drawn again, each
// in a pass of its own. Where the window shows logical pixels one for one
// and can be presented by areas (see WindowPresenter), the frame is
// composed straight in the window's back buffer, which keeps the last
// frame, and only the changed areas are presented. Otherwise it is composed
// in the screen texture, which keeps it, and the texture is copied to the
// window (scaled, letterboxed) and presented whole. The main loop owns one
// and calls draw() once per frame.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mainloop/WindowPresenter.h"

// Drawn over the scenes (and the profiler) in logical pixels, wherever the
// frame is composed: only in the areas drawn again, so an overlay that
// changes asks for the whole frame (redrawEverything).
class FrameOverlay {
public:
    virtual ~FrameOverlay() = default;
    virtual void draw(SDL_Renderer* renderer, int logicalWidth, int logicalHeight) = 0;
    // The renderer lost its textures (a device or targets reset): whatever
    // the overlay keeps is made again before it is drawn next.
    virtual void picturesLost() {}
};

class FrameComposer {
public:
    FrameComposer() = default;
    FrameComposer(const FrameComposer&) = delete;
    FrameComposer& operator=(const FrameComposer&) = delete;
    ~FrameComposer();

    // The window and renderer the frames go to, and the logical size the
    // scenes draw in; makes the screen texture unless frames are composed
    // in the window.
    void attach(SDL_Window* window, SDL_Renderer* renderer, int logicalWidth, int logicalHeight);
    // Frees the textures; the renderer must still exist.
    void release();

    // Draws and presents the frame when something visible changed since the
    // frame last presented: only the changed areas are drawn again
    // (everything after redrawEverything or a scene list change). A hidden
    // or minimised window draws nothing.
    void draw();
    // Off: every frame is drawn whole and presented (for comparisons).
    void setChangeTracking(bool on) { changeTracking_ = on; }
    // The next frame is drawn whole.
    void redrawEverything() { redrawAll_ = true; }
    // Drawn last in every frame from now on (null: none); not owned.
    void setOverlay(FrameOverlay* overlay) {
        overlay_ = overlay;
        redrawAll_ = true;
    }
    // Render-target textures lost their pictures (deviceLost: the textures
    // are gone too): every cached picture is made anew.
    void renderTargetsReset(bool deviceLost);
    // The output scale changed (the window was resized or went full
    // screen): the screen texture, the backdrop and the scenes' cached
    // pictures are made at the new size.
    void outputScaleChanged();

    // Frames drawn and presented since start-up.
    uint64_t presentedFrames() const { return presentedFrames_; }
    // How many bottom scenes the cached backdrop holds (0: none in use).
    size_t backdropDepth() const { return backdropDepth_; }
    // The texture frames are composed in; null while they are composed in
    // the window.
    SDL_Texture* screenTexture() const { return screenTexture_; }

private:
    bool windowHidden() const;
    // The texture frames are composed in where not in the window: the
    // logical size times the output scale, or larger (at least the given
    // size: it never shrinks, see outputScaleChanged).
    void createScreenTexture(int atLeastWidth = 0, int atLeastHeight = 0);
    // The part of the screen texture and the backdrop the present scale
    // draws into, in their pixels.
    SDL_Rect drawnPart() const;
    // That part at the largest scale the window's display allows (its full
    // screen); 0 x 0 when the display cannot tell.
    SDL_Point largestDrawnSize() const;
    // The scene list differs from the one drawn last.
    bool sceneListChanged();
    // How many scenes from the bottom have not changed for a while.
    size_t steadyBottomScenes(size_t count) const;
    // Draws the bottom `depth` scenes into the backdrop.
    void composeBackdrop(size_t depth);
    // One changed area (logical pixels; all of the screen unless
    // `partial`): the backdrop or the background colour, then every scene
    // above it, clipped to the area.
    void drawArea(const SDL_Rect& area, bool partial);
    // Window: cleared (bars included), the screen texture copied, presented.
    void presentScreen();
    // Whether frames are composed in the window: it can be presented by
    // areas, shows logical pixels one for one, and the background is
    // opaque (a translucent one is blended over a cleared window).
    bool composesInWindow() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    SDL_Texture* screenTexture_ = nullptr;
    // How the screen texture is sampled when it is stretched to the window.
    SDL_ScaleMode stretchedScaleMode_ = SDL_ScaleModeLinear;
    uint8_t backgroundAlpha_ = 255;
    WindowPresenter presenter_;
    // The window's back buffer holds the frame presented last.
    bool windowHoldsFrame_ = false;
    // The last frame was composed in the window (else in the screen texture).
    bool composedInWindow_ = false;
    // Its size, and the backdrop's, which may exceed what the present
    // scale draws into.
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    int backdropWidth_ = 0;
    int backdropHeight_ = 0;
    bool changeTracking_ = true;
    bool redrawAll_ = true;
    uint64_t presentedFrames_ = 0;
    std::vector<int32_t> drawnSceneIds_;
    uint64_t frameNumber_ = 0;
    // Per scene (list order): the frame it last looked different in.
    std::vector<uint64_t> changedAt_;
    // The bottom scenes composed once, copied while they stay unchanged.
    SDL_Texture* backdrop_ = nullptr;
    size_t backdropDepth_ = 0;
    FrameOverlay* overlay_ = nullptr;
};
