// ReadDirectoryChangesW implementation of the folder watch: one overlapped
// read per folder, all completing on one I/O completion port.
#include <windows.h>

#include <map>
#include <memory>
#include <set>

#include "engine/core/FolderWatch.h"
#include "engine/core/Log.h"

namespace platform {
namespace {

constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                          FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;
// Wakes a wait: a completion with no folder.
constexpr ULONG_PTR kWakeKey = 0;

// The first call only measures, the second fills the string. The byte count is passed in, so no
// terminator is counted: the two UTF-8 bytes of "é" give length 1. Empty text returns early
// because the conversion call treats a length of 0 as an error.
std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

std::string utf8(const wchar_t* text, size_t length) {
    if (length == 0) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    return out;
}

// One watched folder. Its memory must outlive the read in flight: a folder
// that is removed waits in `closing_` for its cancelled read to complete.
struct Folder {
    std::string path;
    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    // ReadDirectoryChangesW needs DWORD alignment here. The system fills the buffer while a read
    // is pending, so it may be parsed only between a completion and the next read.
    alignas(DWORD) char buffer[32768];
    bool reading = false;
};

// No lock guards the containers, so add, remove, folders and wait must not overlap; wake touches
// only port_ and may come from another thread during a wait. A folder's address is its completion
// key, which is why remove parks a folder with a pending read instead of freeing it.
class DirectoryChangesWatch final : public FolderWatch {
public:
    explicit DirectoryChangesWatch(HANDLE port) : port_(port) {}
    ~DirectoryChangesWatch() override {
        for (auto& entry : folders_) close(std::move(entry.second));
        folders_.clear();
        // The cancelled reads complete soon; their folders are freed then.
        for (int i = 0; i < 50 && !closing_.empty(); ++i) drain(100);
        ::CloseHandle(port_);
    }

    bool add(const std::string& folder) override {
        if (folders_.count(folder)) return true;
        auto entry = std::make_unique<Folder>();
        entry->path = folder;
        entry->handle = ::CreateFileW(wide(folder).c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (entry->handle == INVALID_HANDLE_VALUE) return false;
        // The handle joins the port before the first read, so that the read completes there. If
        // either step fails no read is pending, and the entry can be freed at once.
        if (!::CreateIoCompletionPort(entry->handle, port_, reinterpret_cast<ULONG_PTR>(entry.get()), 0) ||
            !read(*entry)) {
            ::CloseHandle(entry->handle);
            return false;
        }
        folders_[folder] = std::move(entry);
        return true;
    }

    void remove(const std::string& folder) override {
        const auto found = folders_.find(folder);
        if (found == folders_.end()) return;
        // close takes the folder over, to free it or park it; erase then removes only the emptied
        // map slot.
        close(std::move(found->second));
        folders_.erase(found);
    }

    std::vector<std::string> folders() const override {
        std::vector<std::string> out;
        for (const auto& entry : folders_) out.push_back(entry.first);
        return out;
    }

    std::vector<std::string> wait(int timeoutMs) override {
        changes_.clear();
        seen_.clear();
        // The deadline bounds the total over several passes: with timeoutMs 500 from tick 1000, a
        // cancelled read completing at 1200 leaves 300 ms for the next pass. A negative timeoutMs
        // waits without limit, and 0 polls once.
        const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
        for (;;) {
            const ULONGLONG now = ::GetTickCount64();
            const DWORD left = timeoutMs < 0 ? INFINITE : now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
            Taken taken = next(left);
            // The first completion within the time, then whatever else is there.
            while (taken == Taken::Completion) taken = next(0);
            // A cancelled read's completion alone is no change: wait on.
            if (taken == Taken::Wake || !changes_.empty() || left == 0) break;
        }
        return std::move(changes_);
    }

    // The wake stays queued on the port, so one posted between two waits ends the next one.
    void wake() override { ::PostQueuedCompletionStatus(port_, 0, kWakeKey, nullptr); }

private:
    bool read(Folder& folder) {
        // Call this only when no read is pending on the folder, since every read uses the same
        // OVERLAPPED and buffer. The FALSE argument leaves out changes inside subfolders.
        folder.overlapped = OVERLAPPED{};
        folder.reading = ::ReadDirectoryChangesW(folder.handle, folder.buffer, sizeof(folder.buffer), FALSE, kFilter,
                                                 nullptr, &folder.overlapped, nullptr) != 0;
        return folder.reading;
    }

    // CancelIoEx only requests the cancellation: the system may still write to the buffer and
    // OVERLAPPED until the completion arrives. A folder that is not reading is freed when this
    // method returns.
    void close(std::unique_ptr<Folder> folder) {
        if (folder->reading) ::CancelIoEx(folder->handle, &folder->overlapped);
        ::CloseHandle(folder->handle);
        folder->handle = INVALID_HANDLE_VALUE;
        if (folder->reading) closing_.insert(std::move(folder));
    }

    // One file can appear in several records; the set lets its path through once per wait, in
    // order of first appearance.
    void report(const std::string& path) {
        if (seen_.insert(path).second) changes_.push_back(path);
    }

    enum class Taken { Nothing, Wake, Completion };

    // Takes one completion within the time.
    Taken next(DWORD timeoutMs) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        const BOOL ok = ::GetQueuedCompletionStatus(port_, &bytes, &key, &overlapped, timeoutMs);
        // A timeout and a wake both leave the pointer null, and ok tells them apart. A failed read
        // does set the pointer and goes on to the !ok branch.
        if (!overlapped) return ok && key == kWakeKey ? Taken::Wake : Taken::Nothing;
        auto* folder = reinterpret_cast<Folder*>(key);
        folder->reading = false;
        // Tested before ok, because a cancelled read also completes as a failure and must not be
        // reported. After true the folder is freed and must not be touched.
        if (forget(folder)) return Taken::Completion;
        if (!ok) {
            // The folder went away (deleted, or its volume).
            drop(folder);
            return Taken::Completion;
        }
        if (bytes == 0) {
            report("");  // more changes than the buffer held
        } else {
            for (DWORD at = 0;;) {
                const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(folder->buffer + at);
                // FileName has no terminator and its length is in bytes: "a.txt" has
                // FileNameLength 10, hence 5 characters.
                report(folder->path + "/" + utf8(info->FileName, info->FileNameLength / sizeof(wchar_t)));
                if (info->NextEntryOffset == 0) break;
                at += info->NextEntryOffset;
            }
        }
        // Restarted only after parsing, as the new read overwrites the buffer. Changes made in
        // between are collected by the system on the open handle.
        if (!read(*folder)) drop(folder);
        return Taken::Completion;
    }

    // A folder that can no longer be read is reported as changed and goes.
    void drop(Folder* folder) {
        // Copied because the erase below destroys the folder together with its path.
        const std::string path = folder->path;
        report(path);
        ::CloseHandle(folder->handle);
        folders_.erase(path);
    }

    // A completion of a removed folder frees it; true when it was one.
    bool forget(Folder* folder) {
        for (auto it = closing_.begin(); it != closing_.end(); ++it) {
            if (it->get() != folder) continue;
            closing_.erase(it);
            return true;
        }
        return false;
    }

    // Changes are ignored here; only parked folders matter. A timeout or a wake also uses up one
    // of the destructor's 50 rounds, so it waits about five seconds at most.
    void drain(DWORD timeoutMs) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        ::GetQueuedCompletionStatus(port_, &bytes, &key, &overlapped, timeoutMs);
        if (overlapped) forget(reinterpret_cast<Folder*>(key));
    }

    HANDLE port_;
    std::map<std::string, std::unique_ptr<Folder>> folders_;
    std::set<std::unique_ptr<Folder>> closing_;
    std::vector<std::string> changes_;
    std::set<std::string> seen_;
};

}  // namespace

// The port starts with no handle attached; add attaches the folders. The returned object owns the
// port and closes it.
std::unique_ptr<FolderWatch> FolderWatch::create() {
    HANDLE port = ::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    if (!port) {
        logMessage(LOG_ERROR, "platform::FolderWatch::create", "No folder watch: error %lu", ::GetLastError());
        return nullptr;
    }
    return std::make_unique<DirectoryChangesWatch>(port);
}

}  // namespace platform
