#pragma once
// Tells which names in a set of folders changed: a file or folder created,
// written, renamed to or from, deleted, or its attributes changed. Not
// recursive. inotify on Linux (FolderWatchLinux.cpp), ReadDirectoryChangesW
// on Windows (FolderWatchWin32.cpp). One thread adds, removes and waits;
// wake() may come from any thread.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class FolderWatch {
public:
    // Null (logged) when the system offers no way to watch folders.
    static std::unique_ptr<FolderWatch> create();

    FolderWatch() = default;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    virtual ~FolderWatch() = default;

    // Starts watching a folder, named as the caller names it; false when it
    // cannot be watched (missing, not a folder). One already watched stays.
    virtual bool add(const std::string& folder) = 0;
    virtual void remove(const std::string& folder) = 0;
    // The folders being watched, in no particular order.
    virtual std::vector<std::string> folders() const = 0;

    // Waits up to `timeoutMs` milliseconds (negative: no limit, 0: only what
    // is there already) for changes and returns what changed, each path
    // once: the folder as it was added, "/", the name. A watched folder that
    // went away itself (deleted or renamed) comes as its own path and is no
    // longer watched. "" stands for changes the system dropped (too many at
    // once): anything may have changed. Empty when the time passed or
    // wake() was called.
    virtual std::vector<std::string> wait(int timeoutMs) = 0;
    // Makes the current or the next wait() return at once.
    virtual void wake() = 0;
};

}  // namespace platform
