#include "engine/data/INIParser.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "engine/core/Log.h"
#include "engine/data/TextHelpers.h"

ReturnCode INIParser::parseFile(const std::string& path, IniSectionMap& sections, IniSectionOrder& sectionOrder,
                                IniSectionOrder* keylessSections) {
    sections_ = &sections;
    sectionOrder_ = &sectionOrder;
    keylessSections_ = keylessSections;
    logMessage(LOG_TRACE, "INIParser::parseFile", "Opening file: %s", path.c_str());
    ReturnCode result = doParsing(path);
    if (result == rc::END_OF_FILE) result = rc::OK;
    logMessage(LOG_TRACE, "INIParser::parseFile", "File closed: %s", path.c_str());
    return result;
}

ReturnCode INIParser::parseText(const std::string& name, std::string_view text, IniSectionMap& sections,
                                IniSectionOrder& sectionOrder, IniSectionOrder* keylessSections) {
    sections_ = &sections;
    sectionOrder_ = &sectionOrder;
    keylessSections_ = keylessSections;
    logMessage(LOG_TRACE, "INIParser::parseFile", "Opening file: %s", name.c_str());
    // Parsed where it lies: no copy of the text.
    resetState();
    processLines(text);
    dropEmptyLastSection();
    finishDocument();
    logMessage(LOG_TRACE, "INIParser::parseFile", "File closed: %s", name.c_str());
    return rc::OK;
}

ReturnCode INIParser::doParsing(const std::string& path) {
    FileHandle file(path, "r");
    if (file.getError() != 0) {
        logMessage(LOG_ERROR, "INIParser::doParsing", "File opening error. File: %s, ReturnCode: %d", path.c_str(),
                   file.getError());
        return file.getError();
    }
    resetState();
    return processFile(file);
}

ReturnCode INIParser::processFile(FileHandle& file) {
    atStart_ = true;
    if (!file.hasData()) {
        const ReturnCode read = processStream(file);
        if (read != 0) return read;
    } else {
        processLines(std::string_view(file.getData(), static_cast<size_t>(file.getSize())));
    }
    dropEmptyLastSection();
    finishDocument();
    return rc::END_OF_FILE;
}

// The file is read in blocks, so that parsing a file needs no more memory
// than its document (and one block) and the parse overlaps the reading. A
// line cut by a block's end waits in `pending` for the rest of it.
ReturnCode INIParser::processStream(FileHandle& file) {
    constexpr size_t kBlock = 64 * 1024;
    const int64_t size = file.streamSize();
    if (size < 0 || static_cast<uint64_t>(size) > std::numeric_limits<uint32_t>::max()) return rc::FILE_NOT_READ;
    std::unique_ptr<char[]> block(new (std::nothrow) char[kBlock]);
    if (!block) return rc::FILE_NOT_READ;
    std::string pending;
    uint64_t left = static_cast<uint64_t>(size);
    while (left > 0) {
        const size_t got = file.readSome(block.get(), static_cast<size_t>(std::min<uint64_t>(left, kBlock)));
        if (got == 0) {
            // Fewer bytes than the file's size: the file is not read, and a
            // document of its first part is no document of it.
            discardDocument();
            return rc::FILE_NOT_READ;
        }
        left -= got;
        std::string_view text(block.get(), got);
        const size_t lastBreak = text.rfind('\n');
        if (lastBreak == std::string_view::npos) {
            pending.append(text);
            continue;
        }
        if (!pending.empty()) {
            const size_t firstBreak = text.find('\n');
            pending.append(text.substr(0, firstBreak + 1));
            processOneLine(pending);
            pending.clear();
            text.remove_prefix(firstBreak + 1);
        }
        const size_t whole = lastBreak + 1 - (got - text.size());
        processLines(text.substr(0, whole));
        pending.assign(text.substr(whole));
    }
    if (!pending.empty()) processOneLine(pending);
    return 0;
}

void INIParser::processLines(std::string_view text) {
    while (!text.empty()) {
        const void* lf = std::memchr(text.data(), '\n', text.size());
        const size_t length = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1 : text.size();
        processOneLine(text.substr(0, length));
        text.remove_prefix(length);
    }
}

void INIParser::processOneLine(std::string_view rawLine) {
    // Editors on Windows start UTF-8 text with a byte order mark; it belongs
    // to no line.
    if (atStart_) {
        atStart_ = false;
        if (rawLine.substr(0, 3) == "\xEF\xBB\xBF") rawLine.remove_prefix(3);
    }
    ++lineNumber_;
    currentLine_ = rawLine;
    rawLine_ = rawLine;
    lineKind_ = LineKind::Other;
    if (processRawLine(rawLine) != 0) {
        const int shown = rawLine.size() > INT_MAX ? INT_MAX : static_cast<int>(rawLine.size());
        logMessage(LOG_ERROR, "INIParser::processFile", "Error in line: %.*s", shown, rawLine.data());
    }
}

void INIParser::discardDocument() {
    sections_->clear();
    sectionOrder_->clear();
    if (keylessSections_) keylessSections_->clear();
    resetState();
}

// The caller's document receives what was collected (its earlier content
// was taken in at the start).
void INIParser::finishDocument() {
    if (sourceMap_) sourceMap_->lineCount = lineNumber_;
    storeValue();
    document_.finish(*sections_);
}

// A value is gathered (with its continuation lines) apart and stored once
// whole, in a string of its size.
void INIParser::storeValue() {
    if (currentEntry_ == IniDocumentBuilder::kNone) return;
    document_.value(currentEntry_) = std::string(pendingValue_);
    currentEntry_ = IniDocumentBuilder::kNone;
}

ReturnCode INIParser::processRawLine(std::string_view rawLine) {
    if (sourceMap_ && !loneCarriageReturnTold_) {
        // Checked before comments are skipped: a file whose lines end in CR
        // alone is one long line, and its first comment hides all of it.
        for (size_t cr = rawLine.find('\r'); cr != std::string_view::npos; cr = rawLine.find('\r', cr + 1)) {
            if (trimView(rawLine.substr(cr + 1)).empty()) break;
            noteProblem(rawLine.data() + cr,
                        "a carriage return alone does not end a line (only LF or CR LF do): the text after it is read "
                        "as part of this line; save the file with LF or CR LF line ends",
                        IniSourceMap::Severity::Error);
            loneCarriageReturnTold_ = true;
            break;
        }
    }
    std::string_view line = trimLeftView(rawLine);
    if (line.empty() || line.front() == ';') return rc::OK;
    // No quoting exists: the first ';' always starts a comment.
    if (const size_t comment = line.find(';'); comment != std::string_view::npos) line = line.substr(0, comment);
    line = trimRightView(line);
    const ReturnCode result = processLine(line);
    if (sourceMap_) {
        if (result != 0) noteLineProblem(rawLine, line, result);
        noteTextProblems(rawLine, line);
    }
    return result;
}

ReturnCode INIParser::processLine(std::string_view line) {
    if (line.front() == '[') {
        dropEmptyLastSection();
        continuationAllowed_ = 0;
        return processSectionLine(line);
    }
    if (const size_t equalsAt = line.find('='); equalsAt != std::string_view::npos) {
        continuationAllowed_ = 0;
        const ReturnCode result = processKeyValueLine(line, equalsAt);
        continuationAllowed_ = 1;
        return result;
    }
    return processContinuationLine(line);
}

ReturnCode INIParser::processSectionLine(std::string_view line) {
    const size_t close = line.find(']');
    if (close == std::string_view::npos) {
        lineKind_ = LineKind::BadHeader;
        misplacedKeys_ = true;
        return rc::MALFORMED_DATA;
    }
    const std::string_view name = trimView(line.substr(1, close - 1));
    if (sourceMap_ && !name.empty()) noteSectionHeader(name, line.data());
    currentSection_.assign(name);
    storeValue();
    document_.closeSection();
    currentEntry_ = IniDocumentBuilder::kNone;
    // The empty name is the home of keys written before any header and is
    // never listed: listed, it would end every section walk early. Its
    // header is reported, and the keys under it stay unlisted.
    if (name.empty()) {
        lineKind_ = LineKind::NamelessHeader;
        misplacedKeys_ = true;
        return rc::MALFORMED_DATA;
    }
    sectionOrder_->emplace_back(name);
    return rc::OK;
}

ReturnCode INIParser::processKeyValueLine(std::string_view line, size_t equalsAt) {
    storeValue();
    lineKey_ = trimRightView(line.substr(0, equalsAt));
    keyNamed_ = !lineKey_.empty();
    return putValueToMap(trimLeftView(line.substr(equalsAt + 1)));
}

ReturnCode INIParser::processContinuationLine(std::string_view line) {
    // currentEntry_ is unset after a rejected duplicate: its continuation
    // belongs to the rejected value and must not extend the kept one.
    if (!continuationAllowed_ || currentSection_.empty() || !keyNamed_ ||
        currentEntry_ == IniDocumentBuilder::kNone) {
        if (continuationAllowed_ && rejectedDuplicate_) lineKind_ = LineKind::RejectedContinuation;
        return rc::MALFORMED_DATA;
    }
    return putValueToMap(line);
}

ReturnCode INIParser::putValueToMap(std::string_view text) {
    if (currentEntry_ == IniDocumentBuilder::kNone) {
        if (!document_.sectionOpen()) document_.openSection(currentSection_);
        bool added = false;
        const uint32_t entry = document_.findOrAddKey(lineKey_, added);
        if (!added && !continuationAllowed_ && !document_.value(entry).empty()) {
            const int shown = lineKey_.size() > INT_MAX ? INT_MAX : static_cast<int>(lineKey_.size());
            logMessage(LOG_ERROR, "INIParser::putValueToMap", "Duplicated value: %s / %.*s", currentSection_.c_str(),
                       shown, lineKey_.data());
            lineKind_ = LineKind::Duplicate;
            rejectedDuplicate_ = true;
            return rc::MALFORMED_DATA;
        }
        rejectedDuplicate_ = false;
        currentEntry_ = entry;
        pendingValue_.assign(text);
        if (sourceMap_) noteKeyStored(!added, lineKey_.data(), text);
        return rc::OK;
    }
    if (!pendingValue_.empty()) pendingValue_.push_back('\n');
    pendingValue_.append(text);
    if (sourceMap_) noteValueLine(text);
    return rc::OK;
}

void INIParser::dropEmptyLastSection() {
    if (!sectionOrder_->empty() && !document_.hasSection(sectionOrder_->back())) {
        if (keylessSections_) keylessSections_->push_back(std::move(sectionOrder_->back()));
        sectionOrder_->pop_back();
    }
}

void INIParser::resetState() {
    continuationAllowed_ = 0;
    currentSection_.clear();
    lineKey_ = {};
    keyNamed_ = false;
    currentLine_ = {};
    atStart_ = true;
    currentEntry_ = IniDocumentBuilder::kNone;
    lineNumber_ = 0;
    rawLine_ = {};
    lineKind_ = LineKind::Other;
    misplacedKeys_ = false;
    repeatedBlock_ = false;
    rejectedDuplicate_ = false;
    keyBeforeHeaderTold_ = false;
    loneCarriageReturnTold_ = false;
    currentSourceKey_ = nullptr;
    if (sourceMap_) *sourceMap_ = IniSourceMap{};
    document_.clear();
    // A document handed in with content keeps it, as if parsed before.
    if (sections_ && !sections_->empty()) document_.seed(*sections_);
}
