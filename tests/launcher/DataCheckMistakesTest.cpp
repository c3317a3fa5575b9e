// One mistake, one line: every data file of the bundled tree is edited in
// many ways, one edit at a time, and the check must then print exactly one
// problem, at the line of the edit, saying what the engine does instead. The edits come from the file itself and
// from the reference page's syntax column (docs/data-files.md), so a key
// documented later gets its cases without a change here: bad numbers,
// booleans and colours, wrong counts, unknown names and types, missing
// files and files of the wrong kind, malformed lines, duplicates, a header
// without ']', a misspelt section and a required key left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "launcher/DataValidator.h"
#include "tests/launcher/LauncherTree.h"

namespace {

namespace fs = std::filesystem;

// The kind of a data file, as the reference names its tables.
std::string kindOf(const std::string& relative, const std::string& text) {
    // The order matters: "language.config" also ends in ".config" and would otherwise be taken for
    // the general kind. For a ".scene" file the text decides, by a [Tiles] header at the start of
    // a line. An unknown extension gives an empty kind, which dataFiles uses to pass over files
    // that are not data.
    const std::string ext = fs::path(relative).extension().string();
    if (relative == "language.config") return "language";
    if (ext == ".config") return "config";
    if (ext == ".act") return "act";
    if (ext == ".scene") return text.find("\n[Tiles]") != std::string::npos ? "tiled scene" : "object scene";
    if (ext == ".objects") return "objects";
    if (ext == ".sprites") return "sprites";
    if (ext == ".hitboxes") return "hitboxes";
    if (ext == ".anims") return "animations";
    if (ext == ".fonts" || ext == ".font") return "fonts";
    if (ext == ".sounds") return "sounds";
    return {};
}

// Three cells of a reference row, kept as the page words them. badValues picks its edits from the
// syntax, outOfRange reads the limits out of the allowed text, and the default tells whether a key
// is required.
struct DocumentedKey {
    std::string syntax;
    std::string byDefault;
    std::string allowed;
};

// kind, section ("*" for the others), key -> the reference's row.
using Reference = std::map<std::tuple<std::string, std::string, std::string>, DocumentedKey>;

// Splits a table row at its bars and strips the spaces around each cell. Starting at 1 steps over
// the leading bar, and text after the last bar is dropped: "| a | b |" gives "a" and "b". A blank
// cell comes out empty, since npos + 1 wraps to 0 and the second erase then clears from the start.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    size_t at = 1;
    while (at < row.size()) {
        const size_t end = row.find('|', at);
        if (end == std::string::npos) break;
        std::string cell = row.substr(at, end - at);
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        out.push_back(cell);
        at = end + 1;
    }
    return out;
}

// Parsed once, on the first call, and not changed afterwards, so the row pointers that documented
// hands out stay valid for the whole run.
const Reference& reference() {
    static const Reference keys = [] {
        Reference out;
        std::ifstream in(std::string(TG_SOURCE_DIR) + "/docs/data-files.md");
        // The section is the last word of the marker and the kind is all before it, so a kind may
        // hold spaces: "keys: object scene *" gives "object scene" and "*".
        const std::regex marker(R"(^<!-- keys: (.+) (\S+) -->$)");
        const std::regex code("`([^`]+)`");
        std::string kind, section;
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_match(line, m, marker)) {
                kind = m[1];
                section = m[2];
                continue;
            }
            // Only rows whose first cell opens with a backquote hold keys. Other lines that begin
            // with a bar, such as the table's heading and rule, are passed over, while a line
            // without a bar ends the table. A marker must therefore stand directly above its
            // table, as even a blank line between them clears the kind.
            if (kind.empty() || line.rfind("| `", 0) != 0) {
                if (line.empty() || line[0] != '|') kind.clear();
                continue;
            }
            const std::vector<std::string> row = cells(line);
            if (row.size() < 3) continue;
            std::vector<std::string> names;
            for (auto it = std::sregex_iterator(row[0].begin(), row[0].end(), code); it != std::sregex_iterator(); ++it)
                names.push_back((*it)[1]);
            // "`a`, `b`" with "x, list of y": one syntax each, in order.
            std::vector<std::string> syntaxes(names.size(), row[1]);
            // The syntax cell is split only if it yields as many pieces as there are names.
            // Otherwise the comma belongs to the wording, and all names of the row share the whole
            // cell.
            if (names.size() > 1 && row[1].find(", ") != std::string::npos) {
                std::vector<std::string> pieces;
                std::string rest = row[1];
                for (size_t cut; (cut = rest.find(", ")) != std::string::npos; rest.erase(0, cut + 2))
                    pieces.push_back(rest.substr(0, cut));
                pieces.push_back(rest);
                if (pieces.size() == names.size()) syntaxes = pieces;
            }
            // The allowed values are a fourth column that not every table has; without it the text
            // stays empty and outOfRange finds no limits.
            for (size_t i = 0; i < names.size(); ++i)
                out[{kind, section, names[i]}] = {syntaxes[i], row[2], row.size() > 3 ? row[3] : std::string()};
        }
        return out;
    }();
    return keys;
}

// True if the reference has a table for exactly this section of this kind. Sections without one
// are described by the "*" table.
bool hasOwnTable(const std::string& kind, const std::string& section) {
    for (const auto& [key, row] : reference())
        if (std::get<0>(key) == kind && std::get<1>(key) == section) return true;
    return false;
}

// Looks for the key's row from the narrowest table to the widest: the section's own, the kind's
// "*" table, then the "object" table that object files and object scenes share. Null means the key
// is not documented there.
const DocumentedKey* documented(const std::string& kind, const std::string& section, const std::string& key) {
    const Reference& keys = reference();
    if (auto it = keys.find({kind, section, key}); it != keys.end()) return &it->second;
    // A section with its own table does not fall back on "*": a key missing from that table counts
    // as undocumented even if "*" lists it.
    if (hasOwnTable(kind, section)) return nullptr;
    if (auto it = keys.find({kind, "*", key}); it != keys.end()) return &it->second;
    if (kind == "objects" || kind == "object scene")
        if (auto it = keys.find({"object", "*", key}); it != keys.end()) return &it->second;
    return nullptr;
}

// One line of a data file as the tree writes it.
struct Line {
    // Counted from 1, as the check's reports are compared with it.
    int number = 0;
    std::string text;
    std::string section;  // the section it stands in
    std::string header;   // the section it opens
    std::string key;
    std::string value;
};

// Carriage returns go too, so files with CRLF endings give the same keys and values. Blank text
// returns early because substr would throw on a start of npos.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Splits the file into lines, keeping the raw text beside the parsed parts so that an edit can
// write back the untouched lines exactly. Lines that are neither header nor key keep both fields
// empty but still count, which keeps the numbers true.
std::vector<Line> linesOf(const std::string& text) {
    std::vector<Line> out;
    std::istringstream in(text);
    std::string section;
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        Line line;
        line.number = ++number;
        line.text = raw;
        // Anything from the first ';' on is a comment and must not be read as a header or a value.
        const std::string content = trimmed(raw.substr(0, raw.find(';')));
        if (!content.empty() && content[0] == '[' && content.find(']') != std::string::npos) {
            section = content.substr(1, content.find(']') - 1);
            line.header = section;
        } else if (const size_t eq = content.find('='); eq != std::string::npos) {
            line.key = trimmed(content.substr(0, eq));
            line.value = trimmed(content.substr(eq + 1));
        }
        // Set after the header test, so a header line already belongs to the section it opens.
        // Lines above the first header have an empty section.
        line.section = section;
        out.push_back(line);
    }
    return out;
}

// One edit of one file and the line that must then be told.
struct Mistake {
    // Goes into the failure message, so it names the section, the key and the value used.
    std::string what;
    std::string text;  // the whole file after the edit
    int line = 0;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The file's lines with one replaced (or, with `insert`, one added before
// line `at`; past the end appends).
std::string edited(const std::vector<Line>& lines, int at, const std::string& text, bool insert) {
    std::vector<std::string> out;
    for (const Line& line : lines) {
        if (line.number == at) {
            out.push_back(text);
            if (insert) out.push_back(line.text);
        } else {
            out.push_back(line.text);
        }
    }
    if (at > static_cast<int>(lines.size())) out.push_back(text);
    return joined(out);
}

// Keeps the key and the '=' as written and replaces all that follows, a trailing comment included:
// "a = 5 ; b" with "12x" becomes "a = 12x". The line must hold a '=', otherwise the key itself
// would be lost.
std::string withValue(const Line& line, const std::string& value) {
    return line.text.substr(0, line.text.find('=') + 1) + " " + value;
}

// Splits at commas and trims each item. An empty item between two commas is kept but one after the
// last comma is dropped, so "a,,b" gives three items and "a," gives one. A blank value gives an
// empty list, which callers must test before they use front().
std::vector<std::string> listOf(const std::string& value) {
    std::vector<std::string> out;
    std::string rest = value;
    for (size_t cut; (cut = rest.find(',')) != std::string::npos; rest.erase(0, cut + 1)) out.push_back(trimmed(rest.substr(0, cut)));
    if (!trimmed(rest).empty()) out.push_back(trimmed(rest));
    return out;
}

std::string listText(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// A name that is not there: the same with a letter more, before the
// extension of a file.
std::string misspelt(const std::string& name) {
    // "launcher/click.wav" becomes "launcher/clickQ.wav", so the extension still fits and only the
    // file is missing. A dot inside a folder name is no extension, hence the comparison with the
    // last slash.
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot > 0)
        return name.substr(0, dot) + "Q" + name.substr(dot);
    return name + "Q";
}

// rfind with position 0 can match only at the very start, so it does not search the rest of the
// text.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A file of another kind than the syntax asks for, below resources/.
std::string wrongKindFor(const std::string& syntax) {
    // An empty result means that the syntax names neither a picture, a font nor a sound; badValues
    // then turns to otherDataFilesFor.
    if (syntax.find("picture") != std::string::npos) return "launcher/sounds/click.wav";
    if (syntax.find("TrueType") != std::string::npos || syntax.find("sound file") != std::string::npos)
        return "launcher/images/icon.png";
    return {};
}

// Another data file than the key asks for: a picture, or a data file of
// another kind (its sections are not the ones the loader reads).
std::vector<std::string> otherDataFilesFor(const std::string& syntax) {
    std::vector<std::string> out = {"launcher/images/icon.png"};
    // A key that wants sprites must not be handed a sprites file, which would be the right kind,
    // so it gets the animations instead.
    if (syntax.find("sprite") != std::string::npos)
        out.push_back("launcher/buttons.anims");
    else
        out.push_back("launcher/buttons.sprites");
    return out;
}

// The bad values a key of this syntax can be given, each with what it is.
std::vector<std::pair<std::string, std::string>> badValues(const std::string& syntax, const std::string& value) {
    // The branches go from the special to the general, and the first match wins. "real, or pair"
    // must come before "real", lists of files before single files, and lists of names before the
    // plain " name" test, which would misspell only the end of the whole list. A syntax that
    // matches no branch gives no cases. Each value should break one thing only, since the test
    // expects exactly one problem.
    std::vector<std::pair<std::string, std::string>> out;
    const bool list = startsWith(syntax, "list of") || startsWith(syntax, "lists of");
    const bool files = syntax.find("file") != std::string::npos;
    if (syntax == "boolean") {
        out.push_back({"maybe", "a bad boolean"});
    } else if (startsWith(syntax, "integer")) {
        out.push_back({"12x", "a bad integer"});
    } else if (startsWith(syntax, "real, or pair")) {
        out.push_back({"1.5x", "a bad number"});
    } else if (startsWith(syntax, "real")) {
        out.push_back({"1.5x", "a bad real"});
    } else if (startsWith(syntax, "pair")) {
        out.push_back({"5", "one number of a pair"});
        out.push_back({"5, x", "a bad number in a pair"});
        out.push_back({"5, 6, 7", "three numbers for a pair"});
    } else if (syntax == "colour") {
        out.push_back({"10 20 30", "three channels"});
        out.push_back({"10 20 30 300", "a channel above 255"});
        out.push_back({"10 20 x 255", "a bad channel"});
    } else if (list && files) {
        std::vector<std::string> items = listOf(value);
        if (items.empty()) return out;
        const std::vector<std::string> original = items;
        items.front() = misspelt(items.front());
        out.push_back({listText(items), "a missing file first in a list"});
        // With a single item the first and the last are the same, and the edit would only repeat
        // the one above.
        if (original.size() > 1) {
            items = original;
            items.back() = misspelt(items.back());
            out.push_back({listText(items), "a missing file last in a list"});
        }
        for (const std::string& other : otherDataFilesFor(syntax)) {
            items = original;
            items.front() = other;
            out.push_back({listText(items), "a file of another kind first in a list"});
        }
    } else if (files || syntax.find("below `resources/`") != std::string::npos) {
        out.push_back({misspelt(value), "a missing file"});
        if (const std::string other = wrongKindFor(syntax); !other.empty())
            out.push_back({other, "a file of another kind"});
        else
            for (const std::string& other : otherDataFilesFor(syntax)) out.push_back({other, "a data file of another kind"});
    } else if (syntax == "list of `number name`") {
        // An item is a number and a name in one string, so a letter at its end spoils the name and
        // one at its start spoils the number: "3 walk" becomes "3 walkQ", then "x3 walk".
        std::vector<std::string> items = listOf(value);
        if (items.empty()) return out;
        items.front() = misspelt(items.front());
        out.push_back({listText(items), "an unknown name in a list"});
        items = listOf(value);
        items.front() = "x" + items.front();
        out.push_back({listText(items), "a bad number in a list"});
    } else if (startsWith(syntax, "list of tile numbers")) {
        std::vector<std::string> items = listOf(value);
        if (items.empty()) return out;
        items.front() = "x";
        out.push_back({listText(items), "a bad tile number"});
        items.front() = "99";
        out.push_back({listText(items), "an undefined tile number"});
    } else if (syntax == "list of entries") {
        out.push_back({"0 t x", "a bad frame time"});
        out.push_back({"7 t 100", "a frame past the sprites"});
    } else if (list && syntax.find("names") != std::string::npos) {
        std::vector<std::string> items = listOf(value);
        if (items.empty()) return out;
        items.back() = misspelt(items.back());
        out.push_back({listText(items), "an unknown name in a list"});
    } else if (syntax == "word" || syntax.find(" name") != std::string::npos || syntax.find(" type") != std::string::npos ||
               syntax.find("`HUN` or `ENG`") != std::string::npos) {
        out.push_back({misspelt(value), "an unknown name"});
    } else if (startsWith(syntax, "`IN` or `OUT`")) {
        // The number after the word is well formed, so that the word is the only thing wrong.
        out.push_back({"SIDEWAYS 5", "an unknown fade"});
    } else if (startsWith(syntax, "for `SendString`")) {
        out.push_back({listOf(value).front() + ", x", "a bad menu number"});
    }
    return out;
}

// Numbers just outside the range the reference allows ("1 to 200",
// "above 0", "0 or more", "at least 1, 1", "at most 4096"), for number and
// pair keys.
std::vector<std::pair<std::string, std::string>> outOfRange(const std::string& syntax, const std::string& allowed) {
    // Reads the limits out of the page's wording and steps one past each. "1 to 200" gives 0 and
    // 201; for a pair these become "0, 5" and "201, 5", so only the first number of a pair is
    // tried. Syntaxes other than numbers and pairs return nothing.
    std::vector<std::pair<std::string, std::string>> out;
    const bool pair = startsWith(syntax, "pair");
    if (!pair && !startsWith(syntax, "integer") && !startsWith(syntax, "real")) return out;
    const auto value = [&](long n) { return pair ? std::to_string(n) + ", 5" : std::to_string(n); };
    std::smatch m;
    if (std::regex_search(allowed, m, std::regex(R"((-?\d+) to (-?\d+))"))) {
        out.push_back({value(std::stol(m[1]) - 1), "a number below its range"});
        out.push_back({value(std::stol(m[2]) + 1), "a number above its range"});
    } else if (allowed.find("above 0") != std::string::npos || allowed.find("at least 1") != std::string::npos) {
        out.push_back({value(0), "a number not above 0"});
    } else if (std::regex_search(allowed, m, std::regex(R"((-?\d+)(?: \([^)]*\))? or more)"))) {
        out.push_back({value(std::stol(m[1]) - 1), "a number below its range"});
    }
    // Stands outside the chain because an upper limit can follow a lower one: "1 or more, at most
    // 4096" gives 0 from the chain and 4097 here.
    if (std::regex_search(allowed, m, std::regex(R"(at most (-?\d+))")))
        out.push_back({value(std::stol(m[1]) + 1), "a number above its largest"});
    return out;
}

// Every mistake the file can be given.
std::vector<Mistake> mistakesOf(const std::string& relative, const std::string& text) {
    // Builds the edits in three rounds: keys the file writes, documented keys it leaves out, and
    // damage to the structure of the file itself. Each edit is made from the original lines, so
    // none builds on another.
    const std::string kind = kindOf(relative, text);
    const std::vector<Line> lines = linesOf(text);
    std::vector<Mistake> out;
    // Keys already tried, by the table that describes them. A key that many sections share through
    // "*" is thus edited once, in the first section that writes it.
    std::set<std::tuple<std::string, std::string>> done;  // section kind, key
    // These pointers, and those in the map, point into `lines`, which is const and outlives them.
    const Line* firstHeader = nullptr;
    const Line* secondHeader = nullptr;
    const Line* firstKey = nullptr;
    std::map<std::string, const Line*> sectionEnd;  // its last key line
    for (const Line& line : lines) {
        if (!line.header.empty()) {
            if (!firstHeader)
                firstHeader = &line;
            else if (!secondHeader)
                secondHeader = &line;
        }
        if (!line.key.empty()) {
            if (!firstKey) firstKey = &line;
            // Each key line overwrites the one before, which leaves the last key of the section.
            sectionEnd[line.section] = &line;
        }
    }
    // A key that is left out has no line of its own, so its absence is expected at the section's
    // first header.
    std::map<std::string, int> headerLine;
    for (const Line& line : lines)
        if (!line.header.empty() && !headerLine.count(line.header)) headerLine[line.header] = line.number;

    for (const Line& line : lines) {
        if (line.key.empty()) continue;
        const std::string sectionKind = hasOwnTable(kind, line.section) ? line.section : "*";
        if (!done.insert({sectionKind, line.key}).second) continue;
        const DocumentedKey* row = documented(kind, line.section, line.key);
        if (!row) continue;
        const std::string where = "[" + line.section + "] " + line.key;
        std::vector<std::pair<std::string, std::string>> values = badValues(row->syntax, line.value);
        for (const auto& range : outOfRange(row->syntax, row->allowed)) values.push_back(range);
        // The value is replaced in place, so the mistake stays at the key's own line number.
        for (const auto& [value, what] : values)
            out.push_back({what + " at " + where + " (" + value + ")", edited(lines, line.number, withValue(line, value), false),
                           line.number});
        // Only keys that are required without conditions are left out. Words such as "in", "for"
        // or "when" in the default cell tell of a condition, and then a missing key need not be a
        // mistake. The line is blanked and not removed, which keeps the numbers below it.
        if (startsWith(row->byDefault, "required") && row->byDefault.find(" in ") == std::string::npos &&
            row->byDefault.find(" for ") == std::string::npos && row->byDefault.find(" when ") == std::string::npos &&
            row->byDefault.find(" with") == std::string::npos && row->byDefault.find("(not") == std::string::npos)
            out.push_back({"a required key left out: " + where, edited(lines, line.number, "", false), headerLine[line.section]});
    }
    // Keys the file's kind reads that the bundled file does not write, each
    // added with a bad value to a section that reads it.
    for (const auto& [key, row] : reference()) {
        const auto& [rowKind, rowSection, rowKey] = key;
        // Object files and object scenes read the shared "object" rows as well as those of their
        // own kind.
        const bool classKey = rowKind == "object" && (kind == "objects" || kind == "object scene");
        if (rowKind != kind && !classKey) continue;
        std::string section;
        for (const Line& line : lines) {
            if (line.header.empty()) continue;
            const bool own = hasOwnTable(kind, line.header);
            // Takes the first section that this row describes: for "*" one without a table of its
            // own, otherwise the one of that name.
            if ((rowSection == "*" && !own) || line.header == rowSection) {
                section = line.header;
                break;
            }
        }
        // A "fontName" makes the section a text label, which then misses
        // its "label": that is where such a mistake is told.
        if (section.empty() || done.count({rowSection, rowKey}) || rowKey == "fontName") continue;
        bool written = false;
        // A key that the chosen section already has must not be added, or the edit would be a
        // duplicate and not a bad value.
        for (const Line& line : lines) written = written || (line.section == section && line.key == rowKey);
        if (written) continue;
        // There is no written value to spoil, so a path stands in for one. For a file key
        // badValues turns it into "launcher/launcherQ.objects", a missing file. Only the first bad
        // value is used.
        const auto values = badValues(row.syntax, "launcher/launcher.objects");
        if (values.empty()) continue;
        // Right below the section's last key, or below its header if it has none. At the end of
        // the file this is one past the last line, where `edited` appends.
        const int at = sectionEnd.count(section) ? sectionEnd[section]->number + 1 : headerLine[section] + 1;
        const auto& [value, what] = values.front();
        out.push_back({what + " at an added [" + section + "] " + rowKey, edited(lines, at, rowKey + " = " + value, true), at});
        done.insert({rowSection, rowKey});
    }
    if (firstHeader) {
        // The line right below the header, where an inserted line is sure to belong to that
        // section.
        const int at = firstHeader->number + 1;
        out.push_back({"a line that is no key below [" + firstHeader->header + "]", edited(lines, at, "stray words", true), at});
        out.push_back({"an unknown key in [" + firstHeader->header + "]", edited(lines, at, "colour = red", true), at});
        out.push_back({"a key before any header", edited(lines, 1, "stray = 1", true), 1});
        // Only a section with its own table has a fixed name that can be misspelt; the names that
        // fall under "*" are not listed in the reference.
        if (hasOwnTable(kind, firstHeader->header))
            out.push_back({"a misspelt header [" + firstHeader->header + "]",
                           edited(lines, firstHeader->number, "[" + firstHeader->header + "s]", false), firstHeader->number});
    }
    if (firstKey) {
        // The copy goes directly below the original, and the second writing is the one to be
        // reported.
        out.push_back({"a key given twice: " + firstKey->key, edited(lines, firstKey->number + 1, firstKey->text, true),
                       firstKey->number + 1});
    }
    if (secondHeader) {
        out.push_back({"a header without ']': " + secondHeader->header,
                       edited(lines, secondHeader->number, "[" + secondHeader->header, false), secondHeader->number});
    }
    if (firstKey && !firstKey->section.empty()) {
        // A blank line is appended first, so the repeated header is the second new line: a file of
        // 10 lines gets the blank at 11, the header at 12 and the key at 13. The one problem is
        // expected at the header, with none for the repeated key.
        const int at = static_cast<int>(lines.size()) + 2;
        std::vector<std::string> all;
        for (const Line& line : lines) all.push_back(line.text);
        all.push_back("");
        all.push_back("[" + firstKey->section + "]");
        all.push_back(firstKey->text);
        out.push_back({"a section written again: " + firstKey->section, joined(all), at});
    }
    return out;
}

// The data files of the bundled tree, and the language file.
std::vector<std::string> dataFiles() {
    std::vector<std::string> out;
    const fs::path root(TG_SOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root / "resources")) {
        // Relative to the source root with forward slashes, the form in which the test compares
        // the file of a reported problem.
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (entry.is_regular_file() && !kindOf(relative, "").empty()) out.push_back(relative);
    }
    // Directory iteration has no fixed order; sorting keeps the order of the cases the same from
    // run to run.
    std::sort(out.begin(), out.end());
    // This file lies outside resources/, so the walk does not find it.
    out.push_back("language.config");
    return out;
}

// The parameter is the path of one data file, so each file is a test case with its own copy of the
// tree.
class OneMistake : public ::testing::TestWithParam<std::string> {};

TEST_P(OneMistake, GivesOneLineAtItsPlace) {
    const std::string file = GetParam();
    LauncherTree tree("mistake_" + fs::path(file).filename().string());
    const std::string language = "[Config]\nlanguage = ENG\n";
    // Written before the original is read: when the language file itself is under test, this text
    // is what gets edited.
    tree.write("language.config", language);
    const std::string original = tree.read(file);
    ASSERT_FALSE(original.empty()) << file;
    {
        // The untouched tree must be without problems, otherwise one left over would be counted
        // with every edit.
        const DataCheckResult clean = checkDataTree(tree.dir().string());
        ASSERT_TRUE(clean.problems.empty()) << describeProblem(clean.problems.front());
    }
    const std::vector<Mistake> mistakes = mistakesOf(file, original);
    // Without a lower limit, a file for which hardly any edits were found would pass almost
    // unchecked.
    EXPECT_GE(mistakes.size(), 5u);
    for (const Mistake& mistake : mistakes) {
        // The text is the whole file, so each write also undoes the edit before it.
        tree.write(file, mistake.text);
        DataCheckResult result = checkDataTree(tree.dir().string());
        result.folder.clear();
        std::ostringstream report;
        reportDataCheck(result, report);
        const bool one = result.problems.size() == 1;
        // `one` is tested first, so problems[0] is not read when the check found nothing.
        const bool placed = one && result.problems[0].file == file && result.problems[0].line == mistake.line;
        EXPECT_TRUE(one && placed) << mistake.what << ": expected one line at " << file << ":" << mistake.line << ", got\n"
                                   << report.str();
        // Every line says what is wrong, then what the engine does instead.
        for (const DataProblem& p : result.problems) {
            // The message is cut at its first "; ", and there must be text on both sides of it.
            const size_t cut = p.message.find("; ");
            EXPECT_TRUE(cut != std::string::npos && cut > 0 && cut + 2 < p.message.size())
                << mistake.what << ": no consequence in: " << describeProblem(p);
        }
    }
    tree.write(file, original);
}

std::string caseName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    // GoogleTest allows only letters, digits and underscores in these names, so "a/b.anims"
    // becomes "a_b_anims". The cast is needed because isalnum is undefined for negative char
    // values.
    for (const char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The directory is walked when the cases are set up, before any test runs, so a data file added to
// the tree gets its case without a change here.
INSTANTIATE_TEST_SUITE_P(BundledFiles, OneMistake, ::testing::ValuesIn(dataFiles()), caseName);

}  // namespace
