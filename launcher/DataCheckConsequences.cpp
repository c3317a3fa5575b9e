#include "launcher/DataCheckConsequences.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "engine/data/DataKeys.h"

namespace {

// The registries whose names the data refers to.
enum class Registry { None, Sprite, Hitbox, Animation, Font, Sound, Object };

struct Reference {
    Registry registry = Registry::None;
    std::vector<std::string> names;
};

// Letters added, dropped or changed, and neighbours swapped, between two
// names (each counts one).
size_t nameDistance(const std::string& a, const std::string& b) {
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

// At most two such changes apart, for names of four letters or more.
bool nearlyEqual(const std::string& a, const std::string& b) {
    if (a == b || a.size() < 4 || b.size() < 4) return false;
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > 2) return false;
    return nameDistance(a, b) <= 2;
}

// Of `names`, the one nearest to `written` within two changes; empty when
// there is none, or two are as near.
template <typename Names>
std::string nearestName(const std::string& written, const Names& names) {
    std::string best;
    size_t bestDistance = 3;
    bool tie = false;
    for (const std::string& name : names) {
        if (!nearlyEqual(written, name)) continue;
        const size_t distance = nameDistance(written, name);
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance && name != best) {
            tie = true;
        }
    }
    return tie ? std::string() : best;
}

std::string trimmed(std::string text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The name a "not found" message quotes: up to its consequence, without
// quotes or a closing full stop.
std::string quotedName(const std::string& rest) {
    std::string name = rest.substr(0, rest.find("; "));
    while (!name.empty() && (name.back() == '.' || name.back() == '\'' || name.back() == ' ')) name.pop_back();
    if (!name.empty() && name.front() == '\'') name.erase(0, 1);
    return name;
}

// A message that names a sprite, an animation, ... it did not find.
Reference namedInMessage(const std::string& message) {
    struct Pattern {
        const char* prefix;
        Registry registry;
    };
    static const Pattern patterns[] = {
        {"Sprite not found: ", Registry::Sprite},
        {"Sprite can't be found: ", Registry::Sprite},
        {"Tile skipped, its sprite is not loaded: ", Registry::Sprite},
        {"Couldn't load animation named: ", Registry::Animation},
        {"AnimSprite not found: ", Registry::Animation},
        {"Invalid animation name: ", Registry::Animation},
        {"Couldn't find object named: ", Registry::Object},
        {"This object should have been here: ", Registry::Object},
        {"No Hitbox found with name: ", Registry::Hitbox},
        {"Font not found: ", Registry::Font},
        {"Sound not defined: ", Registry::Sound},
        {"Sound not found: ", Registry::Sound},
    };
    for (const Pattern& pattern : patterns) {
        const std::string prefix = pattern.prefix;
        if (message.rfind(prefix, 0) == 0) return {pattern.registry, {quotedName(message.substr(prefix.size()))}};
    }
    if (message.rfind("No object for tile number ", 0) == 0) {
        const size_t open = message.find(" (");
        const size_t close = message.find(')', open);
        if (open != std::string::npos && close != std::string::npos)
            return {Registry::Object, {message.substr(open + 2, close - open - 2)}};
    }
    if (message.rfind("Couldn't find ", 0) == 0) {
        const size_t font = message.find(" font for object");
        if (font != std::string::npos) return {Registry::Font, {message.substr(14, font - 14)}};
    }
    return {};
}

// The registry a key names things of, in a file of that kind.
Registry registryOfKey(const std::string& kind, const std::string& key) {
    if (key == "sprite") return Registry::Sprite;
    if (key == "sprites") return kind == "animations" || kind == "objects" ? Registry::Sprite : Registry::None;
    if (key == "hitbox") return Registry::Hitbox;
    if (key == "animations" || key == "defaultAnim" || key == "clickAnim" || key == "setAnimationToPlay")
        return Registry::Animation;
    if (key == "objectName" || key == "labelObject" || key == "centerObject" || key == "cornerObjects" ||
        key == "straightObjects" || key == "tileSprites")
        return Registry::Object;
    if (key == "clickSound") return Registry::Sound;
    if (key == "fontName") return Registry::Font;
    return Registry::None;
}

// The names the value of a naming key gives (for "tileSprites", the name
// after each number).
std::vector<std::string> namesIn(const std::string& key, const std::string& value) {
    std::vector<std::string> pieces;
    INIReader::splitString(value, pieces, ',');
    std::vector<std::string> names;
    for (std::string& piece : pieces) {
        piece = trimmed(piece);
        if (key == "tileSprites") piece = trimmed(piece.substr(piece.find(' ') == std::string::npos ? 0 : piece.find(' ')));
        if (!piece.empty()) names.push_back(piece);
    }
    return names;
}

// What the problem refers to: the name its message quotes, else the names
// its key gives (a problem an object or a placement has at the key naming
// what went wrong, as "Current Sprite is NULL" at "defaultAnim").
Reference referenceOf(const Told& t, const IniKeyUsage& usage) {
    Reference byMessage = namedInMessage(t.problem.message);
    if (byMessage.registry != Registry::None) return byMessage;
    const auto file = usage.files.find(t.readerName);
    if (file == usage.files.end() || t.problem.key.empty()) return {};
    const Registry registry = registryOfKey(file->second.kind, t.problem.key);
    if (registry == Registry::None) return {};
    const std::string& value = file->second.document.at(t.problem.section).at(t.problem.key);
    if (!t.quoted.empty() && value.find(t.quoted) != std::string::npos) return {registry, {t.quoted}};
    return {registry, namesIn(t.problem.key, value)};
}

// The file lists whose failure leaves names of these registries undefined.
std::vector<Registry> registriesOfFileKey(const std::string& kind, const std::string& section, const std::string& key) {
    using R = Registry;
    const std::vector<Registry> all = {R::Sprite, R::Hitbox, R::Animation, R::Font, R::Sound, R::Object};
    if (key == "spriteFiles") return kind == "objects" ? std::vector<Registry>{R::Sprite, R::Hitbox} : all;
    if (key == "hitboxFiles") return {R::Hitbox};
    if (key == "animationFiles") return {R::Animation, R::Sprite, R::Hitbox};
    if (key == "soundFiles") return {R::Sound};
    if (key == "fontFiles" || key == "System Font") return {R::Font};
    if (key == "objectFiles" || key == "Starting Act") return all;
    if (key == "filename" && kind == "animations" && section == "SpriteSource") return {R::Sprite, R::Hitbox};
    if (key == "filename" && kind == "act") return all;
    return {};
}

struct Definition {
    std::string path;
    std::string section;
};

// Where each name is defined in the files the check read.
class Definitions {
public:
    Definitions(const IniKeyUsage& usage, const std::map<std::string, std::string>& kinds) {
        for (const auto& [name, file] : usage.files) {
            const std::string path = dataFilePath(name);
            const auto trueKind = kinds.find(name);
            const std::string& kind = trueKind == kinds.end() ? file.kind : trueKind->second;
            for (const std::string& section : file.sections) add(file, kind, path, section);
            for (const IniSourceMap::LineProblem& line : file.source.problems)
                if (!line.header.empty()) addLost(file, kind, path, line);
        }
    }
    // Names of the registry that differ from `name` in at most two letters
    // and are defined where something went wrong: a misspelt definition
    // makes its users' name undefined.
    bool nearBrokenName(Registry registry, const std::string& name,
                        const std::function<bool(const Definition&)>& broken) const {
        for (const auto& [key, where] : names_) {
            if (key.first != registry || !nearlyEqual(key.second, name)) continue;
            for (const Definition& d : where)
                if (broken(d)) return true;
        }
        return false;
    }
    // The name of the registry nearest to `name`, a letter or two from it;
    // empty when none (or two are as near).
    std::string nearName(Registry registry, const std::string& name) const {
        std::vector<std::string> ofRegistry;
        for (const auto& [key, where] : names_)
            if (key.first == registry) ofRegistry.push_back(key.second);
        return nearestName(name, ofRegistry);
    }
    const std::vector<Definition>* find(Registry registry, const std::string& name) const {
        const auto found = names_.find({registry, name});
        if (found != names_.end()) return &found->second;
        for (const auto& [base, where] : sliceBases_) {
            if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0) continue;
            if (name.find_first_not_of("0123456789", base.size()) == std::string::npos) return &where;
        }
        return nullptr;
    }
    // Sections that define something (and so are not a file's settings).
    bool isDefinition(const std::string& path, const std::string& section) const {
        return definitionSections_.count({path, section}) > 0;
    }

private:
    // A header the parser could not take still defines its name; its keys
    // went to the section above it, from the header's line to the next one.
    void addLost(const IniKeyUsage::File& file, const std::string& kind, const std::string& path,
                 const IniSourceMap::LineProblem& header) {
        uint32_t next = UINT32_MAX;
        for (const auto& [name, places] : file.source.headers)
            for (const IniSourceMap::Position& at : places)
                if (at.line > header.at.line && at.line < next) next = at.line;
        IniSection keys;
        for (const auto& [where, key] : file.source.keys)
            if (key.misplaced && key.at.line > header.at.line && key.at.line < next)
                keys.emplace(where.second, file.document.at(where.first).at(where.second));
        add(file, kind, path, header.header, &keys);
    }

    void add(const IniKeyUsage::File& file, const std::string& kind, const std::string& path, const std::string& section,
             const IniSection* lostKeys = nullptr) {
        const std::string own = section.substr(0, section.find('@'));
        const Definition where{path, section};
        const auto define = [&](Registry registry, const std::string& name) {
            names_[{registry, name}].push_back(where);
            definitionSections_.insert({path, section});
        };
        const bool command = section.rfind("command:", 0) == 0;
        if (kind == "sprites" && section != "TextureMapData") {
            if (!command) define(Registry::Sprite, own);
            if (section.rfind("command:Slice ", 0) == 0) {
                sliceBases_.push_back({trimmed(section.substr(14)), {where}});
                definitionSections_.insert({path, section});
            }
        } else if (kind == "hitboxes") {
            define(Registry::Hitbox, own);
        } else if (kind == "animations" && section != "SpriteSource") {
            define(Registry::Animation, own);
        } else if (kind == "fonts") {
            define(Registry::Font, own);
        } else if (kind == "sounds") {
            define(Registry::Sound, own);
        } else if (kind == "objects" && section != "Config") {
            if (!command) define(Registry::Object, own);
            if (section.rfind("command:MakeTiles", 0) == 0)
                for (const std::string& tile :
                     namesIn("sprites", lostKeys ? lostKeys->at("sprites") : file.document.at(section).at("sprites")))
                    define(Registry::Object, tile);
        }
    }

    std::map<std::pair<Registry, std::string>, std::vector<Definition>> names_;
    std::vector<std::pair<std::string, std::vector<Definition>>> sliceBases_;
    std::set<std::pair<std::string, std::string>> definitionSections_;
};

// A name that nothing defines, a letter or two from one that is defined:
// the message names the one probably meant.
void nameTheNameProbablyMeant(Told& t, const Definitions& definitions, const IniKeyUsage& usage) {
    const Reference reference = referenceOf(t, usage);
    if (reference.registry == Registry::None || reference.names.size() != 1) return;
    const std::string& name = reference.names.front();
    if (definitions.find(reference.registry, name)) return;
    const std::string meant = definitions.nearName(reference.registry, name);
    if (meant.empty()) return;
    std::string& message = t.problem.message;
    const size_t consequence = message.find("; ");
    message.insert(consequence == std::string::npos ? message.size() : consequence, ", probably meant to be " + meant);
}

bool isRepeatedDefinition(const std::string& message) {
    return message.find(" already loaded") != std::string::npos;
}

}  // namespace

std::string dataFilePath(const std::string& readerName) {
    if (readerName.empty()) return {};
    return std::filesystem::path(INIReader::resolvePath(readerName)).lexically_normal().generic_string();
}

void dropConsequences(const IniKeyUsage& usage, std::vector<Told>& told, std::vector<DataProblem>& parserProblems,
                      const std::set<std::string>& misnamedFiles, const std::map<std::string, std::string>& kinds) {
    const Definitions definitions(usage, kinds);
    std::map<std::string, std::string> kindOfPath;
    for (const auto& [name, file] : usage.files) {
        const auto trueKind = kinds.find(name);
        kindOfPath[dataFilePath(name)] = trueKind == kinds.end() ? file.kind : trueKind->second;
    }
    // Where errors are: definitions that went wrong, files whose own
    // settings did (all their definitions with them), and file lists that
    // failed (in each file, and anywhere).
    std::set<std::pair<std::string, std::string>> brokenSections;
    std::set<std::string> brokenFiles(misnamedFiles.begin(), misnamedFiles.end());
    std::set<std::string> filesWithErrors;
    std::set<std::pair<std::string, Registry>> failedListsIn;
    std::set<Registry> failedLists;
    std::set<std::tuple<std::string, std::string, std::string>> keysWithErrors;  // file, key, message
    std::set<std::pair<std::string, std::string>> repeatedSections;
    size_t errors = 0;
    const auto noteError = [&](const DataProblem& p) {
        if (p.severity != ProblemSeverity::Error) return;
        ++errors;
        brokenSections.insert({p.file, p.section});
        filesWithErrors.insert(p.file);
        keysWithErrors.insert({p.file, p.key, p.message});
        if (!definitions.isDefinition(p.file, p.section) || p.message.rfind("the engine reads [", 0) == 0)
            brokenFiles.insert(p.file);
        for (Registry registry : registriesOfFileKey(kindOfPath[p.file], p.section, p.key)) {
            failedLists.insert(registry);
            failedListsIn.insert({p.file, registry});
        }
    };
    for (const Told& t : told) noteError(t.problem);
    for (const DataProblem& p : parserProblems) {
        noteError(p);
        if (p.message.find("is written again") != std::string::npos) repeatedSections.insert({p.file, p.section});
    }
    std::set<std::pair<std::string, std::string>> brokenHeaders;
    for (const auto& [name, file] : usage.files)
        for (const IniSourceMap::LineProblem& line : file.source.problems)
            if (!line.header.empty()) brokenHeaders.insert({dataFilePath(name), line.header});
    brokenSections.insert(brokenHeaders.begin(), brokenHeaders.end());
    // "section not found: X" (or a scene of that name) where the file has a
    // header of X that the parser could not take.
    const auto sectionLostToHeader = [&](const DataProblem& p) {
        for (const char* prefix : {"section not found: ", "scene listed in orderOfScenes not found: "}) {
            const std::string start = prefix;
            if (p.message.rfind(start, 0) != 0) continue;
            std::string name = p.message.substr(start.size());
            name = quotedName(name.substr(0, name.find(", file: ")));
            if (brokenHeaders.count({p.file, name})) return true;
        }
        return false;
    };

    // What names a broken definition is broken too (an object whose
    // animation's sprite went wrong), up to a fixed point.
    const auto brokenDefinition = [&](const Definition& d) {
        return brokenFiles.count(d.path) > 0 || brokenSections.count({d.path, d.section}) > 0;
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, file] : usage.files) {
            const std::string path = dataFilePath(name);
            const std::string& kind = kindOfPath[path];
            for (const auto& [section, keys] : file.document) {
                if (brokenSections.count({path, section})) continue;
                bool broken = false;
                for (const auto& [key, value] : keys) {
                    const Registry registry = registryOfKey(kind, key);
                    if (registry == Registry::None) continue;
                    for (const std::string& named : namesIn(key, value))
                        if (const std::vector<Definition>* where = definitions.find(registry, named))
                            for (const Definition& d : *where)
                                broken = broken || ((d.path != path || d.section != section) && brokenDefinition(d));
                }
                if (broken) grew = brokenSections.insert({path, section}).second || grew;
            }
        }
    }
    // A name whose definition went wrong, or that a failed file list could
    // have defined, is not a mistake of its own where it is used.
    const auto followsFromDefinition = [&](const Reference& reference, const std::string& usedIn) {
        if (reference.registry == Registry::None || reference.names.empty()) return false;
        if (failedListsIn.count({usedIn, reference.registry})) return true;
        for (const std::string& name : reference.names) {
            const std::vector<Definition>* where = definitions.find(reference.registry, name);
            bool broken = false;
            if (!where) {
                broken = failedLists.count(reference.registry) > 0 ||
                         definitions.nearBrokenName(reference.registry, name, brokenDefinition);
            } else {
                for (const Definition& d : *where) broken = broken || brokenDefinition(d);
            }
            if (!broken) return false;
        }
        return true;
    };
    // "Something wrong, loading interrupted. File: X": X told its own.
    const auto interruptedByOwnProblem = [&](const std::string& message) {
        const std::string prefix = "Something wrong, loading interrupted. File: ";
        if (message.rfind(prefix, 0) != 0) return false;
        const std::string path = dataFilePath(quotedName(message.substr(prefix.size())));
        return filesWithErrors.count(path) > 0 || misnamedFiles.count(path) > 0;
    };
    const auto followsFromOtherAtKey = [&](const DataProblem& p, const char* key) {
        for (const auto& [file, atKey, message] : keysWithErrors)
            if (file == p.file && atKey == key && message != p.message) return true;
        return false;
    };
    // A file read as its own kind first and later named where another kind
    // is read: what that reading found (keys and sections its own kind
    // never reads) follows from the key that named it, which is told.
    std::map<std::string, std::string> alsoReadAsAnother;
    for (const auto& [name, trueKind] : kinds) alsoReadAsAnother[dataFilePath(name)] = trueKind;
    const auto fromTheOtherReading = [&](const DataProblem& p) {
        const auto found = alsoReadAsAnother.find(p.file);
        if (found == alsoReadAsAnother.end() || p.section.empty()) return false;
        if (!p.key.empty()) return !isDataKey(found->second, p.section, p.key);
        for (const DataKeySpec& spec : dataKeys())
            if (found->second == spec.kind && p.section == spec.section) return false;
        return true;
    };
    std::vector<Told> kept;
    for (Told& t : told) {
        const DataProblem& p = t.problem;
        const bool error = p.severity == ProblemSeverity::Error;
        if (misnamedFiles.count(p.file) || fromTheOtherReading(p)) continue;
        if (t.measured && (brokenSections.count({p.file, p.section}) ||
                           brokenSections.count({dataFilePath(t.measuredAgainst.file), t.measuredAgainst.section})))
            continue;
        // A section written twice is read twice; the parser told it.
        if (isRepeatedDefinition(p.message) && repeatedSections.count({p.file, p.section})) continue;
        if (followsFromDefinition(referenceOf(t, usage), p.file)) continue;
        if (interruptedByOwnProblem(p.message) || sectionLostToHeader(p)) continue;
        if (t.rule && t.rule->anyFollowUp && errors > (error ? 1u : 0u)) continue;
        if (t.rule && t.rule->afterKey && followsFromOtherAtKey(p, t.rule->afterKey)) continue;
        // A key of the file's kind that the engine did not read where it
        // stands was passed over: the file stopped at an error first.
        if (p.message.rfind("key does not apply", 0) == 0 && filesWithErrors.count(p.file)) continue;
        nameTheNameProbablyMeant(t, definitions, usage);
        kept.push_back(std::move(t));
    }
    told.swap(kept);
    std::vector<DataProblem> keptLines;
    for (DataProblem& p : parserProblems)
        if (!misnamedFiles.count(p.file)) keptLines.push_back(std::move(p));
    parserProblems.swap(keptLines);
}

namespace {

const char* kindPhrase(const std::string& kind) {
    static const std::map<std::string, const char*> phrases = {
        {"config", "a main configuration file"}, {"act", "an act file"},       {"object scene", "a scene file"},
        {"tiled scene", "a tiled scene file"},   {"objects", "an object file"}, {"sprites", "a sprite file"},
        {"hitboxes", "a hitbox file"},           {"animations", "an animation file"}, {"fonts", "a font file"},
        {"sounds", "a sound file"},              {"language", "a language file"},
    };
    const auto found = phrases.find(kind);
    return found == phrases.end() ? "a data file" : found->second;
}

// How many of the file's keys a file of the kind reads where they stand.
size_t keysFitting(const IniKeyUsage::File& file, const std::string& kind) {
    size_t fitting = 0;
    for (const auto& [section, keys] : file.keys)
        for (const std::string& key : keys)
            if (isDataKey(kind, section, key)) ++fitting;
    return fitting;
}

// The key whose value names the file, in any file read: the place of a
// file that was asked for with no place current.
DataPlace keyNaming(const IniKeyUsage& usage, const std::string& name) {
    for (const auto& [reader, file] : usage.files) {
        for (const auto& [section, keys] : file.document) {
            for (const auto& [key, value] : keys) {
                std::vector<std::string> pieces;
                INIReader::splitString(value, pieces, ',');
                for (const std::string& piece : pieces)
                    if (trimmed(piece) == name) return DataPlace{reader, section, key};
            }
        }
    }
    return {};
}

}  // namespace

void checkFileKinds(const IniKeyUsage& usage, std::vector<Told>& told, std::set<std::string>& misnamedFiles,
                    std::map<std::string, std::string>& kinds) {
    std::set<std::string> fileKinds;
    for (const DataKeySpec& spec : dataKeys())
        if (std::string(spec.kind) != "object") fileKinds.insert(spec.kind);
    for (const auto& [name, file] : usage.files) {
        if (!file.parsed || file.requestedAs.empty()) continue;
        std::string best;
        size_t bestFit = 0;
        for (const std::string& kind : fileKinds) {
            const size_t fit = keysFitting(file, kind);
            if (fit > bestFit) {
                bestFit = fit;
                best = kind;
            }
        }
        if (bestFit == 0) continue;
        for (const auto& [kind, namedAt] : file.requestedAs) {
            if (kind == best || keysFitting(file, kind) >= bestFit) continue;
            const DataPlace from = namedAt.empty() ? keyNaming(usage, name) : namedAt;
            if (from.empty()) continue;
            kinds[name] = best;
            Told t;
            t.problem.file = dataFilePath(from.file);
            t.problem.section = from.section;
            t.problem.key = from.key;
            t.problem.severity = ProblemSeverity::Error;
            t.problem.message = dataFilePath(name) + " is " + kindPhrase(best) + ", not " + kindPhrase(kind) +
                                " (its sections and keys are those of one); nothing of it is used here";
            t.readerName = from.file;
            t.quoted = name;
            told.push_back(std::move(t));
            if (file.kind == kind) misnamedFiles.insert(dataFilePath(name));
        }
    }
}

bool toldAtMisspelling(Told& told, const IniKeyUsage::File& file) {
    DataProblem& p = told.problem;
    if (p.key.empty()) return false;
    const auto keys = file.keys.find(p.section);
    if (keys == file.keys.end()) return false;
    if (std::find(keys->second.begin(), keys->second.end(), p.key) != keys->second.end()) return false;
    std::vector<std::string> unread;
    for (const std::string& written : keys->second)
        if (!file.keysUsed.count({p.section, written})) unread.push_back(written);
    const std::string misspelt = nearestName(p.key, unread);
    if (misspelt.empty()) return false;
    const size_t consequence = p.message.find("; ");
    p.message = "unknown key, probably meant to be " + p.key + " (which is missing)" +
                (consequence == std::string::npos ? std::string() : p.message.substr(consequence));
    p.key = misspelt;
    told.quoted.clear();
    return true;
}

std::string keyProbablyMeant(const std::string& kind, const std::string& section, const std::string& written) {
    std::set<std::string> keys;
    for (const DataKeySpec& spec : dataKeys())
        if (isDataKey(kind, section, spec.key)) keys.insert(spec.key);
    return nearestName(written, keys);
}
