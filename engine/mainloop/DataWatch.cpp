/*
 * Runs a data check on a background thread once file changes have been quiet for a set time, and
 * keeps the outcome for another thread to collect. The calling thread leaves its wishes as flags
 * under lock_ and wakes the folder watch; run() comes back from its wait, copies the flags, weighs
 * the reported paths with matters() and sets a deadline. When that passes it runs the check
 * without holding the lock, and publishes the outcome only if no relevant change arrived
 * meanwhile. Paths are compared as plain text, so files, folders and the data root go through
 * normalPath() first.
 */
#include "engine/mainloop/DataWatch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MutexHold.h"

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The slash test keeps siblings apart: /g/data2/a is not within /g/data, though the text begins
// the same.
bool within(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

DataWatch::DataWatch(Check check, std::string dataRoot, uint32_t quietMs)
    : check_(std::move(check)), dataRoot_(normalPath(dataRoot)), quietMs_(quietMs), lock_(SDL_CreateMutex()) {}

DataWatch::~DataWatch() {
    if (thread_) {
        {
            // Released before the join below: run() takes this lock after its wait, so joining
            // while holding it would deadlock.
            const MutexHold hold(lock_);
            stop_ = true;
        }
        watch_->wake();
        // A check in progress finishes first (it has a time limit).
        SDL_WaitThread(thread_, nullptr);
    }
    if (lock_) SDL_DestroyMutex(lock_);
}

bool DataWatch::start() {
    if (thread_) return true;
    watch_ = platform::FolderWatch::create();
    if (!watch_ || !lock_) return false;
    // The tree is watched before start returns: a change made right after it
    // is never missed, however late the thread first runs.
    refreshFolders();
    thread_ = SDL_CreateThread(&DataWatch::threadMain, "DataWatch", this);
    if (!thread_) {
        logMessage(LOG_ERROR, "DataWatch::start", "The watch thread could not start: %s", SDL_GetError());
        return false;
    }
    return true;
}

void DataWatch::setFiles(const std::vector<std::string>& paths) {
    {
        const MutexHold hold(lock_);
        // Kept as given; the thread normalises them into files_, which it then reads without the
        // lock.
        newFiles_ = paths;
        filesChanged_ = true;
    }
    if (watch_) watch_->wake();
}

void DataWatch::requestCheck() {
    {
        const MutexHold hold(lock_);
        checkRequested_ = true;
    }
    if (watch_) watch_->wake();
}

std::optional<DataCheckOutcome> DataWatch::takeOutcome() {
    const MutexHold hold(lock_);
    std::optional<DataCheckOutcome> out = std::move(outcome_);
    // A moved-from optional still counts as holding a value; without the reset the next call would
    // return an emptied outcome.
    outcome_.reset();
    return out;
}

uint64_t DataWatch::checksRun() const {
    const MutexHold hold(lock_);
    return checksRun_;
}

fs::path DataWatch::pathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string DataWatch::textOf(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// Works on the text alone, so the file need not exist and links are not resolved. A trailing slash
// is dropped, res/ and res being one folder, but the root keeps its own.
std::string DataWatch::normalPath(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    fs::path absolute = fs::absolute(pathOf(path), ec);
    if (ec) absolute = pathOf(path);
    std::string out = textOf(absolute.lexically_normal());
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool DataWatch::temporaryName(const std::string& name) {
    // The empty name must be answered first: back() needs a character, and the digits test below
    // would hold for no characters at all.
    if (name.empty() || name[0] == '.' || name.back() == '~') return true;
    if (name.size() > 1 && name.front() == '#' && name.back() == '#') return true;  // an unsaved buffer
    if (name.rfind("~$", 0) == 0 || name.find("___jb_") != std::string::npos) return true;
    // A probe an editor writes to learn whether the folder is writable.
    if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) return true;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* end : {".swp", ".swo", ".swx", ".tmp", ".temp", ".bak", ".part", ".crdownload", ".kate-swp"})
        if (endsWith(lower, end)) return true;
    return false;
}

bool DataWatch::matters(const std::string& path, const std::set<std::string>& files, const std::string& dataRoot) {
    if (path.empty() || files.count(path)) return true;
    // A folder on the way to a file: renamed, deleted, made again.
    const auto after = files.lower_bound(path + "/");
    // The first entry at or after "path/" is enough, as files below the folder sort together from
    // there. For /g/data the search passes /g/data.ini ('.' sorts before '/') and lands on
    // /g/data/a.ini.
    if (after != files.end() && within(*after, path)) return true;
    if (path != dataRoot && !within(path, dataRoot)) return false;
    const size_t slash = path.rfind('/');
    return !temporaryName(slash == std::string::npos ? path : path.substr(slash + 1));
}

int DataWatch::threadMain(void* self) {
    static_cast<DataWatch*>(self)->run();
    return 0;
}

bool DataWatch::refreshFolders() {
    std::set<std::string> wanted;
    std::error_code ec;
    // The climb stops at the root, which has no relative part and is its own parent; without that
    // test it could loop forever.
    for (const std::string& file : files_) {
        // A file in a folder that does not exist yet appears through the
        // nearest folder above it that does.
        fs::path folder = pathOf(file).parent_path();
        while (!folder.empty() && !fs::is_directory(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
        if (!folder.empty()) wanted.insert(normalPath(textOf(folder)));
    }
    const fs::path root = pathOf(dataRoot_);
    if (fs::is_directory(root, ec)) {
        wanted.insert(dataRoot_);
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            const std::string name = textOf(it->path().filename());
            if (!name.empty() && name[0] == '.') {
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            if (it->is_directory(ec)) wanted.insert(normalPath(textOf(it->path())));
        }
    }
    const std::vector<std::string> watched = watch_->folders();
    const std::set<std::string> before(watched.begin(), watched.end());
    for (const std::string& folder : watched)
        if (!wanted.count(folder)) watch_->remove(folder);
    bool added = false;
    for (const std::string& folder : wanted)
        if (!before.count(folder) && watch_->add(folder)) added = true;
    return added;
}

void DataWatch::run() {
    uint64_t due = 0;  // when the changes will have been quiet long enough; 0: none
    // Counts batches of relevant changes; comparing it before and after a check shows whether the
    // check's files are still current.
    uint64_t generation = 0;
    auto noteChanges = [&](const std::vector<std::string>& changes) {
        bool relevant = false;
        for (const std::string& path : changes) relevant = relevant || matters(path, files_, dataRoot_);
        if (!relevant) return;
        ++generation;
        // Each relevant batch pushes the deadline back: with quietMs_ 500, changes at 1000 and
        // 1300 give 1500, then 1800.
        due = std::max<uint64_t>(SDL_GetTicks64() + quietMs_, 1);
    };
    for (;;) {
        const uint64_t now = SDL_GetTicks64();
        const int timeout = due == 0 ? -1 : due > now ? static_cast<int>(due - now) : 0;
        const std::vector<std::string> changes = watch_->wait(timeout);
        bool refresh = false;
        bool requested = false;
        {
            const MutexHold hold(lock_);
            if (stop_) return;
            if (filesChanged_) {
                files_.clear();
                for (const std::string& file : newFiles_) files_.insert(normalPath(file));
                filesChanged_ = false;
                refresh = true;
            }
            // A request made while changes are settling adds no check of its own; the one already
            // due serves both.
            requested = checkRequested_;
            checkRequested_ = false;
        }
        // Comes before the changes are weighed, so that they are judged against the new set of
        // files.
        if (refresh) refreshFolders();
        noteChanges(changes);
        // 0 means "none": the clock's own first millisecond counts as 1.
        if (requested && due == 0) due = std::max<uint64_t>(SDL_GetTicks64(), 1);
        if (due == 0 || SDL_GetTicks64() < due) continue;

        // Cleared before the check, so that a change noted after it can set a new deadline.
        due = 0;
        const uint64_t checked = generation;
        DataCheckOutcome outcome = check_();
        // Changes made while the check ran wait in the queue: the outcome
        // then stands for files that are gone, and another check follows.
        noteChanges(watch_->wait(0));
        // Folders made meanwhile are watched from now on; what was written
        // into them before is looked at once more.
        if (refreshFolders()) noteChanges({""});
        // Taken only now, so the main thread is not held up while the check runs. A check whose
        // outcome is dropped still counts as run.
        const MutexHold hold(lock_);
        ++checksRun_;
        if (generation != checked) continue;
        // Zero means no relevant change was noted before this check, so only a request can have
        // caused it.
        outcome.afterChanges = checked != 0;
        outcome_ = std::move(outcome);
    }
}
