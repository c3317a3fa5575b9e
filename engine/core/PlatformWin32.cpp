// Windows implementation of the platform layer.
#include "engine/core/Platform.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <direct.h>
#include <windows.h>

#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/StartCommand.h"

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

namespace {
volatile LONG endRequested = 0;
HANDLE endHandled = nullptr;
void (*endNowCallback)() = nullptr;

BOOL WINAPI onConsoleEvent(DWORD kind) {
    ::InterlockedExchange(&endRequested, 1);
    // The process ends when this returns (after a few seconds at most for
    // these): the main loop gets that long to save.
    if (kind == CTRL_CLOSE_EVENT || kind == CTRL_LOGOFF_EVENT || kind == CTRL_SHUTDOWN_EVENT) {
        if (endHandled) ::WaitForSingleObject(endHandled, 4000);
    }
    return TRUE;
}

// The system sends WM_ENDSESSION straight to the window procedure and ends
// the session as soon as it is answered, so what must happen before the end
// happens here, in front of SDL's own procedure.
WNDPROC sdlWindowProcedure = nullptr;

LRESULT CALLBACK onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENDSESSION && wParam) {
        ::InterlockedExchange(&endRequested, 1);
        if (endNowCallback) endNowCallback();
    }
    return ::CallWindowProcW(sdlWindowProcedure, window, message, wParam, lParam);
}
}  // namespace

void watchEndRequests(SDL_Window* window, void (*endNow)()) {
    endNowCallback = endNow;
    if (!endHandled) endHandled = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(&onConsoleEvent, TRUE);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlWindowProcedure && window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WINDOWS) {
        sdlWindowProcedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
            info.info.win.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&onWindowMessage)));
    }
}

bool takeEndRequest() { return ::InterlockedExchange(&endRequested, 0) != 0; }

void endRequestHandled() {
    if (endHandled) ::SetEvent(endHandled);
}

std::vector<std::string> posixArgvFor(const std::string& commandLine, PathProbe, std::string*) { return {commandLine}; }

StartResult startOnThisSystem(const std::string& commandLine) {
    StartResult result;
    const StartCommand command = parseStartCommand(commandLine);
    result.target = command.viaStart ? command.target : commandLine;
    // The command interpreter starts anything and reports a missing target
    // only in a window of its own: what is not there is not handed on.
    if (command.viaStart && !command.target.empty() && !command.targetIsAddress() &&
        ::GetFileAttributesA(command.target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        logMessage(LOG_ERROR, "platform::startHidden", "Nothing to start, file not found: %s", command.target.c_str());
        result.outcome = StartResult::Outcome::NOT_FOUND;
        result.reason = "file not found";
        return result;
    }
    const UINT code = ::WinExec(commandLine.c_str(), SW_HIDE);
    if (code > 31) {
        result.outcome = StartResult::Outcome::STARTED;
        return result;
    }
    result.outcome = StartResult::Outcome::FAILED;
    result.reason = "WinExec error " + std::to_string(code);
    logMessage(LOG_ERROR, "platform::startHidden", "Couldn't start %s: WinExec error %u", commandLine.c_str(), code);
    return result;
}


namespace {

uint64_t counterFrequency() {
    static const uint64_t frequency = [] {
        LARGE_INTEGER value{};
        ::QueryPerformanceFrequency(&value);
        return value.QuadPart > 0 ? static_cast<uint64_t>(value.QuadPart) : uint64_t{1};
    }();
    return frequency;
}

// Windows 10 (1803) and later offer waitable timers that are not tied to the
// system tick; older systems refuse the flag and get no timer. One per thread
// that sleeps (in practice the main thread).
HANDLE highResolutionTimer() {
    constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
    static thread_local const HANDLE timer = ::CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    return timer;
}

}  // namespace

uint64_t monotonicMicroseconds() {
    LARGE_INTEGER value{};
    ::QueryPerformanceCounter(&value);
    const uint64_t counts = static_cast<uint64_t>(value.QuadPart);
    const uint64_t frequency = counterFrequency();
    return counts / frequency * 1000000u + counts % frequency * 1000000u / frequency;
}

void sleepUntil(uint64_t deadline) {
    // Timers may wake late by up to about a millisecond (or early, with
    // whole-millisecond sleeps): sleep until a millisecond before, then
    // finish on the clock.
    constexpr uint64_t kFinish = 1000;
    const uint64_t now = monotonicMicroseconds();
    if (now + kFinish < deadline) {
        const uint64_t wait = deadline - kFinish - now;
        bool slept = false;
        if (HANDLE timer = highResolutionTimer()) {
            LARGE_INTEGER due{};
            due.QuadPart = -static_cast<LONGLONG>(wait * 10u);  // relative, in 100 ns units
            slept = ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) &&
                    ::WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0;
        }
        // Whole milliseconds otherwise (SDL sets the system timer period to
        // 1 ms), rounded down.
        if (!slept && wait >= 1000) ::Sleep(static_cast<DWORD>(wait / 1000u));
    }
    while (monotonicMicroseconds() < deadline) {
        if (!::SwitchToThread()) YieldProcessor();
    }
}

}  // namespace platform
