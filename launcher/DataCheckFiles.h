#pragma once
// Files the data names, checked against what they must be: a picture, a
// TrueType font, a sound sample or another data file. "Not found" is not
// the only way a file is wrong: it may be a folder, empty, or of another
// kind, and a data author needs to know which.
#include <functional>
#include <set>
#include <string>

#include "engine/data/INIReader.h"

enum class NamedFileKind { Picture, Font, Sound, Data };

// What is wrong with the file at `path` for its kind ("file not found: P",
// "P is a folder, not a picture file", ...), or empty when it looks right.
std::string fileTrouble(const std::string& path, NamedFileKind kind);

// An engine message that a named file did not load ("Couldn't find
// texture: P", "File opening error. File: P, ...") told as what is wrong
// with that file and what the engine does instead; empty for any other
// message.
std::string explainFileMessage(const std::string& message, const char* consequence = nullptr);

// Every file key of every file read (by the kind its loader gave it) whose
// file is wrong for what it must be, including files the engine opens only
// later (a sound played on a click, the system font). `report` gets the
// reader's file name, section, key, message and the entry as written.
// Returns the files named as data files that are none (a picture, say):
// what the engine made of their bytes follows from the key that named them.
using NamedFileReport = std::function<void(const std::string& readerName, const std::string& section,
                                           const std::string& key, const std::string& message,
                                           const std::string& entry)>;
std::set<std::string> checkNamedFiles(const IniKeyUsage& usage, const NamedFileReport& report);
