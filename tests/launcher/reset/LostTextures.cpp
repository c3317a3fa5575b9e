/*
 * Defines SDL's texture functions under their own names, so that calls from the engine land here
 * before they go on to SDL. Creating and destroying keep the set of living textures up to date,
 * and loseTextures overwrites those and, for a lost device, puts them in a second set. Copying
 * from a texture or making it the render target is then checked against that second set and
 * counted. All of this is global state without a lock, and reset clears it between sessions.
 */
#include "tests/launcher/reset/LostTextures.h"

#include <dlfcn.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

std::set<SDL_Texture*>& alive() {
    static std::set<SDL_Texture*> textures;
    return textures;
}
// Filled from alive() and erased together with it, so a texture in here has not been destroyed
// through SDL_DestroyTexture.
std::set<SDL_Texture*>& lostOnes() {
    static std::set<SDL_Texture*> textures;
    return textures;
}
size_t lostUses = 0;
// Wiping draws into the textures itself; that is no use by the engine.
bool wiping = false;

template <typename Function>
Function next(const char* name) {
    // RTLD_NEXT looks past this program's own definition to the next one, SDL's. Calling the
    // function by its plain name would end up here again, without end. Callers keep the result in
    // a static, so each name is looked up once.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// A null texture is no use: SDL_SetRenderTarget takes it to mean the window.
void noteUse(SDL_Texture* texture) {
    if (!wiping && texture && lostOnes().count(texture)) ++lostUses;
}

}  // namespace

// The engine and SDL_image reach SDL through these; each hands on to SDL's own.
extern "C" {

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    static const auto real = next<SDL_Texture* (*)(SDL_Renderer*, Uint32, int, int, int)>("SDL_CreateTexture");
    SDL_Texture* texture = real(renderer, format, access, w, h);
    if (texture) alive().insert(texture);
    return texture;
}

SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    static const auto real = next<SDL_Texture* (*)(SDL_Renderer*, SDL_Surface*)>("SDL_CreateTextureFromSurface");
    SDL_Texture* texture = real(renderer, surface);
    if (texture) alive().insert(texture);
    return texture;
}

void SDL_DestroyTexture(SDL_Texture* texture) {
    static const auto real = next<void (*)(SDL_Texture*)>("SDL_DestroyTexture");
    // Forgotten before SDL frees it: a later texture may get the same address and would otherwise
    // count as lost from birth.
    alive().erase(texture);
    lostOnes().erase(texture);
    real(texture);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* from, const SDL_Rect* to) {
    static const auto real = next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>("SDL_RenderCopy");
    noteUse(texture);
    return real(renderer, texture, from, to);
}

int SDL_RenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* from, const SDL_Rect* to, const double angle,
                     const SDL_Point* centre, const SDL_RendererFlip flip) {
    static const auto real =
        next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*, double, const SDL_Point*, SDL_RendererFlip)>(
            "SDL_RenderCopyEx");
    noteUse(texture);
    return real(renderer, texture, from, to, angle, centre, flip);
}

int SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    static const auto real = next<int (*)(SDL_Renderer*, SDL_Texture*)>("SDL_SetRenderTarget");
    // Choosing a lost texture as the target counts as a use even if nothing is drawn into it
    // afterwards.
    noteUse(texture);
    return real(renderer, texture);
}

}  // extern "C"

namespace lost {

void loseTextures(SDL_Renderer* renderer, Loss loss) {
    // Set before the first change of target, because the calls below go through the counting
    // SDL_SetRenderTarget above.
    wiping = true;
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_BlendMode blend;
    SDL_GetRenderDrawBlendMode(renderer, &blend);
    // Nothing in this loop may destroy a texture, as that would erase from the set being walked.
    for (SDL_Texture* texture : alive()) {
        Uint32 format = 0;
        int access = 0, w = 0, h = 0;
        if (SDL_QueryTexture(texture, &format, &access, &w, &h) != 0) continue;
        // After a targets reset, static and streaming textures still hold their pictures, so they
        // stay as they are.
        if (loss == Loss::Targets && access != SDL_TEXTUREACCESS_TARGET) continue;
        // What is left in a lost texture is undefined; a loud colour shows it.
        if (access == SDL_TEXTUREACCESS_TARGET) {
            SDL_SetRenderTarget(renderer, texture);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
            SDL_RenderClear(renderer);
        } else if (SDL_BYTESPERPIXEL(format) == 4) {
            const std::vector<uint32_t> loud(static_cast<size_t>(w) * h, 0xFF00FFFFu);
            if (access == SDL_TEXTUREACCESS_STREAMING) {
                void* pixels = nullptr;
                int pitch = 0;
                if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
                    // The pitch is in bytes and may be more than w * 4. With w = 100 and a pitch
                    // of 512, row 1 starts at pixel 128, not 100.
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) static_cast<uint32_t*>(pixels)[static_cast<size_t>(y) * (pitch / 4) + x] = 0xFF00FFFFu;
                    SDL_UnlockTexture(texture);
                }
            } else {
                SDL_UpdateTexture(texture, nullptr, loud.data(), w * 4);
            }
        }
        // Textures whose format is not four bytes a pixel may keep their picture, but they are
        // marked too, so using them still counts. After a targets loss nothing is marked: those
        // textures may be drawn into again.
        if (loss == Loss::Device) lostOnes().insert(texture);
    }
    // The engine's target and draw state are put back while wiping is still set, since that target
    // may itself have just been marked lost.
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_SetRenderDrawBlendMode(renderer, blend);
    wiping = false;
}

size_t usesOfLostTextures() { return lostUses; }
size_t lostTexturesAlive() { return lostOnes().size(); }
size_t texturesAlive() { return alive().size(); }

void reset() {
    // Only the records go; no texture is destroyed. Addresses left from an earlier renderer would
    // be queried by the next loseTextures or mistaken for new textures.
    alive().clear();
    lostOnes().clear();
    lostUses = 0;
}

}  // namespace lost
