#include "engine/core/Log.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <utility>
#include <vector>

#include "engine/core/LogRepeatFilter.h"
#include "engine/core/Platform.h"

#ifndef TG_BUILD_VERSION
#define TG_BUILD_VERSION __DATE__ " " __TIME__
#endif

// No file until one is asked for: a program that never calls initLog (a
// tool, a test) must not leave a log file in whatever folder it runs in.
std::string logFilePath;
int logToFile = 0;
const char* const APPLICATION_VERSION = TG_BUILD_VERSION;

namespace {

std::atomic<bool> outputOn{true};
thread_local int quietScopes = 0;

LogObserver& observer() {
    static LogObserver instance;
    return instance;
}

const char* prefixOf(int level) {
    switch (level) {
        case LOG_ERROR: return "!E! ";
        case LOG_WARNING: return "!W! ";
        case LOG_MINOR_WARNING: return "!PW! ";
        case LOG_TRACE: return "!T! ";
        default: return "";
    }
}

// Errors and warnings that come back every frame are written once and then
// counted (traces are what a developer asked for and pass unchanged).
// A spin lock: a line from another thread is rare and the table work
// short (std::mutex is missing from one of the Windows tool chains).
struct RepeatState {
    std::atomic_flag busy;  // clear from the start
    LogRepeatFilter filter;
};
RepeatState& repeats() {
    static RepeatState state;
    return state;
}
class RepeatLock {
public:
    RepeatLock() {
        while (repeats().busy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~RepeatLock() { repeats().busy.clear(std::memory_order_release); }
    RepeatLock(const RepeatLock&) = delete;
    RepeatLock& operator=(const RepeatLock&) = delete;
};

uint64_t nowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void appendToLogFile(const std::string& line) {
    if (logToFile != 1 || logFilePath.empty()) return;
    FILE* file = std::fopen(logFilePath.c_str(), "a");
    if (!file) return;
    const std::string stamp = getTimeStamp();
    std::fputs(stamp.c_str(), file);
    std::fputs(formatString(" | %s\n", line.c_str()).c_str(), file);
    std::fclose(file);
}

// Where a line goes once it is to be written: SDL's log for errors and
// warnings, and the log file.
void emitLine(int level, const std::string& line) {
    if (level == LOG_ERROR || level == LOG_WARNING) SDL_Log("%s", line.c_str());
    appendToLogFile(line);
}

void emitAll(const std::vector<LogRepeatFilter::Output>& lines) {
    for (const LogRepeatFilter::Output& out : lines) emitLine(out.level, out.line);
}

}  // namespace

void setLogObserver(LogObserver o) { observer() = std::move(o); }

std::string formatStringWith(StringFormatter formatter, const char* format, va_list args) {
    // Ordinary lines fit the first, stack-held buffer.
    char small[256];
    std::vector<char> big;
    char* buffer = small;
    size_t size = sizeof(small);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const int reported = formatter(buffer, size, format, copy);
        va_end(copy);
        if (reported >= 0 && static_cast<size_t>(reported) <= size) return std::string(buffer, static_cast<size_t>(reported));
        size = reported > 0 ? static_cast<size_t>(reported) + 1 : size * 2;
        big.assign(size, '\0');
        buffer = big.data();
    }
}

std::string formatStringV(const char* format, va_list args) {
    return formatStringWith(&platform::formatBounded, format, args);
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatStringV(format, args);
    va_end(args);
    return out;
}

void writeLog(int level, const std::string& line) {
    if (level > LOG_TRACE) return;
    if (observer()) observer()(level, line);
    appendToLogFile(line);
}

void flushRepeatedLogLines() {
    std::vector<LogRepeatFilter::Output> lines;
    {
        RepeatLock hold;
        repeats().filter.flush(lines);
    }
    emitAll(lines);
}

namespace {
std::atomic<uint64_t> errorLines{0};
}  // namespace

uint64_t errorLinesLogged() { return errorLines.load(std::memory_order_relaxed); }

LogQuietScope::LogQuietScope() { ++quietScopes; }
LogQuietScope::~LogQuietScope() { --quietScopes; }

void logMessage(int level, const char* origin, const char* format, ...) {
    if (quietScopes > 0) return;
    if (level == LOG_ERROR) errorLines.fetch_add(1, std::memory_order_relaxed);
    const bool writing = outputOn.load(std::memory_order_relaxed);
    if (!writing && !observer()) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        return;
    }
    std::string line = prefixOf(level);
    va_list args;
    va_start(args, format);
    const std::string message = formatStringV(format, args);
    va_end(args);
    line += formatString("%s: ", origin);
    line += message;
    if (level > LOG_TRACE) return;
    // The observer hears every line, repeats included.
    if (observer()) observer()(level, line);
    if (!writing) return;
    if (level == LOG_TRACE) {
        emitLine(level, line);
        return;
    }
    std::vector<LogRepeatFilter::Output> lines;
    {
        RepeatLock hold;
        repeats().filter.offer(level, line, nowMs(), lines);
    }
    emitAll(lines);
}

std::string getDateStamp() {
    const platform::LocalTime t = platform::localTime();
    return formatString("%d_%02d_%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string getTimeStamp() {
    const platform::LocalTime t = platform::localTime();
    return formatString("%02d:%02d:%02d", t.hour, t.minute, t.second);
}

int createDirectoryInBasePath(const std::string& relativePath, std::string& outPath) {
    outPath = platform::basePath() + relativePath;
    platform::makeDirectory(outPath);  // an existing directory is normal
    return 1;
}

int enableLogOutput(int on) { return outputOn.exchange(on != 0) ? 1 : 0; }

int enableLogFile(int on) {
    const int previous = logToFile;
    logToFile = on ? 1 : 0;
    // The folder is made when a file is really wanted: a run without file
    // output leaves no empty "logs" folder behind.
    if (logToFile == 1) {
        const std::string::size_type end = logFilePath.find_last_of("/\\");
        if (end != std::string::npos && end > 0) platform::makeDirectory(logFilePath.substr(0, end));
    }
    return previous;
}

void initLog() {
    const std::string stamp = getDateStamp();
    logToFile = 0;
    logFilePath = platform::basePath() + "/logs/" + formatString("log_zne_%s.log", stamp.c_str());
    SDL_Log("Application Version: %s", APPLICATION_VERSION);
    SDL_Log("Log file's place: %s", logFilePath.c_str());
    // File output is off by default; TG_LOG_TO_FILE=1 asks for it.
    const char* wanted = std::getenv("TG_LOG_TO_FILE");
    if (wanted && std::strcmp(wanted, "1") == 0) enableLogFile(1);
}
