/*
 * Gives one reading interface over two sources: an SDL stream from the disk, or a copy of text
 * held in memory. The constructor picks the source and leaves a failure in error_, so getError()
 * is to be checked before reading. readAll fills data_, through which readLine steps by moving
 * position_, while streamSize and readSome work on the stream directly.
 */
#include "engine/data/FileHandle.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>

#include "engine/core/FilesRead.h"

namespace {
// Shared by all handles and not owned here; null means the disk is read.
const MemoryFiles* memoryFiles = nullptr;

// True for "r" and "rb". "r+" can also write, so it goes to the disk even while a set is
// installed.
bool readsOnly(const char* mode) { return mode && mode[0] == 'r' && !std::strchr(mode, '+'); }
}  // namespace

void FileHandle::serveFromMemory(const MemoryFiles* files) { memoryFiles = files; }

// The result points into the installed map, so it holds only while that entry stays there
// unchanged.
const std::string* FileHandle::servedText(const std::string& path) {
    if (!memoryFiles) return nullptr;
    const auto found = memoryFiles->find(path);
    return found != memoryFiles->end() ? &found->second : nullptr;
}

bool FileHandle::isReadableFile(const std::string& path) {
    if (memoryFiles) return memoryFiles->find(path) != memoryFiles->end();
    std::error_code ec;
    // The error_code form yields false for a missing path instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

FileHandle::FileHandle(const std::string& path, const char* mode) {
    if (memoryFiles && readsOnly(mode)) {
        const auto found = memoryFiles->find(path);
        if (found == memoryFiles->end()) {
            error_ = rc::FILE_NOT_OPENED;
            return;
        }
        holdCopyOf(found->second);
        return;
    }
    // Noted before the open is tried, so a path that then fails to open is recorded too.
    if (readsOnly(mode)) filesread::note(path);
    // Some platforms open a directory for reading and only fail later; treat
    // it as a file that cannot be opened everywhere.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error_ = rc::FILE_NOT_OPENED;
        return;
    }
    stream_ = SDL_RWFromFile(path.c_str(), mode);
    if (!stream_) error_ = rc::FILE_NOT_OPENED;
}

std::unique_ptr<FileHandle> FileHandle::fromContents(std::string_view contents) {
    // make_unique cannot reach the private constructor. Null comes back only when the handle
    // itself cannot be allocated; without memory for the text, the handle carries an error.
    std::unique_ptr<FileHandle> handle(new (std::nothrow) FileHandle());
    if (handle) handle->holdCopyOf(contents);
    return handle;
}

void FileHandle::holdCopyOf(std::string_view contents) {
    data_.reset(new (std::nothrow) char[contents.size() + 1]);
    if (!data_) {
        error_ = rc::FILE_NOT_READ;
        return;
    }
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!contents.empty()) std::memcpy(data_.get(), contents.data(), contents.size());
    data_[contents.size()] = '\0';
    size_ = contents.size();
}

FileHandle::~FileHandle() {
    if (stream_) SDL_RWclose(stream_);
}

ReturnCode FileHandle::readAll() {
    // Contents held from the start (text in memory) are all there is.
    if (!stream_ && data_ && error_ == 0) {
        // Also reached when close() follows a successful readAll: the bytes are still held.
        position_ = 0;
        return 0;
    }
    data_.reset();
    size_ = 0;
    position_ = 0;
    if (!stream_) return error_ != 0 ? error_ : rc::FILE_NOT_OPENED;

    const Sint64 end = SDL_RWseek(stream_, 0, RW_SEEK_END);
    // The largest size accepted is 4294967295 bytes. The second seek is needed because measuring
    // left the stream at its end.
    if (end < 0 || static_cast<uint64_t>(end) > std::numeric_limits<uint32_t>::max() ||
        SDL_RWseek(stream_, 0, RW_SEEK_SET) < 0) {
        error_ = rc::FILE_NOT_READ;
        return error_;
    }
    const size_t size = static_cast<size_t>(end);
    // Filled apart from data_, so a failed read leaves hasData() false instead of showing part of
    // a file.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 1]);
    if (!buffer || (size > 0 && SDL_RWread(stream_, buffer.get(), 1, size) != size)) {
        error_ = rc::FILE_NOT_READ;
        return error_;
    }
    buffer[size] = '\0';
    data_ = std::move(buffer);
    size_ = size;
    return 0;
}

int64_t FileHandle::streamSize() const { return stream_ ? SDL_RWsize(stream_) : -1; }

// A handle over memory has no stream and gives 0 here, so ask hasData() first, as
// INIParser::processFile does.
size_t FileHandle::readSome(char* into, size_t capacity) {
    if (!stream_ || capacity == 0) return 0;
    return SDL_RWread(stream_, into, 1, capacity);
}

std::string_view FileHandle::readLine() {
    if (!data_ || position_ >= size_) return {};
    const char* start = data_.get() + position_;
    const size_t remaining = static_cast<size_t>(size_ - position_);
    const void* lf = std::memchr(start, '\n', remaining);
    // The LF is counted: for "a=1", LF, "b" the first call returns 4 bytes and the second the 1
    // remaining.
    const size_t length = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) + 1 : remaining;
    position_ += length;
    return {start, length};
}

bool FileHandle::close() {
    if (!stream_) return false;
    SDL_RWops* stream = stream_;
    // Cleared first so that the destructor does not close the same stream again.
    stream_ = nullptr;
    return SDL_RWclose(stream) == 0;
}

bool FileHandle::writeText(const std::string& text) {
    if (!stream_) return false;
    if (text.empty()) return true;
    return SDL_RWwrite(stream_, text.data(), 1, text.size()) == text.size();
}
