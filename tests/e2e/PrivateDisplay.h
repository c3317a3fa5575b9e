#pragma once
// An X server of the test's own (Xvfb), so that window tests running at the
// same time never share a display, its pointer or its keyboard focus. The
// server picks a free display number itself (-displayfd); DISPLAY points at
// it for the test and every program it starts, until the server ends.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace e2e {

class PrivateDisplay {
public:
    explicit PrivateDisplay(const std::string& screen = "1280x1024x24") {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            error_ = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipeEnds[0]);
            const std::string fd = std::to_string(pipeEnds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(pipeEnds[1]);
        if (pid_ < 0) {
            error_ = std::string("fork: ") + std::strerror(errno);
            ::close(pipeEnds[0]);
            return;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&readable, 1, 30000) > 0 && ::read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeEnds[0]);
        if (number.empty()) {
            int status = 0;
            const bool ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
            error_ = ended && WIFEXITED(status) && WEXITSTATUS(status) == 127
                         ? "Xvfb is not installed (the test command installs it)"
                         : "Xvfb did not report a display within 30 s";
            if (ended) pid_ = -1;
            return;
        }
        name_ = ":" + number;
        const char* old = std::getenv("DISPLAY");
        hadDisplay_ = old != nullptr;
        if (old) oldDisplay_ = old;
        ::setenv("DISPLAY", name_.c_str(), 1);
    }
    ~PrivateDisplay() {
        if (!name_.empty()) {
            if (hadDisplay_)
                ::setenv("DISPLAY", oldDisplay_.c_str(), 1);
            else
                ::unsetenv("DISPLAY");
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ok() const { return !name_.empty(); }
    // ":N", or empty when the server did not start (see error()).
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string name_, error_, oldDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace e2e
