#pragma once
// Replacing a file's contents in one step. The new contents go into a
// temporary file of this process's own beside the file, reach the disk, and
// are then renamed over it: a reader, a crash or a kill at any moment leaves
// the old file or the new one, never a part of either. The file a symbolic
// link names is the one replaced (the link stays a link), and a read-only
// file is left alone. One implementation for POSIX, one for Windows.
#include <cstdint>
#include <string>

namespace platform {

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Finds the file that `path` names (through links), refuses a
    // read-only file or a folder, and creates the temporary file beside it.
    // False with the cause in `error` (one line); nothing is changed then.
    bool begin(const std::string& path, std::string& error);
    // Writes `contents` into the temporary file and puts it in place of the
    // file. False with the cause in `error`; the file is then as it was and
    // the temporary file is gone. Either way begin() is needed again for
    // another replacement.
    bool commit(const std::string& contents, std::string& error);
    // Drops the temporary file; the file stays as it was.
    void abandon();

    bool active() const { return active_; }
    // The file that is replaced (a link's final target), once begun.
    const std::string& target() const { return target_; }
    // The temporary file's name in the target's folder, while active.
    const std::string& temporaryName() const { return temporaryName_; }

private:
    bool active_ = false;
    std::string target_;
    std::string folder_;
    std::string name_;
    std::string temporaryName_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int folderFd_ = -1;
    int fileFd_ = -1;
#endif
};

}  // namespace platform
