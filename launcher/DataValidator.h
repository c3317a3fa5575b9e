#pragma once
// `tg-launcher --check`: starts the engine on a data tree without showing a
// window, loads the main configuration, the starting act and every file they
// reach, and reports each problem at the file, line, section and key where
// the mistake is written. The check is a function that returns the
// problems, so that a program can show them itself.
#include <ostream>
#include <string>
#include <vector>

#include "launcher/DataProblem.h"

struct DataCheckResult {
    std::vector<DataProblem> problems;      // by file, then line
    std::vector<std::string> filesChecked;  // every data file read, relative to the folder
    std::string folder;                     // as given to the check
    // Keys the engine read that its key registry does not list ("kind
    // [section] key"): a fault of the registry, for tests.
    std::vector<std::string> undeclaredReads;
};

// Checks the tree below `folder` (empty: the current folder). The current
// folder is restored afterwards; nothing is written.
DataCheckResult checkDataTree(const std::string& folder);

// Prints one line per problem and the summary; returns the exit code: 0
// only when nothing was wrong (errors and warnings both count).
int reportDataCheck(const DataCheckResult& result, std::ostream& out);
// The same as one JSON document: {"problems":[...],"errors":N,
// "warnings":N,"files":N}; the same exit code.
int reportDataCheckJson(const DataCheckResult& result, std::ostream& out);
