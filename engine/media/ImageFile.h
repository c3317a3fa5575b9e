#pragma once
// An image file's bytes, read once: its size is taken from its header, so
// that a picture larger than the renderer can hold is refused before it is
// decoded (a small file can ask for any amount of memory), and the same
// bytes make the texture again when the render device loses it.
#include <SDL.h>

#include <memory>
#include <string>

namespace ImageFile {

// The side assumed where the renderer states no largest texture: a picture
// of 4096 x 4096 takes 64 MB.
constexpr int kFallbackTextureSide = 4096;

// Files larger than this are not read: no picture a texture can hold needs
// more.
constexpr long long kLargestFile = 256LL * 1024 * 1024;

// The whole file; null with the cause in `error` when it cannot be read.
std::shared_ptr<const std::string> read(const std::string& path, std::string& error);

// The picture's size from its header: PNG, JPEG, GIF, BMP, TGA, PSD, PNM,
// HDR, TIFF, WebP, QOI and PCX. False for any other format (SDL_image's
// rarer ones, such as XPM, XCF or SVG: the picture is then decoded
// unchecked).
bool sizeFromHeader(const std::string& bytes, int& width, int& height);

// The largest width or height a texture of the renderer may have; `fallback`
// when it states none (the software renderer) or there is no renderer.
int largestTextureSide(SDL_Renderer* renderer, int fallback = kFallbackTextureSide);
// The same from a renderer's stated width and height limits: the smaller
// one (a limit of 0 or less is none stated), or `fallback`.
int largestSideOf(int maxWidth, int maxHeight, int fallback);

// Empty when the picture fits in a texture of the renderer (or its size is
// not known from the header); otherwise why not, as one line.
std::string refusalFor(const std::string& bytes, SDL_Renderer* renderer);

}  // namespace ImageFile
