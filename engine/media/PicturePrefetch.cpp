#include "engine/media/PicturePrefetch.h"

#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MutexHold.h"
#include "engine/media/ImageFile.h"

namespace {

PicturePrefetch* active = nullptr;
size_t takenByAll = 0;
bool patientTakes = false;

}  // namespace

PicturePrefetch::~PicturePrefetch() { finish(); }

bool PicturePrefetch::start(Walk walk) {
    if (active || thread_) return false;
    lock_ = SDL_CreateMutex();
    changed_ = SDL_CreateCond();
    if (!lock_ || !changed_) {
        finish();
        return false;
    }
    walk_ = std::move(walk);
    listed_ = false;
    stop_ = false;
    through_ = false;
    // The decoder's first use sets up its state; done here, the worker and
    // a picture the main thread decodes meanwhile (one the worker did not
    // list) do not race to do it.
    IMG_Init(IMG_INIT_PNG);
    thread_ = SDL_CreateThread(&PicturePrefetch::threadMain, "PicturePrefetch", this);
    if (!thread_) {
        finish();
        return false;
    }
    active = this;
    return true;
}

void PicturePrefetch::finish() {
    if (thread_) {
        {
            MutexHold hold(lock_);
            stop_ = true;
        }
        SDL_WaitThread(thread_, nullptr);
        thread_ = nullptr;
    }
    if (active == this) active = nullptr;
    for (Entry& entry : entries_)
        if (entry.surface) SDL_FreeSurface(entry.surface);
    entries_.clear();
    heldBytes_ = 0;
    walk_ = nullptr;
    if (changed_) SDL_DestroyCond(changed_);
    changed_ = nullptr;
    if (lock_) SDL_DestroyMutex(lock_);
    lock_ = nullptr;
}

int PicturePrefetch::threadMain(void* self) {
    static_cast<PicturePrefetch*>(self)->work();
    return 0;
}

void PicturePrefetch::work() {
    // Whatever the worker meets, the main thread meets again and reports.
    const LogQuietScope quiet;
    // Where the machine has no core to spare, the main thread's start-up
    // goes first: it decodes for itself whatever the worker has not begun.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    std::vector<std::string> paths = walk_ ? walk_() : std::vector<std::string>{};
    {
        MutexHold hold(lock_);
        entries_.reserve(paths.size());
        for (std::string& path : paths) {
            Entry entry;
            entry.path = std::move(path);
            entries_.push_back(std::move(entry));
        }
        listed_ = true;
        SDL_CondBroadcast(changed_);
    }
    for (size_t i = 0;; ++i) {
        std::string path;
        {
            MutexHold hold(lock_);
            if (stop_ || i >= entries_.size()) {
                through_ = true;
                SDL_CondBroadcast(changed_);
                return;
            }
            // Taken over by the main thread before the worker came to it.
            if (entries_[i].state != State::Waiting) continue;
            entries_[i].state = State::Decoding;
            path = entries_[i].path;
        }
        std::shared_ptr<const std::string> bytes;
        size_t pixelBytes = 0;
        SDL_Surface* surface = decode(path, bytes, pixelBytes);
        MutexHold hold(lock_);
        Entry& entry = entries_[i];
        entry.state = State::Done;
        entry.bytes = std::move(bytes);
        entry.surface = surface;
        entry.pixelBytes = surface ? pixelBytes : 0;
        heldBytes_ += entry.pixelBytes;
        if (surface) ++decoded_;
        SDL_CondBroadcast(changed_);
    }
}

SDL_Surface* PicturePrefetch::decode(const std::string& path, std::shared_ptr<const std::string>& bytes, size_t& pixelBytes) {
    // A regular file of a size a picture a texture can hold may have: a pipe
    // or a device would keep the worker waiting, and a larger file is the
    // main thread's to refuse.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kLargestPictureFile || ec)
        return nullptr;
    std::string error;
    bytes = ImageFile::read(path, error);
    if (!bytes) return nullptr;
    // Only pictures whose size the header tells and any renderer can hold:
    // anything else goes the main thread's way, with its checks.
    int width = 0, height = 0;
    if (!ImageFile::sizeFromHeader(*bytes, width, height) || width <= 0 || height <= 0 ||
        width > ImageFile::kFallbackTextureSide || height > ImageFile::kFallbackTextureSide)
        return nullptr;
    pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    {
        MutexHold hold(lock_);
        if (heldBytes_ + pixelBytes > kHeldBytes) return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    // An opaque picture becomes a texture of 32 bits a pixel on every
    // renderer: converted here, it is uploaded as it is.
    if (surface && !SDL_HasColorKey(surface) &&
        (surface->format->format == SDL_PIXELFORMAT_RGB24 || surface->format->format == SDL_PIXELFORMAT_BGR24)) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    return surface;
}

size_t PicturePrefetch::takenInAll() { return takenByAll; }

void PicturePrefetch::setPatientTakes(bool on) { patientTakes = on; }

void PicturePrefetch::waitForWorker() {
    if (!thread_) return;
    MutexHold hold(lock_);
    while (!through_) SDL_CondWait(changed_, lock_);
}

SDL_Surface* PicturePrefetch::take(const std::string& path, const std::string& bytes) {
    return active ? active->takeFor(path, bytes) : nullptr;
}

SDL_Surface* PicturePrefetch::takeFor(const std::string& path, const std::string& bytes) {
    MutexHold hold(lock_);
    while (!listed_ || (patientTakes && !through_)) SDL_CondWait(changed_, lock_);
    for (Entry& entry : entries_) {
        if (entry.path != path || entry.state == State::Gone) continue;
        while (entry.state == State::Decoding) SDL_CondWait(changed_, lock_);
        // Not begun: the main thread decodes it now rather than wait for
        // the files before it.
        const State was = entry.state;
        entry.state = State::Gone;
        if (was != State::Done || !entry.surface) return nullptr;
        SDL_Surface* surface = entry.surface;
        entry.surface = nullptr;
        heldBytes_ -= entry.pixelBytes;
        const bool same = entry.bytes && *entry.bytes == bytes;
        entry.bytes.reset();
        if (!same) {
            SDL_FreeSurface(surface);
            return nullptr;
        }
        ++taken_;
        ++takenByAll;
        return surface;
    }
    return nullptr;
}
