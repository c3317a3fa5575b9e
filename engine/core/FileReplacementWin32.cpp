// Windows implementation of FileReplacement. Paths too long for the plain
// calls go through their "\\?\" form.
#include "engine/core/FileReplacement.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace platform {

namespace {

// The system's text for an error code, on one line.
std::string cause(DWORD error) {
    // FormatMessageA allocates this buffer itself, and it must be released with LocalFree; it
    // stays null when the code has no text.
    char* text = nullptr;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string out = text ? text : "";
    if (text) ::LocalFree(text);
    // System messages end in a full stop and a line break, which would spoil a one-line error:
    // "Access is denied." plus the break becomes "Access is denied".
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    if (out.empty()) out = "error " + std::to_string(error);
    return out;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The folder keeps its separator, so folder and name can simply be joined: "a/b" gives "a/" and
// "b". Without a separator the folder is ".", which callers test for and leave out when joining.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::string::size_type at = path.find_last_of("/\\");
    if (at == std::string::npos) {
        folder.assign(1, '.');
        name = path;
    } else {
        folder = path.substr(0, at + 1);
        name = path.substr(at + 1);
    }
}

// The form of a path that the file calls take at any length.
std::string callable(const std::string& path) {
    // MAX_PATH is 260 and includes the terminator, so up to 258 characters go through as they are.
    // The prefixed form is not normalised by Windows: the path must be absolute and use
    // backslashes, which the steps below see to.
    if (path.size() < MAX_PATH - 1 || path.rfind("\\\\?\\", 0) == 0) return path;
    const DWORD needed = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::string full(needed, '\0');
    const DWORD length = ::GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
    // The first call's count includes the terminator, the second's does not, so this trims the
    // spare character.
    full.resize(length);
    for (char& c : full)
        if (c == '/') c = '\\';
    return "\\\\?\\" + full;
}

std::atomic<unsigned> replacementCounter{0};

// The third name made in process 812 for "menu.scene" is "menu.scene.812-3.tmp". A file name may
// have 255 characters; that suffix takes 10, so at most 245 of the original name are kept.
std::string temporaryNameFor(const std::string& name) {
    std::string suffix(1, '.');
    suffix += std::to_string(static_cast<unsigned long>(::GetCurrentProcessId()));
    suffix += '-';
    suffix += std::to_string(++replacementCounter);
    suffix += ".tmp";
    const size_t room = 255 > suffix.size() + 1 ? 255 - suffix.size() : 1;
    std::string temporary = name.substr(0, room);
    temporary += suffix;
    return temporary;
}

// The file a link or junction finally names; false when it cannot be told.
bool finalPath(const std::string& path, std::string& out) {
    // Opened without any access right, since only the name is asked for. The backup flag is what
    // lets a folder be opened, as a junction leads to one.
    HANDLE file = ::CreateFileA(callable(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[32768];
    const DWORD length = ::GetFinalPathNameByHandleA(file, buffer, sizeof buffer, FILE_NAME_NORMALIZED);
    ::CloseHandle(file);
    if (length == 0 || length >= sizeof buffer) return false;
    out.assign(buffer, length);
    return true;
}

}  // namespace

FileReplacement::~FileReplacement() { abandon(); }

bool FileReplacement::begin(const std::string& path, std::string& error) {
    abandon();
    std::string file = path;
    // A trailing separator names a folder, which cannot be replaced.
    if (file.empty() || isSeparator(file.back())) {
        error = cause(ERROR_DIRECTORY);
        return false;
    }
    DWORD attributes = ::GetFileAttributesA(callable(file).c_str());
    // From here on the link's target is the file in question, so its attributes are read afresh
    // for the checks below.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        std::string linked;
        if (!finalPath(file, linked)) {
            error = "the link's target: " + cause(::GetLastError());
            return false;
        }
        file = linked;
        attributes = ::GetFileAttributesA(callable(file).c_str());
    } else if (attributes == INVALID_FILE_ATTRIBUTES && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        error = cause(::GetLastError());
        return false;
    }
    target_ = file;
    // A file that does not exist yet is no error; the commit then creates it.
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = cause(ERROR_DIRECTORY);
        return false;
    }
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) {
        error = "the file is read-only";
        return false;
    }
    splitPath(file, folder_, name_);
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string temporary;
    // CREATE_NEW refuses a name already taken, and the next round's counter gives another. Any
    // other error would only repeat, so it ends the loop.
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = temporaryNameFor(name_);
        const std::string where = folder_ == "." ? temporary : folder_ + temporary;
        // Share mode 0 keeps others from opening the temporary file while it is being written.
        handle = ::CreateFileA(callable(where).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        error = cause(::GetLastError());
        return false;
    }
    handle_ = handle;
    temporaryName_ = temporary;
    active_ = true;
    return true;
}

bool FileReplacement::commit(const std::string& contents, std::string& error) {
    if (!active_) {
        error = "nothing to replace";
        return false;
    }
    HANDLE handle = static_cast<HANDLE>(handle_);
    DWORD problem = 0;
    size_t done = 0;
    while (problem == 0 && done < contents.size()) {
        // WriteFile takes a 32-bit count, so the contents go out in pieces of at most 1 MiB: 2.5
        // MiB takes three writes when each is complete. A write of 0 bytes counts as a failure, or
        // the loop would never end.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!::WriteFile(handle, contents.data() + done, chunk, &wrote, nullptr) || wrote == 0)
            problem = ::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT;
        done += wrote;
    }
    // The data must be on the disk before the name points at it; the
    // write-through move returns once the new name is on the disk too.
    if (problem == 0 && !::FlushFileBuffers(handle)) problem = ::GetLastError();
    // Closed even after a failed write, and before the move, because a file opened without sharing
    // cannot be renamed. Clearing `handle_` keeps abandon() from closing it a second time.
    if (!::CloseHandle(handle) && problem == 0) problem = ::GetLastError();
    handle_ = nullptr;
    const std::string from = folder_ == "." ? temporaryName_ : folder_ + temporaryName_;
    if (problem == 0 &&
        !::MoveFileExA(callable(from).c_str(), callable(target_).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        problem = ::GetLastError();
    // The temporary name is still set here, so abandon() deletes the file.
    if (problem != 0) {
        error = cause(problem);
        abandon();
        return false;
    }
    // After the move no file has the temporary name any more; clearing it first leaves abandon()
    // nothing to delete.
    temporaryName_.clear();
    abandon();
    return true;
}

// Called by begin(), commit() and the destructor, so it must do no harm when nothing is open. The
// handle is closed before the delete, which would fail on a file held open without sharing.
void FileReplacement::abandon() {
    if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    if (!temporaryName_.empty()) {
        const std::string where = folder_ == "." ? temporaryName_ : folder_ + temporaryName_;
        ::DeleteFileA(callable(where).c_str());
    }
    temporaryName_.clear();
    active_ = false;
}

}  // namespace platform
