#pragma once
// Small real media for the media and loader tests: a software renderer on a
// surface, PNG and WAV files written on the spot, a scratch folder below
// "resources/" and the system's free TrueType font.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mediatest {

// A renderer drawing into a memory surface; needs no window.
class SoftwareRenderer {
public:
    explicit SoftwareRenderer(int w = 64, int h = 64) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~SoftwareRenderer() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // Draws the texture unblended at the origin and reads the pixels back as
    // RGBA bytes.
    std::vector<SDL_Color> drawAndRead(SDL_Texture* texture, int w, int h) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_Rect rect{0, 0, w, h};
        SDL_RenderCopy(renderer, texture, &rect, &rect);
        std::vector<SDL_Color> pixels(static_cast<size_t>(w) * h);
        SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
        return pixels;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// A folder below "resources/" in the working directory, removed afterwards.
// `rel` gives the name a data file uses, `path` the name on disk.
class ScratchResources {
public:
    explicit ScratchResources(const std::string& name) : dir_("tg-" + name + "-" + std::to_string(::getpid())) {
        std::filesystem::remove_all(root());
        std::filesystem::create_directories(root());
    }
    ~ScratchResources() {
        std::error_code ignored;
        std::filesystem::remove_all(root(), ignored);
    }
    std::string root() const { return "resources/" + dir_; }
    std::string rel(const std::string& file) const { return dir_ + "/" + file; }
    std::string path(const std::string& file) const { return root() + "/" + file; }
    // Writes a text file and returns its data-file name.
    std::string write(const std::string& file, const std::string& text) const {
        FILE* out = std::fopen(path(file).c_str(), "wb");
        if (out) {
            std::fwrite(text.data(), 1, text.size(), out);
            std::fclose(out);
        }
        return rel(file);
    }

private:
    std::string dir_;
};

inline SDL_Color rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return SDL_Color{r, g, b, a}; }

// Writes a PNG whose pixel (x, y) is colorAt(x, y).
inline bool writePng(const std::string& path, int w, int h, const std::function<SDL_Color(int, int)>& colorAt) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < w; ++x) {
            const SDL_Color c = colorAt(x, y);
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

inline bool writePng(const std::string& path, int w, int h) {
    return writePng(path, w, h, [](int x, int y) { return rgba(uint8_t(x * 4), uint8_t(y * 4), 128); });
}

// Writes a mono 16-bit PCM WAV holding `count` samples of constant `value`.
inline bool writeWav(const std::string& path, int frequency, uint32_t count, int16_t value) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    auto u32 = [out](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, out);
    };
    auto u16 = [out](uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, out);
    };
    const uint32_t dataBytes = count * 2;
    std::fwrite("RIFF", 1, 4, out);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, out);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(frequency));
    u32(static_cast<uint32_t>(frequency) * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, out);
    u32(dataBytes);
    for (uint32_t i = 0; i < count; ++i) u16(static_cast<uint16_t>(value));
    std::fclose(out);
    return true;
}

// The free TrueType font of the fonts-dejavu-core package.
inline const char* systemTtf() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

}  // namespace mediatest
