#pragma once
// `tg-launcher --check`: starts the engine on a data tree without showing a
// window, loads the main configuration, the starting act and every file they
// reach, and reports each problem against the file, section and key that
// caused it.
#include <ostream>
#include <string>
#include <vector>

struct DataProblem {
    std::string file;     // "resources/..." or empty when no file is known
    std::string section;  // may be empty
    std::string key;      // may be empty
    std::string message;

    bool operator==(const DataProblem& other) const {
        return file == other.file && section == other.section && key == other.key && message == other.message;
    }
};

// One line per problem: "file [section] key: message".
std::string describeProblem(const DataProblem& problem);

struct DataCheckResult {
    std::vector<DataProblem> problems;
    std::vector<std::string> filesChecked;
};

// Checks the tree below `folder` (empty: the current folder). The current
// folder is restored afterwards.
DataCheckResult checkDataTree(const std::string& folder);

// Prints the result; returns the exit code (0 only when nothing was wrong).
int reportDataCheck(const DataCheckResult& result, std::ostream& out);
