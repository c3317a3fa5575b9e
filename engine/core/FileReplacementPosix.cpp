// POSIX implementation of FileReplacement. Everything happens relative to
// the target's folder (openat, renameat), so a path longer than the system
// takes in one call still works as long as the folder opens.
#include "engine/core/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace platform {

namespace {

std::string cause(int error) { return std::strerror(error); }

struct SplitPath {
    std::string folder, name;
};

// "a/b/c" -> "a/b" and "c"; "c" -> "." and "c"; "/c" -> "/" and "c".
SplitPath splitPath(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(1, '.'), path};
    return {slash == 0 ? std::string(1, '/') : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool readLinkAt(int folderFd, const std::string& name, std::string& link) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t got = ::readlinkat(folderFd, name.c_str(), buffer.data(), buffer.size());
        if (got < 0) return false;
        if (static_cast<size_t>(got) < buffer.size()) {
            link.assign(buffer.data(), static_cast<size_t>(got));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Unique per process and replacement, so that two programs saving the same
// file never write into each other's temporary file.
std::atomic<unsigned> replacementCounter{0};

std::string temporaryNameFor(const std::string& name) {
    // Built piece by piece: "." + std::to_string(...) trips a false
    // -Wrestrict in GCC 12's optimised builds.
    std::string suffix = ".";
    suffix += std::to_string(static_cast<long>(::getpid()));
    suffix += '-';
    suffix += std::to_string(++replacementCounter);
    suffix += ".tmp";
    // It must fit where the target's own name fits.
    const size_t room = NAME_MAX > suffix.size() + 1 ? NAME_MAX - suffix.size() : 1;
    return name.substr(0, room) + suffix;
}

bool writeAll(int fd, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t wrote = ::write(fd, contents.data() + done, contents.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

}  // namespace

FileReplacement::~FileReplacement() { abandon(); }

bool FileReplacement::begin(const std::string& path, std::string& error) {
    abandon();
    auto [folder, name] = splitPath(path);
    if (name.empty() || name == "." || name == "..") {
        error = cause(EISDIR);
        return false;
    }
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        error = "folder " + folder + ": " + cause(errno);
        return false;
    }
    const auto fail = [&](const std::string& why) {
        ::close(folderFd);
        error = why;
        return false;
    };
    struct stat info {};
    bool exists = false;
    // A link is followed to the file it names, which is the one replaced.
    for (int links = 0;; ++links) {
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return fail(cause(errno));
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            break;
        }
        std::string link;
        if (links >= 40) return fail(cause(ELOOP));
        if (!readLinkAt(folderFd, name, link)) return fail(cause(errno));
        const auto [linkFolder, linkName] = splitPath(link);
        if (linkName.empty()) return fail(cause(EISDIR));
        const int next = link.front() == '/' ? ::open(linkFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                             : ::openat(folderFd, linkFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) return fail("folder of the link's target " + linkFolder + ": " + cause(errno));
        ::close(folderFd);
        folderFd = next;
        folder = link.front() == '/' ? linkFolder : (linkFolder == "." ? folder : joined(folder, linkFolder));
        name = linkName;
    }
    target_ = joined(folder, name);
    if (exists && S_ISDIR(info.st_mode)) return fail(cause(EISDIR));
    // Renaming over a file needs no right to write it: a file nobody may
    // write would be replaced without a word.
    if (exists && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return fail("the file is read-only");
    if (exists && ::faccessat(folderFd, name.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(errno == EACCES ? std::string("the file is read-only") : cause(errno));

    const mode_t mode = exists ? (info.st_mode & 07777) : 0666;
    int fd = -1;
    std::string temporary;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryNameFor(name);
        fd = ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Left behind by an earlier process of the same id: take another.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(cause(errno));
    // The replacement keeps the file's permissions, whatever the umask.
    if (exists) (void)::fchmod(fd, mode);
    folderFd_ = folderFd;
    fileFd_ = fd;
    folder_ = folder;
    name_ = name;
    temporaryName_ = temporary;
    active_ = true;
    return true;
}

bool FileReplacement::commit(const std::string& contents, std::string& error) {
    if (!active_) {
        error = "nothing to replace";
        return false;
    }
    int problem = 0;
    if (!writeAll(fileFd_, contents)) problem = errno;
    // The data must be on the disk before the name points at it, or a crash
    // right after the rename could leave an empty file under the old name.
    if (problem == 0 && ::fsync(fileFd_) != 0) problem = errno;
    if (::close(fileFd_) != 0 && problem == 0) problem = errno;
    fileFd_ = -1;
    if (problem == 0 && ::renameat(folderFd_, temporaryName_.c_str(), folderFd_, name_.c_str()) != 0) problem = errno;
    if (problem != 0) {
        error = cause(problem);
        abandon();
        return false;
    }
    // The rename is kept once the folder is synced; it happened either way,
    // so a folder that cannot be synced is no failure.
    (void)::fsync(folderFd_);
    temporaryName_.clear();
    abandon();
    return true;
}

void FileReplacement::abandon() {
    if (fileFd_ >= 0) ::close(fileFd_);
    fileFd_ = -1;
    if (folderFd_ >= 0) {
        if (!temporaryName_.empty()) ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
        ::close(folderFd_);
    }
    folderFd_ = -1;
    temporaryName_.clear();
    active_ = false;
}

}  // namespace platform
