// POSIX implementation of running a child program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "engine/core/ChildProcess.h"

// Spawns a program with its standard output on a pipe, reads that pipe until end of file or the
// deadline, then collects the exit status or kills the child. One steady-clock deadline covers
// both reading and waiting for the exit. A failure before the child runs returns the default
// result, with `started` false.
extern char** environ;

namespace platform {
namespace {

// The inherited environment with `overrides` set over it.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> out;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        // Whole names are compared, up to the first '=': an override "PATH=/x" drops an inherited
        // "PATH=/bin" but leaves "PATHS=/y" alone.
        for (const std::string& o : overrides) replaced = replaced || nameOf(o) == nameOf(text);
        if (!replaced) out.push_back(text);
    }
    out.insert(out.end(), overrides.begin(), overrides.end());
    return out;
}

// The result points into `texts`, which must outlive it unchanged; the closing null marks the end
// of the array for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Death by a signal is reported as shells do it: SIGKILL (9) gives 137.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

ChildRun runCapturingOutput(const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, int timeoutMs) {
    ChildRun run;
    int pipeEnds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the duplicate made on
    // descriptor 1 lacks the flag and survives the exec.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environmentWith(environment);
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> envPointers = pointers(envp);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    // The parent's write end has to be closed too, or the read loop would never see end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return run;
    }
    run.started = true;

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    bool open = true;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Leaving here keeps `open` true, which skips the wait for a normal exit and goes straight
        // to the kill. A timeout of 0 therefore ends the child at once.
        if (left <= 0) break;
        pollfd fd{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof(buffer));
        if (got > 0)
            run.output.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            open = false;  // the program closed its output: it is ending
    }
    ::close(pipeEnds[0]);

    int status = 0;
    bool ended = false;
    // The output ended: the exit follows at once, unless the time is over.
    while (!open && !ended && Clock::now() < deadline) {
        // Polled without blocking, since a program can close its output and still run on past the
        // deadline.
        const pid_t waited = ::waitpid(child, &status, WNOHANG);
        ended = waited == child;
        if (waited == 0) ::usleep(1000);
        if (waited < 0 && errno != EINTR) break;
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        // The killed child must still be reaped, or it would stay a zombie. Output read so far is
        // kept, with `finished` false and `exitCode` -1.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return run;
    }
    run.finished = true;
    run.exitCode = exitCodeOf(status);
    return run;
}

std::string executablePath() {
    char path[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return {};
    return std::string(path, static_cast<size_t>(length));
}

}  // namespace platform
