// POSIX implementation of the platform layer.
#include "engine/core/Platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StartCommand.h"

namespace platform {

int makeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : -1; }

LocalTime localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

uint64_t monotonicMicroseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

void sleepUntil(uint64_t deadline) {
    // An absolute deadline: a signal that interrupts the sleep does not
    // stretch it, and the wake-up is as precise as the kernel's timers.
    timespec t{};
    t.tv_sec = static_cast<time_t>(deadline / 1000000u);
    t.tv_nsec = static_cast<long>(deadline % 1000000u) * 1000L;
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

int formatBounded(char* buffer, size_t size, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(buffer, size, format, copy);
    va_end(copy);
    if (needed < 0 || static_cast<size_t>(needed) > size) return -1;
    if (static_cast<size_t>(needed) == size && size > 0) {
        // Fits exactly: the Windows formatter writes every character and no
        // terminator, while vsnprintf kept the last slot for one.
        std::vector<char> whole(size + 1);
        va_copy(copy, args);
        std::vsnprintf(whole.data(), whole.size(), format, copy);
        va_end(copy);
        std::copy(whole.begin(), whole.begin() + static_cast<long>(size), buffer);
    }
    return needed;
}

std::string basePath() {
    char* path = SDL_GetBasePath();
    if (!path) return {};
    std::string out = path;
    SDL_free(path);
    return out;
}

namespace {

PathKind probePath(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return PathKind::Missing;
    return S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0 ? PathKind::Executable : PathKind::Other;
}

std::vector<std::string> splitBlanks(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!current.empty()) parts.push_back(current), current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

StartResult failure(StartResult::Outcome outcome, const std::string& target, const std::string& reason) {
    StartResult result;
    result.outcome = outcome;
    result.target = target;
    result.reason = reason;
    return result;
}

StartResult startDetached(const std::string& commandLine) {
    std::string missing;
    const std::vector<std::string> args = posixArgvFor(commandLine, &probePath, &missing);
    if (!missing.empty()) return failure(StartResult::Outcome::NOT_FOUND, missing, "file not found");
    if (args.empty()) {
        logMessage(LOG_ERROR, "platform::startHidden", "Nothing to start: %s", commandLine.c_str());
        return failure(StartResult::Outcome::FAILED, commandLine, "nothing to start");
    }
    const bool opening = args.size() == 2 && args[0] == "xdg-open";
    const std::string target = opening ? args[1] : args[0];
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // Double fork: the program runs in a session of its own with /dev/null as
    // its standard streams (no console), is never our child to reap, and the
    // launcher goes on at once. A close-on-exec pipe reports a failed exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        logMessage(LOG_ERROR, "platform::startHidden", "Couldn't start %s: %s", target.c_str(), std::strerror(error));
        return failure(StartResult::Outcome::FAILED, target, std::strerror(error));
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        logMessage(LOG_ERROR, "platform::startHidden", "Couldn't start %s: %s", target.c_str(), std::strerror(error));
        return failure(StartResult::Outcome::FAILED, target, std::strerror(error));
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            const int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                ::dup2(devNull, 0);
                ::dup2(devNull, 1);
                ::dup2(devNull, 2);
            }
            ::execvp(argv[0], argv.data());
            const int error = errno;
            (void)!::write(report[1], &error, sizeof(error));
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got;
    while ((got = ::read(report[0], &execError, sizeof(execError))) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got > 0) {
        // Without the desktop's opener nothing here opens a file.
        if (opening && execError == ENOENT) {
            logMessage(LOG_ERROR, "platform::startHidden", "Couldn't open %s: the desktop's opener (xdg-open) is missing",
                       target.c_str());
            return failure(StartResult::Outcome::NO_OPENER, target, "xdg-open is missing");
        }
        logMessage(LOG_ERROR, "platform::startHidden", "Couldn't start %s: %s", target.c_str(), std::strerror(execError));
        return failure(StartResult::Outcome::FAILED, target, std::strerror(execError));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        logMessage(LOG_ERROR, "platform::startHidden", "Couldn't start %s: the process could not be made", target.c_str());
        return failure(StartResult::Outcome::FAILED, target, "the process could not be made");
    }
    StartResult started;
    started.outcome = StartResult::Outcome::STARTED;
    started.target = target;
    return started;
}

}  // namespace

namespace {
volatile std::sig_atomic_t endRequested = 0;

void noteEndRequest(int) { endRequested = 1; }
}  // namespace

void watchEndRequests(SDL_Window*, void (*)()) {
    struct sigaction action {};
    action.sa_handler = &noteEndRequest;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes (a save in progress) carry on.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGHUP, SIGTERM}) ::sigaction(signalNumber, &action, nullptr);
}

bool takeEndRequest() {
    if (!endRequested) return false;
    endRequested = 0;
    return true;
}

void endRequestHandled() {}

std::vector<std::string> posixArgvFor(const std::string& commandLine, PathProbe probe, std::string* missing) {
    const StartCommand command = parseStartCommand(commandLine);
    if (!command.viaStart) return splitBlanks(commandLine);
    std::string target = command.target;
    if (target.empty()) return {};
    const PathKind kind = command.targetIsAddress() ? PathKind::Other : probe ? probe(target) : PathKind::Other;
    if (kind == PathKind::Missing) {
        logMessage(LOG_ERROR, "platform::posixArgvFor", "Nothing to start, file not found: %s", target.c_str());
        if (missing) *missing = target;
        return {};
    }
    if (kind == PathKind::Executable && !command.viewOnly) {
        if (target.find('/') == std::string::npos) target = "./" + target;
        return {target};
    }
    return {"xdg-open", target};
}

StartResult startOnThisSystem(const std::string& commandLine) { return startDetached(commandLine); }

}  // namespace platform
