#pragma once
// Turns one data file into its document (sections and their order). Lives for
// one parse; INIReader is its only user.
//
// Syntax, per line: lines end at LF; leading whitespace is dropped; blank
// lines and lines starting with ';' are skipped; anything from the first ';'
// on is a comment. "[name]" opens a section, "key = value" stores a value,
// and any other line continues the value of the previous key line (joined
// with "\n"). Malformed lines are logged and skipped; they never stop the
// parse.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ReturnCode.h"
#include "engine/data/FileHandle.h"
#include "engine/data/IniDocument.h"
#include "engine/data/IniDocumentBuilder.h"
#include "engine/data/IniSourceMap.h"

class INIParser {
public:
    // 0 on success, 6 when the file cannot be opened, 8 when it cannot be read.
    // A section whose header has no key under it is not part of the
    // document; when `keylessSections` is given, such headers are listed
    // there (file order) so a caller can still tell that they were written.
    ReturnCode parseFile(const std::string& path, IniSectionMap& sections, IniSectionOrder& sectionOrder,
                         IniSectionOrder* keylessSections = nullptr);
    // Parses text held in memory exactly as a file of that content; `name`
    // stands for the path in the log lines.
    ReturnCode parseText(const std::string& name, std::string_view text, IniSectionMap& sections,
                         IniSectionOrder& sectionOrder, IniSectionOrder* keylessSections = nullptr);

    // The next parse also tells where everything stands and what in its text
    // it could not take (null: nothing is recorded, which costs nothing).
    void setSourceMap(IniSourceMap* map) { sourceMap_ = map; }

private:
    ReturnCode doParsing(const std::string& path);
    ReturnCode processFile(FileHandle& file);
    ReturnCode processStream(FileHandle& file);
    void processLines(std::string_view text);
    void processOneLine(std::string_view rawLine);
    void discardDocument();
    ReturnCode processRawLine(std::string_view rawLine);
    ReturnCode processLine(std::string_view line);
    ReturnCode processSectionLine(std::string_view line);
    ReturnCode processKeyValueLine(std::string_view line, size_t equalsAt);
    ReturnCode processContinuationLine(std::string_view line);
    ReturnCode putValueToMap(std::string_view text);
    void dropEmptyLastSection();
    void resetState();
    void finishDocument();
    void storeValue();
    // Source map helpers; each does nothing without a map.
    IniSourceMap::Position positionOf(const char* at) const;
    void noteProblem(const char* at, std::string message, IniSourceMap::Severity severity);
    void noteTextProblems(std::string_view rawLine, std::string_view line);
    void noteSectionHeader(std::string_view name, const char* at);
    void noteKeyStored(bool replacing, const char* keyAt, std::string_view text);
    void noteValueLine(std::string_view text);
    void noteLineProblem(std::string_view rawLine, std::string_view line, ReturnCode kind);

    IniSectionMap* sections_ = nullptr;
    IniSectionOrder* sectionOrder_ = nullptr;
    IniSectionOrder* keylessSections_ = nullptr;
    int32_t continuationAllowed_ = 0;
    std::string currentSection_;
    // The key of the key line being read (a view into that line), and
    // whether the last key line named a key.
    std::string_view lineKey_;
    bool keyNamed_ = false;
    std::string_view currentLine_;
    // The next line is the first of its text.
    bool atStart_ = true;
    // The current key's entry once found, and its value as gathered so far
    // (stored into the entry when the value ends).
    uint32_t currentEntry_ = IniDocumentBuilder::kNone;
    std::string pendingValue_;
    IniDocumentBuilder document_;

    IniSourceMap* sourceMap_ = nullptr;
    uint32_t lineNumber_ = 0;
    std::string_view rawLine_;  // the line being processed, as read (after a BOM)
    // What the current line turned out to be, for the problems it causes.
    enum class LineKind { Other, BadHeader, NamelessHeader, Duplicate, RejectedContinuation, NoKey };
    LineKind lineKind_ = LineKind::Other;
    // Set while the keys being read went astray: below a header that could
    // not be taken, or in a block that repeats a section's header.
    bool misplacedKeys_ = false;
    bool repeatedBlock_ = false;
    size_t repeatedHeaderProblem_ = 0;  // index in the map's problems, of that block's header
    bool rejectedDuplicate_ = false;     // the last key line was a duplicate that was refused
    bool keyBeforeHeaderTold_ = false;
    bool loneCarriageReturnTold_ = false;
    IniSourceMap::Key* currentSourceKey_ = nullptr;  // where the current value's lines are noted
    std::string currentKeyName_;
};
