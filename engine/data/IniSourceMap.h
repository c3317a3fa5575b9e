#pragma once
// Where each part of a parsed data file stands in its text: the line and
// column of every section header, key and value line, and every line the
// syntax could not take, with what the parser made of it. A parser fills
// one only when asked (a data check does); the engine itself never needs
// it, so a plain parse does not pay for it.
//
// Lines count from 1 at the file's first byte; a line ends at LF only (a CR
// alone does not end it). Columns count characters from 1 (a UTF-8
// sequence is one, a tab is one), after a byte order mark.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct IniSourceMap {
    struct Position {
        uint32_t line = 0;
        uint32_t column = 0;
    };
    struct Key {
        Position at;                   // the key's first character
        std::vector<Position> values;  // one per line of the stored value
        // Written below a header the parser could not take: the key went to
        // whichever section came before, which is a consequence of that
        // header, not a mistake of its own.
        bool misplaced = false;
    };
    enum class Severity { Error, Warning };
    struct LineProblem {
        Position at;
        std::string section;  // the section the line is in (may be empty)
        std::string key;      // the key the line names, if any
        std::string message;  // what is wrong and what the engine does instead
        Severity severity = Severity::Error;
        // A header the parser could not take: the name it was to open, which
        // is then missing from the document.
        std::string header;
    };

    // Every header of each section, in file order (a section may be opened
    // more than once).
    std::map<std::string, std::vector<Position>> headers;
    std::map<std::pair<std::string, std::string>, Key> keys;
    std::vector<LineProblem> problems;
    uint32_t lineCount = 0;

    const Key* findKey(const std::string& section, const std::string& key) const {
        const auto found = keys.find({section, key});
        return found == keys.end() ? nullptr : &found->second;
    }
    const Position* findHeader(const std::string& section) const {
        const auto found = headers.find(section);
        return found == headers.end() || found->second.empty() ? nullptr : &found->second.front();
    }
};
