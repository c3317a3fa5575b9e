#pragma once
// One problem a data check found, and the two forms it is told in: the
// line compilers print (which editors and their problem matchers read) and
// a JSON record for tools.
#include <string>
#include <vector>

enum class ProblemSeverity {
    // What is written does not take effect as written: the engine refuses,
    // skips, cuts or replaces it, or it names something that is not there.
    Error,
    // It takes effect, but the player would likely see something else than
    // meant, or the engine never reads it.
    Warning,
};

struct DataProblem {
    std::string file;  // relative to the checked folder ("resources/..."); empty when no file is known
    int line = 0;      // from 1; 0 when not known
    int column = 0;    // from 1, in characters; 0 when not known
    ProblemSeverity severity = ProblemSeverity::Error;
    std::string section;  // may be empty
    std::string key;      // may be empty
    std::string message;  // what is wrong; what the engine does instead

    bool operator==(const DataProblem& other) const = default;
};

// "FILE:LINE:COLUMN: error: [section] key: message" (":COLUMN" only where
// known; "FILE: error: ..." without a line; "tg-launcher: error: ..."
// without a file). `folder` is put before the file, so that the line names
// it from where the check was started. One line whatever the texts hold:
// control bytes and broken UTF-8 are shown as \xNN.
std::string describeProblem(const DataProblem& problem, const std::string& folder = {});

// {"file":..., "line":..., "column":..., "severity":..., "section":...,
// "key":..., "message":...}; an unknown line or column is null.
std::string problemAsJson(const DataProblem& problem, const std::string& folder = {});

// The summary line: "OK: ..." or "2 errors and 1 warning."
std::string problemSummary(const std::vector<DataProblem>& problems, size_t filesChecked);

// Every piece of the message between ": ", ", " and "; " longer than about
// 80 characters is cut, with "..." at the cut, so that a quoted value of any
// length keeps the line readable.
std::string cutLongPieces(const std::string& message);

// Control bytes and broken UTF-8 as \xNN.
std::string printableText(const std::string& text);
