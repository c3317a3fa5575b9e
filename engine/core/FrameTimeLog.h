#pragma once
// An opt-in record of when each paced frame began: one line per frame, the
// monotonic clock in microseconds. Measurements read it from outside to learn
// a whole program's frame rate and frame intervals without changing what the
// program shows.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class FrameTimeLog {
public:
    // Null (and an error line) when the file cannot be created.
    static std::unique_ptr<FrameTimeLog> create(const std::string& path);
    ~FrameTimeLog();
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;

    // Buffered; the lines reach the file in large writes and at destruction.
    void record(uint64_t microseconds);

private:
    explicit FrameTimeLog(std::FILE* file) : file_(file) {}
    std::FILE* file_;
};
