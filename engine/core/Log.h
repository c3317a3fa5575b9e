#pragma once
// The engine's one logging facility: four levels, a fixed line layout
// ("<prefix><origin>: <message>"), errors and warnings mirrored to SDL_Log.
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>

enum LogLevel : int {
    LOG_ERROR = 0,
    LOG_WARNING = 1,
    LOG_MINOR_WARNING = 2,
    LOG_TRACE = 3,
};

// Full path of the log file; filled by initLog.
extern std::string logFilePath;
// A line is appended to logFilePath only while this equals 1 and a path is
// set. It starts at 0; enableLogFile (or TG_LOG_TO_FILE=1 in the environment
// when initLog runs) turns it on.
extern int logToFile;
// Build date and time, e.g. "Jan  8 2019 20:36:25".
extern const char* const APPLICATION_VERSION;

void logMessage(int level, const char* origin, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// Error lines asked for since the program started, written or not (a
// problem already told makes what follows from it no news).
uint64_t errorLinesLogged();

// Switches every output of logMessage off (0) or on again (1); returns the
// previous state. Programs that run the engine over and over and read no
// log (the fuzz targets) turn it off: a line is then neither composed nor
// counted as a repeat, only its arguments are read through once, so that a
// bad argument still shows under a sanitizer. An observer, when one is
// set, still hears every line.
int enableLogOutput(int on);

// While one lives, logMessage on its thread does nothing at all (not even
// the observer hears it): for work done ahead on another thread whose
// findings the main thread reports itself when it does the same work.
class LogQuietScope {
public:
    LogQuietScope();
    ~LogQuietScope();
    LogQuietScope(const LogQuietScope&) = delete;
    LogQuietScope& operator=(const LogQuietScope&) = delete;
};

// Hands a composed line to the observer and the log file as it is.
void writeLog(int level, const std::string& line);

// An error or warning line that repeats is written once; its repeats are
// written as a count now and then. This writes the counts still owed (the
// engine calls it at shut-down).
void flushRepeatedLogLines();

// Log start-up: plans the log file in "logs" under the base path and
// reports its name through SDL_Log; the folder is made only when file
// output is on.
void initLog();

// Switches file output on (1) or off (0); returns the previous state. On
// makes the log file's folder if it is missing.
int enableLogFile(int on);

std::string formatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string formatStringV(const char* format, va_list args);

// The formatter contract formatString relies on: returns the number of
// characters produced, or a negative value when they do not fit in `size`
// (a result equal to `size` means the output fits without a terminator).
using StringFormatter = int (*)(char* buffer, size_t size, const char* format, va_list args);
std::string formatStringWith(StringFormatter formatter, const char* format, va_list args);

std::string getDateStamp();
std::string getTimeStamp();

// Sets outPath to the program's base path followed by relativePath, creates
// that directory (an existing one is fine) and returns 1.
int createDirectoryInBasePath(const std::string& relativePath, std::string& outPath);

// Tests observe every composed line through this hook (null to remove).
using LogObserver = std::function<void(int level, const std::string& line)>;
void setLogObserver(LogObserver observer);
