/*
 * Turns problem records into text: a compiler-style line, a JSON record and a closing summary.
 * Both record forms put the file below the checked folder, shorten the message piece by piece and
 * then escape it. That order matters: cutting looks at the raw UTF-8 bytes, while escaping makes
 * the text longer. The functions share no state and can be called in any order.
 */
#include "launcher/DataProblem.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace {

// In bytes, not characters, and counted before escaping.
constexpr size_t kLongestPiece = 80;

const char* severityWord(ProblemSeverity severity) {
    return severity == ProblemSeverity::Warning ? "warning" : "error";
}

// An absolute file keeps its path; "data" and "data/" both give "data/resources/...".
std::string placedFile(const DataProblem& problem, const std::string& folder) {
    if (problem.file.empty() || folder.empty()) return problem.file;
    if (problem.file.front() == '/') return problem.file;
    return folder.back() == '/' ? folder + problem.file : folder + "/" + problem.file;
}

// Cuts at a character's start, so that no UTF-8 sequence is split.
std::string cutPiece(const std::string& piece) {
    if (piece.size() <= kLongestPiece) return piece;
    // Leaves room for the three dots: an 81-byte ASCII piece keeps 77 bytes and ends up 80 long.
    size_t at = kLongestPiece - 3;
    while (at > 0 && (static_cast<unsigned char>(piece[at]) & 0xC0) == 0x80) --at;
    return piece.substr(0, at) + "...";
}

// Control bytes need no case of their own: printableText has already made a newline the four
// characters \x0A, whose backslash is doubled here.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : printableText(text)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string printableText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The sequence length the lead byte announces; 0 marks a byte that cannot start a
        // character, such as a stray continuation byte.
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // C0 and C1 could only begin overlong forms of ASCII, and bytes above F4 lie past the last
        // code point. A sequence cut off by the end of the text is refused too, which keeps the
        // loop below within bounds.
        if (length > 1 && (i + length > text.size() || c == 0xC0 || c == 0xC1 || c > 0xF4)) length = 0;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
        if (length == 1 && c >= 0x20 && c != 0x7F) {
            out += text[i];
        } else if (length > 1) {
            out.append(text, i, length);
        } else {
            out += formatString("\\x%02X", c);
            // Only the bad byte is consumed, so the next one is judged afresh: C3 followed by "A"
            // gives \xC3A.
            length = 1;
        }
        i += length;
    }
    return out;
}

std::string cutLongPieces(const std::string& message) {
    std::string out;
    size_t start = 0;
    while (start <= message.size()) {
        size_t end = std::string::npos;
        // npos is the largest size_t, so the minimum is the nearest separator, or npos when none
        // is left.
        for (const char* separator : {": ", ", ", "; "}) end = std::min(end, message.find(separator, start));
        if (end == std::string::npos) {
            out += cutPiece(message.substr(start));
            break;
        }
        out += cutPiece(message.substr(start, end - start));
        out.append(message, end, 2);
        // Every separator is two bytes long. After one at the very end, start equals the size, and
        // the last round adds an empty piece.
        start = end + 2;
    }
    return out;
}

std::string describeProblem(const DataProblem& p, const std::string& folder) {
    std::string line;
    if (p.file.empty()) {
        line = "tg-launcher";
    } else {
        line = placedFile(p, folder);
        // Appended piece by piece: ":" + std::to_string(...) trips a false
        // -Wrestrict in GCC 12's optimised builds.
        if (p.line > 0) {
            line += ':';
            line += std::to_string(p.line);
            if (p.column > 0) {
                line += ':';
                line += std::to_string(p.column);
            }
        }
    }
    line += ": ";
    line += severityWord(p.severity);
    line += ": ";
    if (!p.section.empty()) line += "[" + p.section + "] ";
    if (!p.key.empty()) line += p.key + ": ";
    // Only the message is shortened; file, section and key stay whole so that they can be searched
    // for.
    return printableText(line + cutLongPieces(p.message));
}

// An unknown file is null like an unknown line, but an empty section or key stays an empty string.
std::string problemAsJson(const DataProblem& p, const std::string& folder) {
    const auto number = [](int value) { return value > 0 ? std::to_string(value) : std::string("null"); };
    return "{\"file\":" + (p.file.empty() ? std::string("null") : jsonString(placedFile(p, folder))) +
           ",\"line\":" + number(p.line) + ",\"column\":" + number(p.column) + ",\"severity\":\"" +
           severityWord(p.severity) + "\",\"section\":" + jsonString(p.section) + ",\"key\":" + jsonString(p.key) +
           ",\"message\":" + jsonString(cutLongPieces(p.message)) + "}";
}

std::string problemSummary(const std::vector<DataProblem>& problems, size_t filesChecked) {
    if (problems.empty()) return "OK: " + std::to_string(filesChecked) + " data files read, no problems found.";
    const size_t warnings = static_cast<size_t>(std::count_if(
        problems.begin(), problems.end(), [](const DataProblem& p) { return p.severity == ProblemSeverity::Warning; }));
    // Whatever is not a warning counts as an error, as in severityWord. One error and three
    // warnings give "1 error and 3 warnings."
    const size_t errors = problems.size() - warnings;
    const auto counted = [](size_t n, const char* word) {
        return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    if (warnings == 0) return counted(errors, "error") + ".";
    if (errors == 0) return counted(warnings, "warning") + ".";
    return counted(errors, "error") + " and " + counted(warnings, "warning") + ".";
}
