#include "engine/media/ImageFile.h"

#ifdef TG_COMPILE_STB_IMAGE
// Where no shared library of the reader is installed (the Windows build),
// its implementation is compiled here; only the header reading is used.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#endif
#include <stb_image.h>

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

bool sizeFromHeader(const std::string& bytes, int& width, int& height, bool& tooLarge) {
    tooLarge = false;
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    int channels = 0;
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width, &height,
                              &channels) == 1)
        return true;
    // The reader refuses sides above 2^24 outright; that is a size too.
    const char* reason = stbi_failure_reason();
    tooLarge = reason && std::strcmp(reason, "too large") == 0;
    return tooLarge;
}

int largestTextureSide(SDL_Renderer* renderer, int fallback) {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return fallback;
    int side = info.max_texture_width;
    if (info.max_texture_height > 0 && (side <= 0 || info.max_texture_height < side)) side = info.max_texture_height;
    return side > 0 ? side : fallback;
}

std::string refusalFor(const std::string& bytes, SDL_Renderer* renderer) {
    int width = 0, height = 0;
    bool tooLarge = false;
    if (!sizeFromHeader(bytes, width, height, tooLarge)) return {};
    const int largest = largestTextureSide(renderer);
    if (tooLarge) return "picture larger than any texture (" + std::to_string(largest) + " pixels a side at most)";
    if (width <= largest && height <= largest) return {};
    return "picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than the largest texture (" +
           std::to_string(largest) + " pixels a side)";
}

}  // namespace ImageFile
