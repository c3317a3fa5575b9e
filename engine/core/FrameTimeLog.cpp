#include "engine/core/FrameTimeLog.h"

#include <cinttypes>

#include "engine/core/Log.h"

std::unique_ptr<FrameTimeLog> FrameTimeLog::create(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        logMessage(LOG_ERROR, "FrameTimeLog::create", "Frame time file can't be created: %s", path.c_str());
        return nullptr;
    }
    // A large buffer: about a minute and a half of frames at 60 per second
    // between writes, so the record costs the frame loop next to nothing.
    std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
    return std::unique_ptr<FrameTimeLog>(new FrameTimeLog(file));
}

FrameTimeLog::~FrameTimeLog() { std::fclose(file_); }

void FrameTimeLog::record(uint64_t microseconds) { std::fprintf(file_, "%" PRIu64 "\n", microseconds); }
