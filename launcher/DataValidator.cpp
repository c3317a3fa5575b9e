#include "launcher/DataValidator.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "engine/core/DataPlace.h"
#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/data/DataKeys.h"
#include "engine/data/FileLoaderBase.h"
#include "engine/data/INIReader.h"
#include "engine/data/LoadedFiles.h"
#include "engine/objects/MenuButton.h"
#include "launcher/DataCheckConsequences.h"
#include "launcher/DataCheckFiles.h"
#include "launcher/DataCheckLoaded.h"
#include "launcher/DataCheckMessages.h"
#include "launcher/TGLAUNCHER_MainLoop.h"

namespace fs = std::filesystem;

namespace {

std::string resourcePath(const std::string& readerName) { return dataFilePath(readerName); }

// The text after "<prefix><origin>: ", which is what a data author needs.
std::string messageOf(const std::string& line) {
    const size_t colon = line.find(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

// What goes wrong with a whole file or section after one of its values was
// found wrong is that value's consequence; a missing section is told once,
// not again for every key read in it.
bool followsEarlier(const std::vector<Told>& told, const DataProblem& problem) {
    const bool sectionMissing = problem.message.rfind("Selected section is empty/not exists", 0) == 0;
    for (const Told& earlier : told) {
        const DataProblem& e = earlier.problem;
        if (e.file != problem.file) continue;
        if (problem.section.empty() && problem.key.empty()) return true;
        if (e.section != problem.section) continue;
        if (problem.key.empty() && !e.key.empty()) return true;
        if (sectionMissing && e.key.empty()) return true;
        if (e.key == problem.key && e.message == problem.message) return true;
    }
    return false;
}

// Messages that come without a place, or with only their file's, that the
// data says where they belong: the window icon's, and a section the file
// lists by name (as an act its scenes) but does not have.
void placeByContent(const IniKeyUsage& usage, const std::string& message, DataPlace& where) {
    if (message.rfind("Couldn't load the window icon ", 0) == 0) {
        where = DataPlace{"config/main.config", "BaseConfig", "Window Icon"};
        return;
    }
    const bool namesSection = message.rfind("section not found: ", 0) == 0 ||
                              message.rfind("scene listed in orderOfScenes not found: ", 0) == 0;
    if (!namesSection || !where.key.empty() || where.section.empty()) return;
    const auto file = usage.files.find(where.file);
    if (file == usage.files.end() || file->second.source.findHeader(where.section)) return;
    for (const auto& [section, keys] : file->second.document) {
        for (const auto& [key, value] : keys) {
            std::vector<std::string> pieces;
            INIReader::splitString(value, pieces, ',');
            for (const std::string& piece : pieces) {
                if (piece != where.section) continue;
                where.section = section;
                where.key = key;
                return;
            }
        }
    }
}

// The acts that act-change buttons name load on top of the starting act,
// each once, with problems told against the button's "eventData".
void checkNamedActs(TGLAUNCHER_MainLoop& loop) {
    std::set<std::string> done;
    if (MainConfig* config = MainConfig::getInstance()) done.insert(config->getStartingAct());
    // Loading an act may read further buttons, so the list may grow.
    for (size_t i = 0; i < MenuButton::namedActs().size(); ++i) {
        const MenuButton::NamedAct named = MenuButton::namedActs()[i];
        if (!done.insert(named.actName).second) continue;
        const DataPlaceScope here(named.place);
        loop.loadAct(named.actName);
    }
}

// Characters from the start of `text` to `offset` (UTF-8 sequences count
// one).
int charactersBefore(const std::string& text, size_t from, size_t offset) {
    int count = 0;
    for (size_t i = from; i < offset && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

bool isNameCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' ||
           c == '/' || c == '-' || static_cast<unsigned char>(c) >= 0x80;
}

// The offset of the n-th occurrence (from 0) of `piece` in `value` that
// stands alone (not inside a longer name or number), or npos.
size_t findPiece(const std::string& value, const std::string& piece, int n) {
    if (piece.empty()) return std::string::npos;
    size_t from = 0;
    for (size_t at = value.find(piece); at != std::string::npos; at = value.find(piece, from)) {
        from = at + 1;
        const bool startsAlone = at == 0 || !isNameCharacter(value[at - 1]);
        const bool endsAlone = at + piece.size() >= value.size() || !isNameCharacter(value[at + piece.size()]);
        if (startsAlone && endsAlone && n-- == 0) return at;
    }
    return std::string::npos;
}

// Gives the problem its line and column from the file's source map: the
// quoted piece where it stands in the value, else the key, else the
// section's header, else the file's first line. False when the problem
// stands where a key went astray (a consequence of that line's problem).
bool place(Told& told, const IniKeyUsage::File* file, int occurrence) {
    DataProblem& p = told.problem;
    if (!file) return true;
    const IniSourceMap& map = file->source;
    if (!p.key.empty()) {
        if (const IniSourceMap::Key* key = map.findKey(p.section, p.key)) {
            if (key->misplaced) return false;
            p.line = static_cast<int>(key->at.line);
            p.column = static_cast<int>(key->at.column);
            const std::string& value = file->document.at(p.section).at(p.key);
            size_t at = told.valueOffset < value.size() ? told.valueOffset : findPiece(value, told.quoted, occurrence);
            // A path the engine made from the value: the value wrote it
            // without the folder.
            if (at == std::string::npos && told.quoted.rfind("resources/", 0) == 0)
                at = findPiece(value, told.quoted.substr(10), occurrence);
            if (at != std::string::npos && !key->values.empty()) {
                told.located = true;
                size_t lineStart = 0;
                size_t index = 0;
                for (size_t i = 0; i < at; ++i)
                    if (value[i] == '\n') {
                        ++index;
                        lineStart = i + 1;
                    }
                if (index < key->values.size()) {
                    p.line = static_cast<int>(key->values[index].line);
                    p.column = static_cast<int>(key->values[index].column) + charactersBefore(value, lineStart, at);
                }
            }
            return true;
        }
    }
    if (!p.section.empty()) {
        if (const IniSourceMap::Position* header = map.findHeader(p.section)) {
            p.line = static_cast<int>(header->line);
            p.column = static_cast<int>(header->column);
            return true;
        }
    }
    if (map.lineCount > 0) p.line = 1;
    return true;
}

// The parser's own lines: every line it could not take, at its place.
void addParserProblems(const IniKeyUsage& usage, std::vector<DataProblem>& problems) {
    for (const auto& [name, file] : usage.files) {
        for (const IniSourceMap::LineProblem& line : file.source.problems) {
            DataProblem p;
            p.file = resourcePath(name);
            p.line = static_cast<int>(line.at.line);
            p.column = static_cast<int>(line.at.column);
            p.severity = line.severity == IniSourceMap::Severity::Warning ? ProblemSeverity::Warning : ProblemSeverity::Error;
            p.section = line.section;
            p.key = line.key;
            p.message = line.message;
            problems.push_back(std::move(p));
        }
    }
}

// Sections and keys present in a file that the engine never asked for: it
// ignores them, which is never what their author meant.
void reportUnreadData(const IniKeyUsage& usage, std::vector<Told>& told) {
    for (const auto& [name, file] : usage.files) {
        const std::string path = resourcePath(name);
        for (const std::string& section : file.sections) {
            if (!file.sectionsUsed.count(section)) {
                Told t{{path, 0, 0, ProblemSeverity::Warning, section, "", "section is never read; it is ignored"}, name, ""};
                told.push_back(std::move(t));
                continue;
            }
            const auto keys = file.keys.find(section);
            if (keys == file.keys.end()) continue;
            for (const std::string& key : keys->second) {
                if (key.empty() || file.keysUsed.count({section, key})) continue;
                const IniSourceMap::Key* at = file.source.findKey(section, key);
                if (at && at->misplaced) continue;
                const std::string meant = keyProbablyMeant(file.kind, section, key);
                const std::string message =
                    isDataKey(file.kind, section, key)
                        ? "key does not apply here (the engine does not read it with the other keys of this section); "
                          "it is ignored"
                    : meant.empty() ? "unknown key; it is ignored"
                                    : "unknown key, probably meant to be " + meant + "; it is ignored";
                Told t{{path, 0, 0, ProblemSeverity::Warning, section, key, message}, name, ""};
                told.push_back(std::move(t));
            }
        }
    }
}

// The last field of a message, where it quotes what the data wrote.
std::string quotedPiece(const std::string& message) {
    const size_t colon = message.rfind(": ");
    if (colon == std::string::npos) return {};
    std::string piece = message.substr(colon + 2);
    if (const size_t cut = piece.find("; "); cut != std::string::npos) piece.resize(cut);
    while (!piece.empty() && (piece.back() == '.' || piece.back() == '!')) piece.pop_back();
    if (piece.size() >= 2 && piece.front() == '\'' && piece.back() == '\'') piece = piece.substr(1, piece.size() - 2);
    return piece;
}

// The name in a message that says an object is not there, or empty.
std::string missingObjectName(const std::string& message) {
    for (const char* prefix : {"Couldn't find object named: "})
        if (message.rfind(prefix, 0) == 0) return message.substr(std::string(prefix).size());
    if (message.rfind("No object for tile number ", 0) == 0) {
        const size_t open = message.find(" (");
        const size_t close = message.find(')', open);
        if (open != std::string::npos && close != std::string::npos) return message.substr(open + 2, close - open - 2);
    }
    return {};
}

// The names an object section would have defined: its own, or for
// "MakeTiles" every sprite it lists.
void addRefusedNames(const IniKeyUsage& usage, const std::string& section, std::set<std::string>& names) {
    names.insert(section);
    if (section.find("command:") == std::string::npos) return;
    for (const auto& [name, file] : usage.files) {
        if (file.kind != "objects") continue;
        const std::string& sprites = file.document.at(section).at("sprites");
        std::vector<std::string> list;
        INIReader::splitString(sprites, list, ',');
        names.insert(list.begin(), list.end());
    }
}

// A section the engine asked for that the file lacks, and the section
// written instead whose keys are the ones asked for there: most likely the
// same section under a mistaken name.
struct RenamedSection {
    std::string wanted;
    std::string written;
    std::vector<std::string> keys;  // of the written one, asked for in the wanted one
};

std::map<std::string, std::vector<RenamedSection>> findRenamedSections(const IniKeyUsage& usage) {
    std::map<std::string, std::vector<RenamedSection>> found;
    for (const auto& [name, file] : usage.files) {
        for (const std::string& wanted : file.sectionsUsed) {
            if (wanted.empty() || file.document.count(wanted)) continue;
            RenamedSection best;
            for (const auto& [written, keys] : file.document) {
                if (written.empty()) continue;
                std::vector<std::string> asked;
                for (const auto& entry : keys) {
                    // Keys gone astray below a header the parser could not
                    // take follow from that header.
                    const IniSourceMap::Key* at = file.source.findKey(written, entry.first);
                    if (at && at->misplaced) continue;
                    // Only keys of that section alone tell it: keys that any
                    // section takes (a map's) do not.
                    const bool ownKey = !isDataKey(file.kind, std::string("\x01"), entry.first);
                    if (ownKey && (file.keysUsed.count({wanted, entry.first}) || isDataKey(file.kind, wanted, entry.first)))
                        asked.push_back(entry.first);
                }
                if (asked.size() > best.keys.size()) best = RenamedSection{wanted, written, asked};
            }
            if (!best.keys.empty()) found[name].push_back(best);
        }
    }
    return found;
}

}  // namespace

DataCheckResult checkDataTree(const std::string& folder) {
    DataCheckResult result;
    result.folder = folder;
    std::error_code ec;
    const fs::path previous = fs::current_path(ec);
    if (!folder.empty()) {
        fs::current_path(folder, ec);
        if (ec) {
            result.problems.push_back({"", 0, 0, ProblemSeverity::Error, "", "", "cannot open the folder " + folder + ": " + ec.message()});
            return result;
        }
    }
    if (!fs::is_directory("resources")) {
        result.problems.push_back({"", 0, 0, ProblemSeverity::Error, "", "",
                                   "no \"resources\" folder in " + (folder.empty() ? std::string(".") : folder)});
        if (!folder.empty()) fs::current_path(previous, ec);
        return result;
    }
    if (!fs::is_regular_file("resources/config/main.config"))
        result.problems.push_back({"resources/config/main.config", 0, 0, ProblemSeverity::Error, "", "",
                                   "file not found; the engine starts with its defaults and no act"});

    // No window and no sound device are needed to load the data.
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Nothing is shown, so the software renderer decodes and measures the
    // pictures as well as any; a GL one would first load and start its
    // driver, which took most of the check's time. Without a texture
    // behind the window's surface the software one needs no GL either.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    // Every problem is in the result; the log would repeat them on the
    // console, also after the engine's shut-down resets SDL's log levels.
    SDL_LogOutputFunction previousOutput = nullptr;
    void* previousData = nullptr;
    SDL_LogGetOutputFunction(&previousOutput, &previousData);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);

    std::vector<Told> told;
    std::vector<Told> loaded;  // what measuring the loaded data found
    std::set<std::string> refusedObjects;
    IniKeyUsage usage;
    // The names a refused "MakeTiles" section would have defined are known
    // from its file, read by then.
    const auto expandRefused = [&] {
        std::set<std::string> names;
        for (const std::string& name : refusedObjects) addRefusedNames(usage, name, names);
        refusedObjects.swap(names);
    };
    // Once loading has found problems, what drawing then finds wrong with a
    // whole definition follows from them.
    size_t loadingProblems = 0;
    bool drawing = false;
    setLogObserver([&](int level, const std::string& line) {
        const std::string message = messageOf(line);
        // The one trace a data author needs: an object defined again.
        const bool definedAgain = message.rfind("Object already loaded, this one will be skipped: ", 0) == 0;
        if (level != LOG_ERROR && level != LOG_WARNING && !definedAgain) return;
        if (isParserMessage(message)) return;  // told by the parser's own lines
        // The more recent of the two: the innermost scope of the work in
        // progress, or the key a reader looked at last.
        uint64_t scopeStamp = 0;
        uint64_t readStamp = 0;
        const DataPlace* current = currentDataPlace(&scopeStamp);
        const DataPlace& read = INIReader::lastReadPlace(&readStamp);
        DataPlace where = current && scopeStamp > readStamp ? *current : read;
        if (drawing && loadingProblems > 0 && where.key.empty()) return;
        placeByContent(usage, message, where);
        const MessageRule* rule = ruleForMessage(message, where.key);
        if (rule && rule->ignored) return;
        Told t;
        t.problem.file = resourcePath(where.file);
        t.problem.section = where.section;
        t.problem.key = definedAgain ? std::string() : where.key;
        t.readerName = where.file;
        t.quoted = quotedPiece(message);
        t.problem.severity = rule ? rule->severity : level == LOG_WARNING ? ProblemSeverity::Warning : ProblemSeverity::Error;
        t.rule = rule;
        if (message.rfind("Object not loaded: ", 0) == 0) {
            refusedObjects.insert(message.substr(19));
            expandRefused();
        }
        if (rule && (rule->followUp || rule->sectionFollowUp)) {
            for (const Told& earlier : told)
                if (earlier.problem.file == t.problem.file &&
                    (rule->followUp || earlier.problem.section == t.problem.section))
                    return;
        }
        // A name whose definition was refused (and told) is not there:
        // that is the refusal's consequence.
        if (const std::string missing = missingObjectName(message); !missing.empty() && refusedObjects.count(missing)) return;
        const std::string explained = explainFileMessage(message, rule ? rule->consequence : nullptr);
        t.problem.message = explained.empty() ? withConsequence(message, rule) : explained;
        t.quoted = quotedPiece(t.problem.message);
        if (followsEarlier(told, t.problem)) return;
        told.push_back(std::move(t));
    });
    MenuButton::namedActs().clear();
    INIReader::setKeyUsage(&usage);
    FileLoaderBase::setListsGoOnAfterFailure(true);
    // Without a window to wait for, the start-up leaves a worker no time to
    // decode ahead: the pictures are decoded as they are loaded.
    const bool prefetching = MainLoop::picturePrefetch();
    MainLoop::setPicturePrefetch(false);
    {
        TGLAUNCHER_MainLoop loop;
        if (MainConfig* config = MainConfig::getInstance(); config && config->getStartingAct().empty() &&
                                                           fs::is_regular_file("resources/config/main.config")) {
            Told t{{"resources/config/main.config", 0, 0, ProblemSeverity::Error, "Startup", "Starting Act",
                    "no starting act is named; the window stays empty"},
                   "config/main.config", ""};
            told.push_back(std::move(t));
        }
        checkNamedActs(loop);
        loadingProblems = told.size();
        drawing = true;
        // One frame: the start-up language message is routed and every scene
        // is drawn once.
        loop.drawFrame();
        loop.updateLogic(16);
        checkLoadedData(usage, loaded);
    }
    MainLoop::setPicturePrefetch(prefetching);
    setLogObserver(nullptr);
    INIReader::setKeyUsage(nullptr);
    FileLoaderBase::setListsGoOnAfterFailure(false);
    SDL_LogSetOutputFunction(previousOutput, previousData);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);

    std::vector<Told> checked;
    std::set<std::string> misnamedFiles =
        checkNamedFiles(usage, [&](const std::string& readerName, const std::string& section, const std::string& key,
                                   const std::string& message, const std::string& quoted) {
            checked.push_back({{resourcePath(readerName), 0, 0, ProblemSeverity::Error, section, key, message}, readerName, quoted});
        });
    std::map<std::string, std::string> trueKinds;
    checkFileKinds(usage, checked, misnamedFiles, trueKinds);
    reportUnreadData(usage, told);
    told.insert(told.begin(), checked.begin(), checked.end());
    told.insert(told.end(), loaded.begin(), loaded.end());

    std::vector<DataProblem>& problems = result.problems;
    addParserProblems(usage, problems);
    // A section written under a mistaken name is one mistake, told at its
    // header: what the engine then missed in the wanted section, and what it
    // found wrong reading the written one as something else, follow from it.
    const auto renamed = findRenamedSections(usage);
    std::set<std::pair<std::string, std::string>> renameTold;
    const auto renameMessage = [](const RenamedSection& r) {
        std::string keys;
        for (const std::string& key : r.keys) keys += (keys.empty() ? "" : ", ") + key;
        return "the engine reads [" + r.wanted + "] and finds no such section, but the keys written here (" + keys +
               ") belong there; they are ignored (is this header meant to be [" + r.wanted + "]?)";
    };
    for (auto it = told.begin(); it != told.end();) {
        const auto file = renamed.find(it->readerName);
        bool drop = false;
        if (file != renamed.end()) {
            for (const RenamedSection& r : file->second) {
                // Without its section the file's other settings (its
                // object files) are not read either.
                if (it->problem.section != r.wanted) drop = true;
                if (it->problem.section != r.wanted) continue;
                if (it->problem.message.rfind("section not found: ", 0) == 0 &&
                    renameTold.insert({it->readerName, r.wanted}).second) {
                    it->problem.section = r.written;
                    it->problem.key.clear();
                    it->problem.message = renameMessage(r);
                } else {
                    drop = true;
                }
            }
        }
        it = drop ? told.erase(it) : it + 1;
    }
    // A section the engine looks for only when it is there is missed quietly.
    for (const auto& [name, sections] : renamed)
        for (const RenamedSection& r : sections)
            if (renameTold.insert({name, r.wanted}).second)
                told.push_back({{resourcePath(name), 0, 0, ProblemSeverity::Error, r.written, "", renameMessage(r)}, name, ""});
    dropConsequences(usage, told, problems, misnamedFiles, trueKinds);
    // Lines the parser could not take are told once: what the engine then
    // found wrong at the same line follows from them.
    std::set<std::pair<std::string, int>> parserLines;
    std::set<std::pair<std::string, std::string>> repeatedSections;  // read twice, as the parser told
    for (const DataProblem& p : problems) {
        parserLines.insert({p.file, p.line});
        if (p.message.find("is written again") != std::string::npos) repeatedSections.insert({p.file, p.section});
    }
    // Keys the engine never read in a section it refused are that
    // refusal's consequence.
    std::set<std::pair<std::string, std::string>> sectionsWithErrors;
    for (const Told& t : told)
        if (t.problem.severity == ProblemSeverity::Error) sectionsWithErrors.insert({t.problem.file, t.problem.section});
    // Files with errors: a section nothing reads there is most often one
    // that a mistaken name failed to reach.
    std::set<std::string> filesWithErrors;
    for (const Told& t : told)
        if (t.problem.severity == ProblemSeverity::Error) filesWithErrors.insert(t.problem.file);
    for (const DataProblem& p : problems)
        if (p.severity == ProblemSeverity::Error) filesWithErrors.insert(p.file);
    struct AtKey {
        size_t index;
        std::vector<int> pieces;  // columns of the pieces told there; empty: the key as a whole
        bool generic;
    };
    std::map<std::tuple<std::string, std::string, std::string>, AtKey> atKeys;
    std::map<std::string, int> seen;  // the same message at the same key: its n-th piece
    for (Told& t : told) {
        if (t.problem.key.empty() && t.problem.message.rfind("section is never read", 0) == 0 &&
            filesWithErrors.count(t.problem.file))
            continue;
        if ((t.problem.message.rfind("unknown key", 0) == 0 || t.problem.message.rfind("key does not apply", 0) == 0) &&
            sectionsWithErrors.count({t.problem.file, t.problem.section}))
            continue;
        if (t.problem.key.empty() && repeatedSections.count({t.problem.file, t.problem.section})) continue;
        const auto file = usage.files.find(t.readerName);
        if (file != usage.files.end()) toldAtMisspelling(t, file->second);
        const std::string occurrenceKey =
            t.problem.file + "\n" + t.problem.section + "\n" + t.problem.key + "\n" + t.problem.message;
        const int occurrence = seen[occurrenceKey]++;
        if (!place(t, file == usage.files.end() ? nullptr : &file->second, occurrence)) continue;
        if (t.problem.line > 0 && parserLines.count({t.problem.file, t.problem.line})) continue;
        // One line per place: the first message found at a key says what is
        // wrong, and what follows from it there would only repeat it; only
        // another piece of a list value is another mistake.
        const bool generic = t.rule && t.rule->generic;
        const auto [entry, added] =
            atKeys.try_emplace({t.problem.file, t.problem.section, t.problem.key}, AtKey{problems.size(), {}, generic});
        if (!added) {
            AtKey& at = entry->second;
            if (at.generic && !generic && at.pieces.size() <= 1) {
                DataProblem& earlier = problems[at.index];
                earlier.message = t.problem.message;
                earlier.severity = t.problem.severity;
                at.generic = false;
                continue;
            }
            const bool newPiece = t.located && !at.pieces.empty() &&
                                  std::find(at.pieces.begin(), at.pieces.end(), t.problem.column) == at.pieces.end();
            if (!newPiece) continue;
            at.pieces.push_back(t.problem.column);
        } else if (t.located) {
            entry->second.pieces.push_back(t.problem.column);
        }
        problems.push_back(std::move(t.problem));
    }
    std::stable_sort(problems.begin(), problems.end(), [](const DataProblem& a, const DataProblem& b) {
        if (a.file != b.file) return a.file < b.file;
        if (a.line != b.line) return a.line < b.line;
        return a.column < b.column;
    });
    for (const auto& [name, file] : usage.files) {
        if (file.parsed) result.filesChecked.push_back(resourcePath(name));
        for (const auto& [section, key] : file.undeclaredReads)
            result.undeclaredReads.push_back(file.kind + " [" + section + "] " + key);
    }
    if (!folder.empty()) fs::current_path(previous, ec);
    return result;
}

int reportDataCheck(const DataCheckResult& result, std::ostream& out) {
    for (const DataProblem& p : result.problems) out << describeProblem(p, result.folder) << "\n";
    out << problemSummary(result.problems, result.filesChecked.size()) << "\n";
    return result.problems.empty() ? 0 : 1;
}

int reportDataCheckJson(const DataCheckResult& result, std::ostream& out) {
    size_t warnings = 0;
    out << "{\"problems\":[";
    for (size_t i = 0; i < result.problems.size(); ++i) {
        const DataProblem& p = result.problems[i];
        if (p.severity == ProblemSeverity::Warning) ++warnings;
        out << (i == 0 ? "\n" : ",\n") << problemAsJson(p, result.folder);
    }
    out << "\n],\"errors\":" << result.problems.size() - warnings << ",\"warnings\":" << warnings
        << ",\"files\":" << result.filesChecked.size() << "}\n";
    return result.problems.empty() ? 0 : 1;
}
