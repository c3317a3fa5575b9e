#pragma once
// Runs another program and collects what it prints: for live reload, which
// checks the data in a process of its own so that the running engine stays
// untouched. One implementation for POSIX (ChildProcessPosix.cpp) and one
// for Windows (ChildProcessWin32.cpp).
#include <string>
#include <vector>

namespace platform {

struct ChildRun {
    bool started = false;   // the program could be started
    bool finished = false;  // it ended by itself within the time
    int exitCode = -1;      // when it finished
    std::string output;     // its standard output, as far as it got
};

// Runs `program` with `arguments`, the variables of `environment`
// ("NAME=VALUE" each) set over the inherited ones, no console window, no
// input and its standard error discarded. A program still running after
// `timeoutMs` milliseconds is ended. Blocks the calling thread meanwhile.
ChildRun runCapturingOutput(const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, int timeoutMs);

// The file this program was started from; empty when the system cannot
// tell.
std::string executablePath();

}  // namespace platform
