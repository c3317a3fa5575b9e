/* A stand-in for SDL2.dll that makes the render device lose its textures,
 * for the Windows package test. It forwards every SDL function to the real
 * library (SDL2_real.dll beside it, see lost-textures-def.sh) except those
 * that create, draw with and destroy textures, which it watches. When a
 * file "lose-textures" appears in the current folder, it wipes every
 * texture the renderer holds as a lost device does, marks them lost and
 * posts SDL_RENDER_DEVICE_RESET; from then on it writes to
 * textures-lost.txt how many were lost, how often a lost texture was still
 * drawn from or into once the reset was handled, and how many lost ones are
 * still alive. */
#include <SDL.h>
#include <windows.h>

#include <stdio.h>

#define MOST_TEXTURES 4096

static HMODULE real;
static SDL_Texture* textures[MOST_TEXTURES];
static unsigned char lost[MOST_TEXTURES];
static int textureCount;
static SDL_Renderer* lastRenderer;
static int lostCount, lostUses = -1, reportedUses = -2, reportedAlive = -2;
/* Event pumps since the loss. The frame that was being drawn when the device
 * went still draws with lost textures (on a real device those draws go
 * nowhere); the reset event is handled at the start of the next frame,
 * before its pump, and from then on no lost texture may be used. */
static int pumpsSinceLoss = -1;
static int wiping;

static FARPROC realFunction(const char* name) {
    if (!real) real = LoadLibraryA("SDL2_real.dll");
    return real ? GetProcAddress(real, name) : NULL;
}
#define REAL(type, name) ((type)(void (*)(void))realFunction(name))

static int indexOf(SDL_Texture* texture) {
    for (int i = 0; i < textureCount; ++i)
        if (textures[i] == texture) return i;
    return -1;
}

static void noteCreated(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (!texture || textureCount >= MOST_TEXTURES) return;
    lastRenderer = renderer;
    lost[textureCount] = 0;
    textures[textureCount++] = texture;
}

static void noteUse(SDL_Texture* texture) {
    const int at = texture && !wiping && pumpsSinceLoss >= 1 ? indexOf(texture) : -1;
    if (at >= 0 && lost[at]) ++lostUses;
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    SDL_Texture* texture = REAL(SDL_Texture * (SDLCALL*)(SDL_Renderer*, Uint32, int, int, int), "SDL_CreateTexture")(renderer, format, access, w, h);
    noteCreated(renderer, texture);
    return texture;
}

SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = REAL(SDL_Texture * (SDLCALL*)(SDL_Renderer*, SDL_Surface*), "SDL_CreateTextureFromSurface")(renderer, surface);
    noteCreated(renderer, texture);
    return texture;
}

void SDL_DestroyTexture(SDL_Texture* texture) {
    const int at = indexOf(texture);
    if (at >= 0) {
        textures[at] = textures[textureCount - 1];
        lost[at] = lost[textureCount - 1];
        --textureCount;
    }
    REAL(void(SDLCALL*)(SDL_Texture*), "SDL_DestroyTexture")(texture);
}

void SDL_DestroyRenderer(SDL_Renderer* renderer) {
    /* The renderer takes its textures with it. */
    textureCount = 0;
    REAL(void(SDLCALL*)(SDL_Renderer*), "SDL_DestroyRenderer")(renderer);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* from, const SDL_Rect* to) {
    noteUse(texture);
    return REAL(int(SDLCALL*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*), "SDL_RenderCopy")(renderer, texture, from, to);
}

int SDL_RenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* from, const SDL_Rect* to, const double angle,
                     const SDL_Point* centre, const SDL_RendererFlip flip) {
    noteUse(texture);
    return REAL(int(SDLCALL*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*, const double, const SDL_Point*,
                              const SDL_RendererFlip),
                "SDL_RenderCopyEx")(renderer, texture, from, to, angle, centre, flip);
}

int SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    noteUse(texture);
    return REAL(int(SDLCALL*)(SDL_Renderer*, SDL_Texture*), "SDL_SetRenderTarget")(renderer, texture);
}

static void loseEveryTexture(void) {
    SDL_Renderer* renderer = lastRenderer;
    if (!renderer) return;
    /* The real library's own, for the wiping. */
    SDL_Texture* (SDLCALL * GetRenderTarget)(SDL_Renderer*) = REAL(SDL_Texture * (SDLCALL*)(SDL_Renderer*), "SDL_GetRenderTarget");
    int(SDLCALL * QueryTexture)(SDL_Texture*, Uint32*, int*, int*, int*) =
        REAL(int(SDLCALL*)(SDL_Texture*, Uint32*, int*, int*, int*), "SDL_QueryTexture");
    int(SDLCALL * SetRenderDrawColor)(SDL_Renderer*, Uint8, Uint8, Uint8, Uint8) =
        REAL(int(SDLCALL*)(SDL_Renderer*, Uint8, Uint8, Uint8, Uint8), "SDL_SetRenderDrawColor");
    int(SDLCALL * GetRenderDrawColor)(SDL_Renderer*, Uint8*, Uint8*, Uint8*, Uint8*) =
        REAL(int(SDLCALL*)(SDL_Renderer*, Uint8*, Uint8*, Uint8*, Uint8*), "SDL_GetRenderDrawColor");
    int(SDLCALL * RenderClear)(SDL_Renderer*) = REAL(int(SDLCALL*)(SDL_Renderer*), "SDL_RenderClear");
    int(SDLCALL * UpdateTexture)(SDL_Texture*, const SDL_Rect*, const void*, int) =
        REAL(int(SDLCALL*)(SDL_Texture*, const SDL_Rect*, const void*, int), "SDL_UpdateTexture");
    int(SDLCALL * LockTexture)(SDL_Texture*, const SDL_Rect*, void**, int*) =
        REAL(int(SDLCALL*)(SDL_Texture*, const SDL_Rect*, void**, int*), "SDL_LockTexture");
    void(SDLCALL * UnlockTexture)(SDL_Texture*) = REAL(void(SDLCALL*)(SDL_Texture*), "SDL_UnlockTexture");
    int(SDLCALL * PushEvent)(SDL_Event*) = REAL(int(SDLCALL*)(SDL_Event*), "SDL_PushEvent");
    if (!GetRenderTarget || !QueryTexture || !SetRenderDrawColor || !GetRenderDrawColor || !RenderClear || !UpdateTexture ||
        !LockTexture || !UnlockTexture || !PushEvent)
        return;
    wiping = 1;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_Texture* target = GetRenderTarget(renderer);
    for (int i = 0; i < textureCount; ++i) {
        Uint32 format = 0;
        int access = 0, w = 0, h = 0;
        lost[i] = 1;
        if (QueryTexture(textures[i], &format, &access, &w, &h) != 0) continue;
        /* What is left in a lost texture is undefined; a loud colour shows it. */
        if (access == SDL_TEXTUREACCESS_TARGET) {
            SDL_SetRenderTarget(renderer, textures[i]);
            SetRenderDrawColor(renderer, 255, 0, 255, 255);
            RenderClear(renderer);
        } else if (SDL_BYTESPERPIXEL(format) == 4) {
            Uint32* loud = (Uint32*)HeapAlloc(GetProcessHeap(), 0, (SIZE_T)w * h * 4);
            if (loud) {
                for (int p = 0; p < w * h; ++p) loud[p] = 0xFF00FFFFu;
                if (access == SDL_TEXTUREACCESS_STREAMING) {
                    void* pixels = NULL;
                    int pitch = 0;
                    if (LockTexture(textures[i], NULL, &pixels, &pitch) == 0) {
                        for (int y = 0; y < h; ++y) CopyMemory((char*)pixels + (size_t)y * pitch, loud + (size_t)y * w, (size_t)w * 4);
                        UnlockTexture(textures[i]);
                    }
                } else {
                    UpdateTexture(textures[i], NULL, loud, w * 4);
                }
                HeapFree(GetProcessHeap(), 0, loud);
            }
        }
    }
    SDL_SetRenderTarget(renderer, target);
    SetRenderDrawColor(renderer, r, g, b, a);
    wiping = 0;
    lostCount = textureCount;
    lostUses = 0;
    SDL_Event reset;
    ZeroMemory(&reset, sizeof reset);
    reset.type = SDL_RENDER_DEVICE_RESET;
    PushEvent(&reset);
}

static void report(void) {
    int alive = 0;
    for (int i = 0; i < textureCount; ++i) alive += lost[i];
    if (alive == reportedAlive && lostUses == reportedUses) return;
    reportedAlive = alive;
    reportedUses = lostUses;
    FILE* out = fopen("textures-lost.txt", "w");
    if (!out) return;
    fprintf(out, "lost %d, used %d, alive %d\n", lostCount, lostUses, alive);
    fclose(out);
}

void SDL_PumpEvents(void) {
    if (pumpsSinceLoss >= 0) ++pumpsSinceLoss;
    if (GetFileAttributesA("lose-textures") != INVALID_FILE_ATTRIBUTES) {
        DeleteFileA("lose-textures");
        loseEveryTexture();
        pumpsSinceLoss = 0;
    }
    REAL(void(SDLCALL*)(void), "SDL_PumpEvents")();
    if (lostUses >= 0) report();
}
