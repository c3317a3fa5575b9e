#pragma once
// One open file over an SDL stream: whole-file reading with line access for
// the parser, block writing for the file writer.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ReturnCode.h"

// Data files held in memory, by path, that stand in for the disk.
using MemoryFiles = std::map<std::string, std::string, std::less<>>;

class FileHandle {
public:
    // While a set is installed, handles opened for reading take their
    // contents from it instead of the disk, and a path it lacks does not
    // open (error 6); writing still goes to the disk. Tools that run
    // generated data through the loaders many times over (the fuzz
    // targets) use it; null goes back to the disk. The set must outlive
    // every handle opened from it.
    static void serveFromMemory(const MemoryFiles* files);
    // A regular file on the disk, or a file of the installed set.
    static bool isReadableFile(const std::string& path);
    // The text of the path in the installed set; null when no set is
    // installed or the set lacks the path.
    static const std::string* servedText(const std::string& path);

    // Opens the stream with SDL_RWFromFile. A stream that does not open, or a
    // path naming a directory, leaves error 6 and no stream.
    FileHandle(const std::string& path, const char* mode);
    // A handle without a stream whose contents are already read, as after
    // readAll; used to parse text held in memory.
    static std::unique_ptr<FileHandle> fromContents(std::string_view contents);

    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    ReturnCode getError() const { return error_; }

    // Reads the whole file into the buffer (plus a terminating zero byte).
    // 8 when the size is unknown, above 32 bits, or fewer bytes arrive. A
    // handle over contents held in memory only goes back to their start.
    ReturnCode readAll();
    bool hasData() const { return data_ != nullptr; }
    bool atEnd() const { return position_ >= size_; }
    uint64_t getSize() const { return size_; }
    uint64_t getPosition() const { return position_; }
    const char* getData() const { return data_.get(); }

    // Streaming instead of readAll: the stream's size (-1 when unknown), and
    // up to `capacity` bytes from the stream into `into`, returning how many
    // arrived (0 at the end or on a failure).
    int64_t streamSize() const;
    size_t readSome(char* into, size_t capacity);

    // The bytes from the read position up to and including the next LF, or
    // to the end of the data; the view stays valid while the handle lives.
    std::string_view readLine();

    // Writes the text as one block; false when not all of it was written.
    bool writeText(const std::string& text);
    // Closes the stream; false when there was none or when closing failed
    // (buffered data that could not be written shows only here).
    bool close();

private:
    FileHandle() = default;
    void holdCopyOf(std::string_view contents);

    ReturnCode error_ = 0;
    SDL_RWops* stream_ = nullptr;
    std::unique_ptr<char[]> data_;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};
