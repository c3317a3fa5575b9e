#pragma once
// One mistake, one line: what follows from a problem already told is not
// told again. A definition that went wrong (a sprite, an animation, an
// object, a hitbox, a font or a sound whose section, file or file list was
// told) makes every later "not found" of its name, and every problem its
// users then have, a consequence of it. So does a file named as a data file
// that is no data file, or a data file of another kind: what the engine
// made of its content follows from the key that named it.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/DataPlace.h"
#include "engine/data/INIReader.h"
#include "launcher/DataCheckMessages.h"
#include "launcher/DataProblem.h"

// A problem as the engine or the check told it, before it is placed at its
// line.
struct Told {
    DataProblem problem;
    std::string readerName;  // the file as the data names it
    std::string quoted;      // the message's last field, looked for in the value
    const MessageRule* rule = nullptr;
    bool located = false;  // placed at the quoted piece, not only at the key
    // Where in the key's value the problem stands, in bytes, when the
    // check knows it (a character of a label); npos: at the quoted piece.
    size_t valueOffset = std::string::npos;
    // Found by measuring what the engine built (a label's size): a thing
    // whose definition went wrong is not measured.
    bool measured = false;
    // What it was measured against (a label's button): that going wrong
    // makes the measure meaningless too.
    DataPlace measuredAgainst = {};
};

// The path a data author finds the file at, from the folder being checked.
std::string dataFilePath(const std::string& readerName);

// Drops from `told` and `parserProblems` what follows from another problem
// of either. `misnamedFiles` are files whose own problems all follow from the
// key that named them (paths as dataFilePath gives them).
// `kinds` gives the kind of what a file holds where a loader took it for
// another (reader names); the others are what their loader read them as.
void dropConsequences(const IniKeyUsage& usage, std::vector<Told>& told, std::vector<DataProblem>& parserProblems,
                      const std::set<std::string>& misnamedFiles, const std::map<std::string, std::string>& kinds);

// Files that a loader was asked to read as a kind they are not (their
// sections and keys are another kind's), each told at the key that named
// it. Adds to `misnamedFiles` those that were read as the wrong kind first,
// so that their own problems follow from that key.
// Their kinds go to `kinds`.
void checkFileKinds(const IniKeyUsage& usage, std::vector<Told>& told, std::set<std::string>& misnamedFiles,
                    std::map<std::string, std::string>& kinds);

// A problem of a key its section does not write, where the section holds
// an unread key a letter or two from it: the misspelling is the mistake,
// so `told` moves to that key, keeping what follows. False, and `told` as
// it was, when there is none.
bool toldAtMisspelling(Told& told, const IniKeyUsage::File& file);

// The key the engine reads in such a section that `written` is a letter or
// two from; empty when there is none.
std::string keyProbablyMeant(const std::string& kind, const std::string& section, const std::string& written);
