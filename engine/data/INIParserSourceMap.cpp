// The parser's notes for a source map: where headers, keys and value lines
// stand, and what the parser made of the lines it could not take. Only a
// parse that was given a map comes here.
#include <string>

#include "engine/core/Log.h"
#include "engine/data/INIParser.h"
#include "engine/data/TextHelpers.h"

namespace {

// The length of the UTF-8 sequence that starts at text[0], or 0 when the
// bytes there are not one.
size_t utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    unsigned code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are no text.
    if (code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

IniSourceMap::Position INIParser::positionOf(const char* at) const {
    IniSourceMap::Position position{lineNumber_, 1};
    const char* begin = rawLine_.data();
    if (!begin || at < begin || at > begin + rawLine_.size()) return position;
    for (const char* p = begin; p < at; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++position.column;
    return position;
}

void INIParser::noteProblem(const char* at, std::string message, IniSourceMap::Severity severity) {
    IniSourceMap::LineProblem problem;
    problem.at = positionOf(at);
    problem.section = currentSection_;
    problem.message = std::move(message);
    problem.severity = severity;
    if (lineKind_ == LineKind::Other && keyNamed_ && continuationAllowed_) problem.key.assign(lineKey_);
    sourceMap_->problems.push_back(std::move(problem));
}

void INIParser::noteTextProblems(std::string_view, std::string_view line) {
    for (size_t i = 0; i < line.size();) {
        const size_t length = utf8SequenceLength(line.substr(i));
        if (length > 0) {
            i += length;
            continue;
        }
        noteProblem(line.data() + i,
                    formatString("byte 0x%02X is not UTF-8 text: the player sees a replacement mark in its place; "
                                 "save the file as UTF-8",
                                 static_cast<unsigned>(static_cast<unsigned char>(line[i]))),
                    IniSourceMap::Severity::Error);
        return;  // one line per line: the rest is the same mistake
    }
}

void INIParser::noteSectionHeader(std::string_view name, const char* at) {
    std::vector<IniSourceMap::Position>& headers = sourceMap_->headers[std::string(name)];
    misplacedKeys_ = false;
    repeatedBlock_ = false;
    // A header without keys so far is not part of the document yet; writing
    // it again only gives it a place.
    if (!headers.empty() && document_.hasSection(name)) {
        repeatedBlock_ = true;
        repeatedHeaderProblem_ = sourceMap_->problems.size();
        const std::string section(name);
        noteProblem(at,
                    formatString("section [%s] is written again (first at line %u); its keys join the first "
                                 "block's, and a key given in both keeps its first value",
                                 section.c_str(), static_cast<unsigned>(headers.front().line)),
                    IniSourceMap::Severity::Warning);
        sourceMap_->problems.back().section = section;
    }
    headers.push_back(positionOf(at));
}

void INIParser::noteKeyStored(bool replacing, const char* keyAt, std::string_view text) {
    if (lineKey_.empty()) {
        noteProblem(keyAt, "line has no key before '='; the value is ignored", IniSourceMap::Severity::Error);
    } else if (currentSection_.empty() && !misplacedKeys_ && !keyBeforeHeaderTold_) {
        keyBeforeHeaderTold_ = true;
        noteProblem(keyAt,
                    "key is written before any [section] header; it is ignored, as is every key up to the first "
                    "header",
                    IniSourceMap::Severity::Error);
    }
    currentKeyName_.assign(lineKey_);
    IniSourceMap::Key& key = sourceMap_->keys[{currentSection_, currentKeyName_}];
    // A key stored again replaces an empty first value: its place is the
    // later line's. A key of a block that repeats its section keeps the
    // first block's place too, unless it is new there.
    if (!replacing || key.at.line == 0 || key.values.empty()) {
        key = IniSourceMap::Key{};
        key.at = positionOf(keyAt);
        key.misplaced = misplacedKeys_ || currentSection_.empty();
        if (!text.empty()) key.values.push_back(positionOf(text.data()));
    }
    currentSourceKey_ = &key;
}

void INIParser::noteValueLine(std::string_view text) {
    if (currentSourceKey_) currentSourceKey_->values.push_back(positionOf(text.data()));
}

void INIParser::noteLineProblem(std::string_view, std::string_view line, ReturnCode) {
    using Severity = IniSourceMap::Severity;
    switch (lineKind_) {
        case LineKind::BadHeader:
            noteProblem(line.data(),
                        currentSection_.empty()
                            ? std::string("section header has no closing ']'; the line and the keys below it are "
                                          "ignored")
                            : formatString("section header has no closing ']'; the line is ignored and the keys "
                                           "below it go to [%s]",
                                           currentSection_.c_str()),
                        Severity::Error);
            sourceMap_->problems.back().section.clear();
            {
                std::string_view name = line.substr(line.find('[') + 1);
                while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
                while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r'))
                    name.remove_suffix(1);
                sourceMap_->problems.back().header.assign(name);
            }
            return;
        case LineKind::NamelessHeader:
            noteProblem(line.data(), "section header has no name; the keys below it are ignored", Severity::Error);
            sourceMap_->problems.back().section.clear();
            return;
        case LineKind::Duplicate: {
            if (misplacedKeys_) return;  // gone astray below a header the parser told
            if (repeatedBlock_) {
                // The block's header says it; a repeated key there makes it
                // an error.
                if (repeatedHeaderProblem_ < sourceMap_->problems.size())
                    sourceMap_->problems[repeatedHeaderProblem_].severity = Severity::Error;
                return;
            }
            const std::string key(lineKey_);
            const IniSourceMap::Key* first = sourceMap_->findKey(currentSection_, key);
            IniSourceMap::LineProblem problem;
            problem.at = positionOf(line.data());
            problem.section = currentSection_;
            problem.key = key;
            problem.message = first ? formatString("key is given twice (first at line %u); this value is ignored and "
                                                   "the first one is used",
                                                   static_cast<unsigned>(first->at.line))
                                    : std::string("key is given twice; this value is ignored and the first one is used");
            sourceMap_->problems.push_back(std::move(problem));
            return;
        }
        case LineKind::RejectedContinuation:
            return;  // part of the refused value above, which is told
        case LineKind::NoKey:
        case LineKind::Other:
            break;
    }
    noteProblem(line.data(),
                currentSection_.empty() || misplacedKeys_
                    ? std::string("line is neither a [section] header nor key = value; it is ignored")
                    : std::string("line is neither a [section] header, key = value, nor the continuation of a "
                                  "value (a continuation follows a key line); it is ignored"),
                Severity::Error);
}
