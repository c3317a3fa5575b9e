// inotify implementation of the folder watch.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

#include "engine/core/FolderWatch.h"
#include "engine/core/Log.h"

namespace platform {
namespace {

// Everything that can make a data file read differently, including an
// editor's save by rename (moved to) and a touch (attributes).
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                             IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// wait() polls two descriptors, the inotify queue and an eventfd that wake() writes to. `byWatch_`
// turns the kernel's watch numbers back into the folder names the caller gave.
class InotifyWatch final : public FolderWatch {
public:
    // Takes over both descriptors; the destructor closes them.
    InotifyWatch(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
    ~InotifyWatch() override {
        ::close(fd_);
        ::close(wakeFd_);
    }

    bool add(const std::string& folder) override {
        const int wd = ::inotify_add_watch(fd_, folder.c_str(), kEvents);
        if (wd < 0) return false;
        // The same folder under two names is one watch; the later name wins.
        for (auto it = byWatch_.begin(); it != byWatch_.end();) {
            // The same name under another number means the path now leads to a different folder.
            // The old entry goes, and events still queued for it are ignored in handle().
            if (it->second == folder && it->first != wd)
                it = byWatch_.erase(it);
            else
                ++it;
        }
        byWatch_[wd] = folder;
        return true;
    }

    void remove(const std::string& folder) override {
        for (auto it = byWatch_.begin(); it != byWatch_.end(); ++it) {
            if (it->second != folder) continue;
            ::inotify_rm_watch(fd_, it->first);
            // The iterator is invalid after this, so the loop must end here. The kernel still
            // queues a last event for the removed watch, which handle() no longer finds in the
            // map.
            byWatch_.erase(it);
            return;
        }
    }

    std::vector<std::string> folders() const override {
        std::vector<std::string> out;
        for (const auto& [wd, folder] : byWatch_) out.push_back(folder);
        return out;
    }

    std::vector<std::string> wait(int timeoutMs) override {
        using Clock = std::chrono::steady_clock;
        // Fixed once, so that signals and uninteresting events do not prolong the wait:
        // interrupted 200 ms into 500, it goes on for 300.
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        Changes changes;
        for (;;) {
            // A negative value makes poll wait without limit.
            int left = -1;
            if (timeoutMs >= 0)
                left = static_cast<int>(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
            pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
            const int ready = ::poll(fds, 2, left);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            const bool woken = (fds[1].revents & POLLIN) != 0;
            if (woken) {
                // Reading sets the eventfd's counter back to 0, so several wake-ups before one
                // wait count as one.
                uint64_t count = 0;
                (void)!::read(wakeFd_, &count, sizeof(count));
            }
            // Everything queued, also after a wake-up: the caller asked anyway.
            readEvents(changes);
            // Events of no interest (a removed watch's last one) wait on.
            if (woken || !changes.list.empty()) break;
        }
        // A member of a local is not moved on return by itself; without this the list would be
        // copied.
        return std::move(changes.list);
    }

    void wake() override {
        // The count stays in the eventfd until it is read, so a wake-up sent before wait() begins
        // is not lost. No member is changed here, which lets other threads call it.
        const uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof(one));
    }

private:
    // The set drops repeats while the list keeps the order in which changes arrived.
    struct Changes {
        std::vector<std::string> list;
        std::set<std::string> seen;
        void add(const std::string& path) {
            if (seen.insert(path).second) list.push_back(path);
        }
    };

    void readEvents(Changes& changes) {
        // Aligned because the bytes are read in place as event structures.
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            // The loop relies on the descriptor being non-blocking: once the queue is empty, read
            // fails instead of waiting.
            const ssize_t got = ::read(fd_, buffer, sizeof(buffer));
            if (got <= 0) return;  // EAGAIN: all read
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events vary in size: the fixed part is followed by `len` bytes of name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                handle(*event, changes);
            }
        }
    }

    void handle(const inotify_event& event, Changes& changes) {
        // Tested before the lookup, since an overflow belongs to no watch and would be dropped
        // there.
        if (event.mask & IN_Q_OVERFLOW) {
            changes.add("");
            return;
        }
        const auto found = byWatch_.find(event.wd);
        if (found == byWatch_.end()) return;
        // Copied, because erasing the entry below destroys the original.
        const std::string folder = found->second;
        // IN_IGNORED says the kernel has already dropped the watch. In the other cases it arrives
        // later, finds no entry and so does not report the folder twice.
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            // A moved folder keeps its watch under a name that is no longer
            // the one watched: it goes.
            if (!(event.mask & IN_IGNORED)) ::inotify_rm_watch(fd_, event.wd);
            byWatch_.erase(found);
            changes.add(folder);
            return;
        }
        // Without a name the event concerns the folder itself, such as a change of its attributes,
        // and is not reported.
        if (event.len == 0) return;
        // The name may be padded with null characters up to `len`; they are cut off here.
        const std::string name(event.name, ::strnlen(event.name, event.len));
        changes.add(folder + "/" + name);
    }

    int fd_;
    int wakeFd_;
    std::map<int, std::string> byWatch_;
};

}  // namespace

std::unique_ptr<FolderWatch> FolderWatch::create() {
    // Non-blocking is required by readEvents(), which reads until nothing is left.
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        logMessage(LOG_ERROR, "platform::FolderWatch::create", "No folder watch: %s", std::strerror(errno));
        return nullptr;
    }
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        logMessage(LOG_ERROR, "platform::FolderWatch::create", "No folder watch: %s", std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<InotifyWatch>(fd, wakeFd);
}

}  // namespace platform
