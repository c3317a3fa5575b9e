#pragma once
// Drawing at the display's scale. At 150 % display scaling the window has
// 1.5 window pixels per logical pixel; the frame is then drawn at the
// window's real pixel size instead of being stretched up from the logical
// size. Positions, sizes and hit-testing stay in logical pixels: a marked
// render target (the screen texture) is as many times larger as the scale,
// and drawing into it is scaled by the renderer.
#include <SDL.h>

namespace RenderScale {

// Window pixels per logical pixel; 1 unless the start-up found otherwise.
float outputScale();
// Values below 1 or not finite count as 1.
void setOutputScale(float scale);

// A side of a marked target: the logical side times the scale, rounded.
int scaledSide(int logicalSide);

// Marks a target texture that is drawn in logical coordinates at the output
// scale.
void markScaledTarget(SDL_Renderer* renderer, SDL_Texture* texture);
// SDL_SetRenderTarget (which resets the renderer's drawing scale to 1 for a
// texture) followed by the scale that a marked target needs. Every place
// that returns to a saved target goes through here.
int selectRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture);

// For a cached picture of logical size that is only ever copied at its
// own size: at an output scale of 1 every copy is pixel for pixel, where
// the nearest texel gives the same pixels as any filter for less work.
void sampleNearestWhenUnscaled(SDL_Texture* texture);

}  // namespace RenderScale
