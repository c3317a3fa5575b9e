#pragma once
// The files the program opened for reading, or tried to open, while the
// record is on: what live reload (`--watch`) watches. Off, the record costs
// one test per file opened. Main thread only.
#include <cstddef>
#include <string>
#include <vector>

namespace filesread {

// Switches the record on (or off) and empties it.
void setRecording(bool on);
bool recording();
// Notes one path as it was handed to the file system; each path once.
void note(const std::string& path);
// Empties the record (before the data is loaded again).
void clear();
// The paths noted, in the order they were first opened.
const std::vector<std::string>& paths();

}  // namespace filesread
