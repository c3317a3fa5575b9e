// Windows implementation of the platform layer.
#include "engine/core/Platform.h"

#include <SDL.h>
#include <direct.h>
#include <windows.h>

#include <cstdio>
#include <ctime>

namespace platform {

int makeDirectory(const std::string& path) { return ::_mkdir(path.c_str()) == 0 ? 0 : -1; }

LocalTime localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_s(&parts, &now);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

int formatBounded(char* buffer, size_t size, const char* format, va_list args) {
    return ::_vsnprintf(buffer, size, format, args);
}

std::string basePath() {
    char* path = SDL_GetBasePath();
    if (!path) return {};
    std::string out = path;
    SDL_free(path);
    return out;
}

bool replaceFile(const std::string& from, const std::string& to) {
    // The data must be on the disk before the name points at it; the
    // write-through move then returns once the new name is on the disk too.
    HANDLE file = ::CreateFileA(from.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool flushed = ::FlushFileBuffers(file) != 0;
    ::CloseHandle(file);
    if (!flushed) return false;
    return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::vector<std::string> posixArgvFor(const std::string& commandLine, PathProbe) { return {commandLine}; }

namespace {
ProcessStarter& starter() {
    static ProcessStarter current = nullptr;
    return current;
}
}  // namespace

ProcessStarter setProcessStarter(ProcessStarter s) {
    ProcessStarter previous = starter();
    starter() = s;
    return previous;
}

bool startHidden(const std::string& commandLine) {
    if (starter()) return starter()(commandLine);
    return ::WinExec(commandLine.c_str(), SW_HIDE) > 31;
}

}  // namespace platform
