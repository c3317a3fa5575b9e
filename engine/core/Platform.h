#pragma once
// The few operating-system services the launcher needs. One implementation
// for Windows (PlatformWin32.cpp) and one for POSIX (PlatformPosix.cpp).
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform {

struct LocalTime {
    int year = 0;   // four digits
    int month = 0;  // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Creates one directory. Returns 0 on success, -1 on failure (for example
// when it already exists).
int makeDirectory(const std::string& path);

LocalTime localTime();

// A monotonic clock in microseconds from an arbitrary start, for pacing.
uint64_t monotonicMicroseconds();

// Puts the thread to sleep until the monotonic clock reaches `deadline` and
// returns as soon after it as the system allows, never before; at once when
// the deadline has passed. POSIX systems sleep on the kernel's fine timers the
// whole way (tens of microseconds late on an idle Linux machine). Windows
// sleeps on a high-resolution waitable timer (or whole milliseconds where
// there is none) to within about a millisecond, and hands the processor to
// other threads between readings of the clock for the rest.
void sleepUntil(uint64_t deadline);

// printf-style formatting with the Windows formatter's contract: returns the
// number of characters written, or a negative value when the output does not
// fit in `size` characters. Output that fills the buffer exactly is written
// without a terminator.
int formatBounded(char* buffer, size_t size, const char* format, va_list args);

// The program's folder, ending in the platform's path separator; empty when
// the platform cannot tell.
std::string basePath();

// What became of a start.
struct StartResult {
    enum class Outcome {
        STARTED,
        NOT_FOUND,  // the program or file to open is not there; nothing was started
        NO_OPENER,  // a file to open, but nothing on this system opens files
        FAILED,     // the system refused to start it
    };
    Outcome outcome = Outcome::FAILED;
    // What was to be run or opened, as the command line names it (slashes
    // for backslashes); the whole command line when it is no "start".
    std::string target;
    // The system's own words for a failure (for the log).
    std::string reason;

    bool started() const { return outcome == Outcome::STARTED; }
};

// Starts a command line hidden and without waiting for it. A "cmd /c
// start" whose target is not there starts nothing, on every platform. Every
// failure is logged.
StartResult startHidden(const std::string& commandLine);

// Shows an error in a window of the system's own (SDL's message box, which
// needs no renderer and no data) and returns once the player closed it.
// Where no window can be shown the text goes to standard error; false then.
bool showErrorMessage(const std::string& title, const std::string& text);
// Replaces what shows the message (tests see the text instead); returns the
// previous one, null restores the real.
using MessageShower = bool (*)(const std::string& title, const std::string& text);
MessageShower setMessageShower(MessageShower shower);

// Requests from outside to end the program are taken from now on instead of
// ending the process at once: SIGHUP and SIGTERM on POSIX; on Windows the
// console closing, the user logging off and the system shutting down. The
// main loop asks takeEndRequest() each frame and ends as on a quit. Where
// the system ends the process right after telling the window (a Windows
// session ending), `endNow` runs first, on the main thread; it may be null.
void watchEndRequests(SDL_Window* window, void (*endNow)());
// True once for each request that arrived since the last call.
bool takeEndRequest();
// What the program does before it ends is done (a console close on Windows
// waits for this, a few seconds at most).
void endRequestHandled();

// What the POSIX command translation needs to know about a path.
enum class PathKind { Missing, Executable, Other };
using PathProbe = PathKind (*)(const std::string& path);

// How a command line is carried out on POSIX: the argument vector handed to
// the new process. "cmd /c start X" becomes X itself when X is an executable
// file, else the desktop's opener ("xdg-open X"); "cmd /c start notepad X"
// opens X with the desktop's opener too; backslashes become slashes. A
// target that does not exist (a web address aside) is logged and nothing is
// started (`missing`, when given, receives it). Any other command line is
// split on blanks. Empty when there is nothing to start. Without a probe
// every target counts as an existing file that is not executable.
std::vector<std::string> posixArgvFor(const std::string& commandLine, PathProbe probe = nullptr,
                                      std::string* missing = nullptr);

// Replaces the function that really starts a process (tests use this to see
// the exact command line). Returns the previous one; null restores the real.
using ProcessStarter = StartResult (*)(const std::string& commandLine);
ProcessStarter setProcessStarter(ProcessStarter starter);

}  // namespace platform
