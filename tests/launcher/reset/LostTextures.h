#pragma once
// A render device that loses its textures, for real: this test program
// stands between the engine and SDL for creating, drawing and destroying
// textures, knows every texture the renderer holds, wipes them all as a lost
// device does (their pictures are gone) and then counts every use of a lost
// texture other than destroying it.
#include <SDL.h>

#include <cstddef>

namespace lost {

enum class Loss {
    Device,   // every texture: its picture is gone and it must not be used again
    Targets,  // render targets only: their pictures are gone
};

// Wipes the textures and marks them lost.
void loseTextures(SDL_Renderer* renderer, Loss loss);
// Draws from, or into, a lost texture since it was lost.
size_t usesOfLostTextures();
// Lost textures that are still alive.
size_t lostTexturesAlive();
// Textures alive now.
size_t texturesAlive();
// Forgets every texture (a renderer destroys its own without a word): call
// it before each session's renderer is made.
void reset();

}  // namespace lost
