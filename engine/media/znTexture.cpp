/*
 * Loads image files into SDL textures and rebuilds them later from the same bytes. A load checks
 * the file, takes a surface decoded ahead or decodes now, and ends in adoptTexture, which stores
 * the texture together with a source able to make it again. Texture objects link themselves into
 * one global list on construction and leave it on destruction. The remake functions walk that list
 * twice, first replacing the textures of owners, then repointing the objects that merely share
 * them.
 */
#include "engine/media/znTexture.h"

#include <SDL_image.h>

#include <cstring>
#include <unordered_map>

#include "engine/core/FilesRead.h"
#include "engine/core/Log.h"
#include "engine/media/RenderScale.h"
#include "engine/media/znSprite.h"
#include "engine/media/ImageFile.h"
#include "engine/media/PicturePrefetch.h"

namespace {

// Head of the doubly linked list of live objects. It is constant-initialised, so a texture object
// with static storage in another file can link itself before this file's dynamic initialisation
// runs.
znTexture* firstLive = nullptr;

// A static texture decoded from the file's bytes.
SDL_Texture* staticFromBytes(SDL_Renderer* renderer, const std::string& bytes) {
    // The stream reads the string's memory without copying it, so the bytes must outlive the
    // decoding, which finishes before this function returns. Empty bytes give no stream and thus
    // null.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return stream ? IMG_LoadTexture_RW(renderer, stream, 1) : nullptr;
}

SDL_Surface* surfaceFromBytes(const std::string& bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The final 1 makes the decoder close the stream, on failure as well; the surface belongs to
    // the caller.
    return stream ? IMG_Load_RW(stream, 1) : nullptr;
}

// The picture of a file being loaded: decoded ahead where a prefetch has
// it from the same bytes, else now.
SDL_Surface* surfaceOfFile(const std::string& path, const std::string& bytes) {
    if (SDL_Surface* ahead = PicturePrefetch::take(path, bytes)) return ahead;
    return surfaceFromBytes(bytes);
}

// Keeps the prefetched surface apart from the plain path: without one, the bytes go straight to a
// texture and no surface is handled here.
SDL_Texture* staticOfFile(SDL_Renderer* renderer, const std::string& path, const std::string& bytes) {
    SDL_Surface* ahead = PicturePrefetch::take(path, bytes);
    if (!ahead) return staticFromBytes(renderer, bytes);
    // As the decoder's own texture loading makes it.
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, ahead);
    // The texture has its own copy of the pixels, so the surface is freed whether or not the
    // creation succeeded.
    SDL_FreeSurface(ahead);
    return made;
}

// The surface's pixels in a new RGBA8888 streaming texture; null when the
// texture cannot be made. The surface stays the caller's.
SDL_Texture* streamingFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* created =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (!created) return nullptr;
    // The pixels are meant to be rewritten as RGBA8888 later, so an image
    // decoded in another layout is converted first; copying its bytes as they
    // are would swap the channels.
    SDL_Surface* source = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA8888) {
        source = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA8888, 0);
        if (!source) source = surface;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(created, nullptr, &pixels, &pitch) == 0) {
        // Row by row: the two pitches may differ.
        const int rowBytes = pitch < source->pitch ? pitch : source->pitch;
        SDL_LockSurface(source);
        for (int row = 0; row < source->h; ++row) {
            std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(row) * pitch,
                        static_cast<const uint8_t*>(source->pixels) + static_cast<size_t>(row) * source->pitch,
                        static_cast<size_t>(rowBytes));
        }
        SDL_UnlockSurface(source);
        SDL_UnlockTexture(created);
    }
    // Frees the converted copy alone; the caller still frees the surface it passed in.
    if (source != surface) SDL_FreeSurface(source);
    return created;
}

// Decodes from the bytes kept in memory, so making a texture again does not depend on the file
// still being there or unchanged.
class ImageBytesSource : public TextureSource {
public:
    ImageBytesSource(std::shared_ptr<const std::string> bytes, bool streaming, std::string path)
        : bytes_(std::move(bytes)), streaming_(streaming), path_(std::move(path)) {}
    SDL_Texture* make(SDL_Renderer* renderer) const override {
        SDL_Texture* made = nullptr;
        if (!streaming_) {
            made = staticFromBytes(renderer, *bytes_);
        } else if (SDL_Surface* surface = surfaceFromBytes(*bytes_)) {
            made = streamingFromSurface(renderer, surface);
            SDL_FreeSurface(surface);
        }
        if (!made) logMessage(LOG_ERROR, "ImageBytesSource::make", "Couldn't make texture again: %s (%s)", path_.c_str(), SDL_GetError());
        return made;
    }

private:
    std::shared_ptr<const std::string> bytes_;
    bool streaming_;
    std::string path_;
};

// The file's bytes when they may be decoded; null (logged under `origin`
// with the given text) when the file cannot be read or its picture is too
// large for the renderer.
std::shared_ptr<const std::string> checkedImage(SDL_Renderer* renderer, const std::string& path, const char* origin,
                                                const char* unreadable) {
    // Noted before the read, so a file that cannot be read is noted too.
    filesread::note(path);
    std::string why;
    std::shared_ptr<const std::string> bytes = ImageFile::read(path, why);
    if (!bytes) {
        logMessage(LOG_ERROR, origin, unreadable, path.c_str());
        return nullptr;
    }
    // An empty refusal means the picture may be decoded; the string is reused from the read.
    why = ImageFile::refusalFor(*bytes, renderer);
    if (!why.empty()) {
        logMessage(LOG_ERROR, origin, "Picture refused, %s: %s", why.c_str(), path.c_str());
        return nullptr;
    }
    return bytes;
}

}  // namespace

znTexture::znTexture() { link(); }

// Copies are not told about the destruction, so an owner must outlive any use of the texture
// through them.
znTexture::~znTexture() {
    releaseTexture();
    unlink();
}

// The source stays null, and linking lets a remake repoint this copy.
znTexture::znTexture(const znTexture& other) : texture(other.texture), owned(0), permanence(other.permanence) { link(); }

znTexture& znTexture::operator=(const znTexture& other) {
    if (this != &other) {
        // Keeps its ownership only when it is handed its own texture again.
        if (texture != other.texture) {
            releaseTexture();
            // releaseTexture drops the source of an owner only; an object whose remake failed owns
            // nothing but still has one.
            source.reset();
        }
        texture = other.texture;
        permanence = other.permanence;
    }
    return *this;
}

// The moved-from object still points at the texture, now as a mere copy. List links are not moved,
// because both objects remain separate nodes.
znTexture::znTexture(znTexture&& other) noexcept
    : texture(other.texture), owned(other.owned), permanence(other.permanence), source(std::move(other.source)) {
    other.owned = 0;
    link();
}

znTexture& znTexture::operator=(znTexture&& other) noexcept {
    if (this != &other) {
        if (texture != other.texture) releaseTexture();
        texture = other.texture;
        // After a release the own flag is 0, so it counts here only when both share one texture.
        // If A owns T and B is a copy, moving B into A gives 1 from A's flag, and T keeps its
        // owner.
        owned = (owned == 1 || other.owned == 1) ? 1 : 0;
        permanence = other.permanence;
        // A plain copy brings no source, so an owner that receives its own texture back keeps what
        // it needs for a remake.
        if (other.source || other.owned == 1) source = std::move(other.source);
        other.owned = 0;
    }
    return *this;
}

void znTexture::link() {
    nextLive_ = firstLive;
    if (firstLive) firstLive->previousLive_ = this;
    firstLive = this;
}

void znTexture::unlink() {
    if (previousLive_) previousLive_->nextLive_ = nextLive_;
    if (nextLive_) nextLive_->previousLive_ = previousLive_;
    if (firstLive == this) firstLive = nextLive_;
    previousLive_ = nextLive_ = nullptr;
}

// An object that does not own its texture keeps the pointer, which is why the loaders clear it
// themselves afterwards.
void znTexture::releaseTexture() {
    if (owned == 1 && texture) SDL_DestroyTexture(texture);
    if (owned == 1) {
        texture = nullptr;
        source.reset();
    }
    owned = 0;
}

void znTexture::adoptTexture(SDL_Texture* made, std::shared_ptr<const TextureSource> madeFrom) {
    releaseTexture();
    texture = made;
    owned = made ? 1 : 0;
    // A null texture leaves no source either, so nothing is left to remake.
    source = made ? std::move(madeFrom) : nullptr;
}

ReturnCode znTexture::loadTexture(SDL_Renderer* renderer, const std::string& path, int32_t permanence_) {
    releaseTexture();
    texture = nullptr;
    const auto bytes = checkedImage(renderer, path, "znTexture::loadTexture", "Couldn't find texture: %s");
    SDL_Texture* loaded = bytes ? staticOfFile(renderer, path, *bytes) : nullptr;
    if (!loaded) {
        // Without bytes checkedImage has already logged the reason; this covers a failed decode or
        // texture creation.
        if (bytes) logMessage(LOG_ERROR, "znTexture::loadTexture", "Couldn't find texture: %s", path.c_str());
        return rc::FILE_NOT_OPENED;
    }
    adoptTexture(loaded, std::make_shared<ImageBytesSource>(bytes, false, path));
    permanence = permanence_;
    return rc::OK;
}

ReturnCode znTexture::loadStreamingTexture(SDL_Renderer* renderer, const std::string& path, int32_t permanence_) {
    // Reading and decoding come before the release, so failing there costs nothing. If creating
    // the texture fails later, the old one is already gone.
    const auto bytes = checkedImage(renderer, path, "znTexture::loadStreamingTexture", "Couldn't load texture: %s");
    SDL_Surface* surface = bytes ? surfaceOfFile(path, *bytes) : nullptr;
    if (!surface) {
        if (bytes) logMessage(LOG_ERROR, "znTexture::loadStreamingTexture", "Couldn't load texture: %s", path.c_str());
        return rc::FILE_NOT_OPENED;
    }
    releaseTexture();
    texture = nullptr;
    SDL_Texture* created = streamingFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!created) {
        logMessage(LOG_ERROR, "znTexture::loadStreamingTexture", "Couldn't find texture: %s", path.c_str());
        return rc::FILE_NOT_OPENED;
    }
    // A remake starts from the file's picture again; pixels written into the streaming texture
    // since then are not carried over.
    adoptTexture(created, std::make_shared<ImageBytesSource>(bytes, true, path));
    permanence = permanence_;
    return rc::OK;
}

// Copies may stand anywhere in the list, before or after their owner, so they are repointed in a
// second pass once the map is complete.
std::unordered_map<SDL_Texture*, SDL_Texture*> znTexture::remake(SDL_Renderer* renderer, bool (*wanted)(const znTexture&)) {
    std::unordered_map<SDL_Texture*, SDL_Texture*> remade;
    for (znTexture* t = firstLive; t; t = t->nextLive_) {
        if (t->owned != 1 || !t->texture || !wanted(*t)) continue;
        if (!t->source) {
            logMessage(LOG_WARNING, "znTexture::remakeAll", "A texture without a source cannot be made again.");
            continue;
        }
        SDL_Texture* old = t->texture;
        SDL_Texture* fresh = t->source->make(renderer);
        // The settings live on the texture object, which a lost device
        // leaves readable.
        if (fresh) {
            SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
            if (SDL_GetTextureBlendMode(old, &blend) == 0) SDL_SetTextureBlendMode(fresh, blend);
            Uint8 r = 255, g = 255, b = 255, a = 255;
            if (SDL_GetTextureColorMod(old, &r, &g, &b) == 0) SDL_SetTextureColorMod(fresh, r, g, b);
            if (SDL_GetTextureAlphaMod(old, &a) == 0) SDL_SetTextureAlphaMod(fresh, a);
        }
        // Destroyed only after its settings were read. From here on the old pointer serves as a
        // map key and is not dereferenced.
        SDL_DestroyTexture(old);
        remade[old] = fresh;
        t->texture = fresh;
        if (!fresh) t->owned = 0;
    }
    for (znTexture* t = firstLive; t; t = t->nextLive_) {
        if (t->owned == 1 || !t->texture) continue;
        const auto found = remade.find(t->texture);
        // One lookup per copy, with no following of chains: a new texture may reuse the address of
        // one destroyed earlier. A failed remake sets its copies to null.
        if (found != remade.end()) t->texture = found->second;
    }
    return remade;
}

size_t znTexture::remakeAll(SDL_Renderer* renderer) {
    size_t made = 0;
    // Failed remakes are in the map with a null value, so three entries with one failure count as
    // 2.
    for (const auto& [old, fresh] : remake(renderer, [](const znTexture&) { return true; })) made += fresh != nullptr;
    return made;
}

size_t znTexture::remakeForOutputScale(SDL_Renderer* renderer) {
    const auto remade =
        remake(renderer, [](const znTexture& t) { return t.source && t.source->followsOutputScale(); });
    std::unordered_map<SDL_Texture*, bool> fresh;
    for (const auto& [old, made] : remade)
        if (made) fresh[made] = true;
    // Owners and copies alike: each sprite keeps its own rectangle.
    for (znTexture* t = firstLive; t; t = t->nextLive_) {
        auto* sprite = dynamic_cast<znSprite*>(t);
        // The remake has already repointed the copies, so looking up the new textures finds them
        // as well as the owners.
        if (!sprite || !sprite->texture || !fresh.count(sprite->texture)) continue;
        sprite->setMaxWidthHeight();
        // Text 100 pixels wide at scale 1 may come back 200 wide at scale 2; density 2 keeps it
        // 100 logical pixels wide.
        sprite->density = RenderScale::outputScale();
    }
    // Counts distinct new textures, however many sprites show them.
    return fresh.size();
}
