#include "engine/media/ImageFile.h"

#ifdef TG_COMPILE_STB_IMAGE
// Where no shared library of the reader is installed (the Windows build),
// its implementation is compiled here; only the header reading is used.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#endif
#include <stb_image.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace ImageFile {

std::shared_ptr<const std::string> read(const std::string& path, std::string& error) {
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    if (!stream) {
        error = SDL_GetError();
        return nullptr;
    }
    const Sint64 size = SDL_RWsize(stream);
    if (size > kLargestFile) {
        SDL_RWclose(stream);
        error = "the file is larger than " + std::to_string(kLargestFile / (1024 * 1024)) + " MB";
        return nullptr;
    }
    auto bytes = std::make_shared<std::string>();
    // The size may be unknown (-1): then the stream is read to its end.
    if (size > 0) bytes->reserve(static_cast<size_t>(size));
    char block[65536];
    for (size_t got; (got = SDL_RWread(stream, block, 1, sizeof block)) > 0;) {
        bytes->append(block, got);
        if (static_cast<long long>(bytes->size()) > kLargestFile) {
            SDL_RWclose(stream);
            error = "the file is larger than " + std::to_string(kLargestFile / (1024 * 1024)) + " MB";
            return nullptr;
        }
    }
    SDL_RWclose(stream);
    return bytes;
}

namespace {

uint32_t bigEndian32(const unsigned char* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint32_t littleEndian32(const unsigned char* p) { return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]; }
uint32_t littleEndian24(const unsigned char* p) { return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]; }
uint32_t littleEndian16(const unsigned char* p) { return uint32_t{p[1]} << 8 | p[0]; }

int clampedSide(int64_t side) {
    if (side < 0) side = -side;  // a bottom-up picture's height is negative
    return side > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(side);
}

// The first picture's width and height in a TIFF (either byte order):
// the ImageWidth and ImageLength entries of the first directory.
bool sizeOfTiff(const unsigned char* p, size_t n, int& width, int& height) {
    const bool little = p[0] == 'I';
    const auto u16 = [&](size_t at) { return little ? littleEndian16(p + at) : uint32_t{p[at]} << 8 | p[at + 1]; };
    const auto u32 = [&](size_t at) { return little ? littleEndian32(p + at) : bigEndian32(p + at); };
    const size_t directory = u32(4);
    if (directory > n || n - directory < 2) return false;
    const size_t entries = u16(directory);
    int64_t found[2] = {-1, -1};
    for (size_t i = 0; i < entries; ++i) {
        const size_t at = directory + 2 + 12 * i;
        if (at > n || n - at < 12) return false;
        const uint32_t tag = u16(at);
        if (tag != 256 && tag != 257) continue;
        const uint32_t type = u16(at + 2);
        // SHORT or LONG, the value itself in the entry.
        if (type != 3 && type != 4) return false;
        found[tag - 256] = type == 3 ? u16(at + 8) : u32(at + 8);
    }
    if (found[0] < 0 || found[1] < 0) return false;
    width = clampedSide(found[0]);
    height = clampedSide(found[1]);
    return true;
}

// The canvas of a WebP file: its first chunk is the lossy, the lossless or
// the extended format's header.
bool sizeOfWebp(const unsigned char* p, size_t n, int& width, int& height) {
    if (n >= 30 && std::memcmp(p + 12, "VP8 ", 4) == 0 && p[23] == 0x9d && p[24] == 0x01 && p[25] == 0x2a) {
        width = static_cast<int>(littleEndian16(p + 26) & 0x3fff);
        height = static_cast<int>(littleEndian16(p + 28) & 0x3fff);
        return true;
    }
    if (n >= 25 && std::memcmp(p + 12, "VP8L", 4) == 0 && p[20] == 0x2f) {
        const uint32_t bits = littleEndian32(p + 21);
        width = static_cast<int>((bits & 0x3fff) + 1);
        height = static_cast<int>(((bits >> 14) & 0x3fff) + 1);
        return true;
    }
    if (n >= 30 && std::memcmp(p + 12, "VP8X", 4) == 0) {
        width = static_cast<int>(littleEndian24(p + 24) + 1);
        height = static_cast<int>(littleEndian24(p + 27) + 1);
        return true;
    }
    return false;
}

// The reader above refuses headers whose pictures would not fit its own
// limits (a PNG over 1 GB decoded, sides over 2^24) without telling the
// size, and knows nothing of SDL_image's other formats; these read it from
// the formats that can ask for that much.
bool sizeOfLargePicture(const std::string& bytes, int& width, int& height) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n >= 8 && (std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0)) return sizeOfTiff(p, n, width, height);
    if (n >= 16 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WEBP", 4) == 0) return sizeOfWebp(p, n, width, height);
    if (n >= 14 && std::memcmp(p, "qoif", 4) == 0) {
        width = clampedSide(bigEndian32(p + 4));
        height = clampedSide(bigEndian32(p + 8));
        return true;
    }
    // PCX: the maker's byte, a known version, run-length coding, and the
    // picture's corners.
    if (n >= 128 && p[0] == 0x0A && p[1] <= 5 && p[1] != 1 && p[2] == 1) {
        width = clampedSide(int64_t{littleEndian16(p + 8)} - littleEndian16(p + 4) + 1);
        height = clampedSide(int64_t{littleEndian16(p + 10)} - littleEndian16(p + 6) + 1);
        return true;
    }
    if (n >= 24 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(p + 12, "IHDR", 4) == 0) {
        width = clampedSide(bigEndian32(p + 16));
        height = clampedSide(bigEndian32(p + 20));
        return true;
    }
    if (n >= 26 && p[0] == 'B' && p[1] == 'M') {
        width = clampedSide(static_cast<int32_t>(littleEndian32(p + 18)));
        height = clampedSide(static_cast<int32_t>(littleEndian32(p + 22)));
        return true;
    }
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
        // Segments up to the first frame header (SOF0 to SOF15 but for the
        // DHT, JPG and DAC markers).
        for (size_t at = 2; at + 9 <= n;) {
            if (p[at] != 0xFF) return false;
            const unsigned char marker = p[at + 1];
            if (marker == 0xFF) {
                ++at;
                continue;
            }
            const size_t length = size_t{p[at + 2]} << 8 | p[at + 3];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                height = int{p[at + 5]} << 8 | p[at + 6];
                width = int{p[at + 7]} << 8 | p[at + 8];
                return true;
            }
            if (length < 2) return false;
            at += 2 + length;
        }
    }
    return false;
}

}  // namespace

bool sizeFromHeader(const std::string& bytes, int& width, int& height) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    int channels = 0;
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width, &height,
                              &channels) == 1)
        return true;
    return sizeOfLargePicture(bytes, width, height);
}

int largestTextureSide(SDL_Renderer* renderer, int fallback) {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return fallback;
    return largestSideOf(info.max_texture_width, info.max_texture_height, fallback);
}

int largestSideOf(int maxWidth, int maxHeight, int fallback) {
    int side = maxWidth;
    if (maxHeight > 0 && (side <= 0 || maxHeight < side)) side = maxHeight;
    return side > 0 ? side : fallback;
}

std::string refusalFor(const std::string& bytes, SDL_Renderer* renderer) {
    int width = 0, height = 0;
    if (!sizeFromHeader(bytes, width, height)) return {};
    const int largest = largestTextureSide(renderer);
    if (width <= largest && height <= largest) return {};
    return "picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than the largest texture (" +
           std::to_string(largest) + " pixels a side)";
}

}  // namespace ImageFile
