#pragma once
// The check behind `tg-launcher --watch`: `tg-launcher --check FOLDER` run
// as a child process of this program, so that the running engine and its
// managers stay as they are. This is the one place that knows the check's
// output.
#include <string>
#include <vector>

#include "engine/mainloop/DataWatch.h"

// Runs `program --check folder` and returns what it found: clean when it
// found no errors (warnings take effect as written, so the data may load),
// with every error and warning as the check prints it, the folder left out
// of the file names. `softwareRenderer`: the running program draws with
// SDL's software renderer, and so does the check, on a window of the dummy
// video driver (no GL at all: it starts in half the time); otherwise the
// check draws as it chooses on the offscreen driver.
DataCheckOutcome checkInChildProcess(const std::string& program, const std::string& folder, bool softwareRenderer);

// The outcome of the check's printed output and exit code (0 nothing found,
// 1 problems found, anything else: the check itself failed).
DataCheckOutcome outcomeOfCheck(const std::string& output, int exitCode, const std::string& folder);
