#pragma once
// The watching half of live reload (`--watch`): a thread of its own waits
// for changes to the files the data was read from, to the folders that hold
// them and to every folder of the data tree, and once they have been quiet
// for a while runs the check. The main loop takes the outcome between
// frames. Nothing of this exists without --watch.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FolderWatch.h"

struct DataCheckOutcome {
    bool clean = false;
    // "FILE:LINE: message" lines, or whatever the check could say.
    std::vector<std::string> problems;
    // Set by the watch: a file had changed since the watch started (else
    // the check was only asked for, and saw the data as it was loaded).
    bool afterChanges = false;
};

class DataWatch {
public:
    // Runs on the watch thread, in its own time; must not touch the engine.
    using Check = std::function<DataCheckOutcome()>;

    // `dataRoot`: the folder of the data tree (resources/), watched whole.
    DataWatch(Check check, std::string dataRoot, uint32_t quietMs);
    ~DataWatch();
    DataWatch(const DataWatch&) = delete;
    DataWatch& operator=(const DataWatch&) = delete;

    // Watches the data tree and starts the thread; false (logged) when the
    // system cannot watch.
    bool start();
    // The files the data on screen was read from; replaces the last set.
    void setFiles(const std::vector<std::string>& paths);
    // A check as soon as the thread gets to it (at start-up).
    void requestCheck();
    // The outcome of the newest finished check over files that did not
    // change while it ran, once.
    std::optional<DataCheckOutcome> takeOutcome();

    // Checks run so far (for tests and the benchmark).
    uint64_t checksRun() const;

    // Whether a change to `path` (as the watch reports it) matters: one of
    // the files, a folder above one of them, anything in the data tree but
    // an editor's temporary file, or "" (changes dropped).
    static bool matters(const std::string& path, const std::set<std::string>& files, const std::string& dataRoot);
    // Names editors and tools write beside the files they save: swap,
    // backup, lock and partial files.
    static bool temporaryName(const std::string& name);
    // The absolute, normal form every path is compared in.
    static std::string normalPath(const std::string& path);
    // Paths are UTF-8 text throughout the engine (as SDL takes them), also
    // where the system's own narrow encoding is another.
    static std::filesystem::path pathOf(const std::string& utf8);
    static std::string textOf(const std::filesystem::path& path);

private:
    static int threadMain(void* self);
    void run();
    // Watches the folders of the files and every folder of the data tree;
    // true when it added a folder.
    bool refreshFolders();

    Check check_;
    std::string dataRoot_;
    uint32_t quietMs_;
    std::unique_ptr<platform::FolderWatch> watch_;
    SDL_Thread* thread_ = nullptr;
    SDL_mutex* lock_ = nullptr;

    // Shared with the main thread, under lock_.
    bool stop_ = false;
    bool checkRequested_ = false;
    bool filesChanged_ = false;
    std::vector<std::string> newFiles_;
    std::optional<DataCheckOutcome> outcome_;
    uint64_t checksRun_ = 0;

    // The thread's own.
    std::set<std::string> files_;
};
