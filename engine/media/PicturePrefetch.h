#pragma once
// Pictures decoded ahead on a worker thread while the main thread makes the
// renderer, which takes a while (loading and starting the driver) and needs
// no picture.
//
// The worker first runs a walk that lists the picture files the data is
// about to load (quietly: nothing it meets is logged), then reads and
// decodes each of them into a surface, in that order. It makes no video or
// render call and touches no engine manager. The main thread goes on
// loading as before (reading each file, logging what it logs) and, where it
// would decode a picture, asks for the worker's surface instead: it waits
// for it only while the worker is decoding that very file, and decodes the
// file itself when the worker has not come to it, never listed it, could
// not decode it, or read other bytes than the main thread did (the file
// changed in between). The worker runs at a low priority: on a machine
// without a core to spare it takes no time from the main thread.
//
// Main thread only, but for the worker itself. One prefetch is active at a
// time; while it is, every picture load consults it.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PicturePrefetch {
public:
    // Lists the picture files, as the loaders will name them; runs on the
    // worker thread.
    using Walk = std::function<std::vector<std::string>()>;

    // Pictures held decoded and not yet taken stay below this many bytes
    // of pixels; a picture beyond it is left to the main thread.
    static constexpr size_t kHeldBytes = 128u * 1024 * 1024;
    // Picture files larger than this are not read by the worker.
    static constexpr uintmax_t kLargestPictureFile = 64u * 1024 * 1024;

    PicturePrefetch() = default;
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Starts the worker and makes this the active prefetch. False (and
    // nothing started) when a prefetch is already active or no thread can
    // be made.
    bool start(Walk walk);
    // Stops the worker after the file it is on, waits for it, and frees
    // every picture nobody took; there is no active prefetch afterwards.
    void finish();
    bool running() const { return thread_ != nullptr; }

    // The surface decoded from exactly `bytes` for the picture file `path`,
    // now the caller's; null when the caller is to decode the bytes
    // itself (no prefetch active, or see above).
    static SDL_Surface* take(const std::string& path, const std::string& bytes);

    // For tests: waits until the worker has been through its list; how
    // many pictures it decoded, and how many the main thread took.
    void waitForWorker();
    size_t decoded() const { return decoded_; }
    size_t taken() const { return taken_; }
    // Pictures handed to the main thread by every prefetch so far.
    static size_t takenInAll();
    // On: every take waits until the worker is through its list, so that
    // what it hands over does not depend on how the threads were scheduled.
    static void setPatientTakes(bool on);

private:
    enum class State { Waiting, Decoding, Done, Gone };
    struct Entry {
        std::string path;
        State state = State::Waiting;
        std::shared_ptr<const std::string> bytes;
        SDL_Surface* surface = nullptr;
        size_t pixelBytes = 0;
    };

    static int threadMain(void* self);
    void work();
    // Reads and decodes one listed file; null when it is left to the main
    // thread.
    SDL_Surface* decode(const std::string& path, std::shared_ptr<const std::string>& bytes, size_t& pixelBytes);
    SDL_Surface* takeFor(const std::string& path, const std::string& bytes);

    Walk walk_;
    SDL_Thread* thread_ = nullptr;
    SDL_mutex* lock_ = nullptr;
    SDL_cond* changed_ = nullptr;
    // Guarded by lock_.
    bool listed_ = false;
    bool stop_ = false;
    bool through_ = false;
    std::vector<Entry> entries_;
    size_t heldBytes_ = 0;
    size_t taken_ = 0;
    size_t decoded_ = 0;
};
