#pragma once
// The check behind `tg-launcher --watch`: `tg-launcher --check FOLDER` run
// as a child process of this program, so that the running engine and its
// managers stay as they are, and its problems as "FILE:LINE: message"
// lines. This is the one place that knows the check's output.
#include <string>
#include <vector>

#include "engine/mainloop/DataWatch.h"

// Runs `program --check folder` and returns what it found. `softwareRenderer`:
// the running program draws with SDL's software renderer, and so does the
// check, on a window of the dummy video driver (no GL at all: it starts in
// half the time); otherwise the check draws as it chooses on the offscreen
// driver.
DataCheckOutcome checkInChildProcess(const std::string& program, const std::string& folder, bool softwareRenderer);

// The problems of the check's printed output (the summary line left out),
// each as "FILE:LINE: [section] key: message". A line without a line number
// gets the one where its section and key are written in the file below
// `folder` (for a duplicated key, its second place); one whose place cannot
// be found stays "FILE: ...".
std::vector<std::string> problemLines(const std::string& checkOutput, const std::string& folder);

// The line (from 1) where `key` of `section` is written in the file (its
// `occurrence`-th time), or for the first, the section's header when the key
// is not there (or empty); 0 when neither is found.
int lineOfKey(const std::string& path, const std::string& section, const std::string& key, int occurrence = 1);
