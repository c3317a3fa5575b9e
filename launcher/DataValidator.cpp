#include "launcher/DataValidator.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/core/DataPlace.h"
#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/data/INIReader.h"
#include "engine/data/LoadedFiles.h"
#include "engine/objects/MenuButton.h"
#include "launcher/TGLAUNCHER_MainLoop.h"

namespace fs = std::filesystem;

namespace {

// The path a data author finds the file at, from the folder being checked.
std::string resourcePath(const std::string& readerName) {
    if (readerName.empty()) return {};
    return fs::path(INIReader::resolvePath(readerName)).lexically_normal().generic_string();
}

// The text after "<prefix><origin>: ", which is what a data author needs.
std::string messageOf(const std::string& line) {
    const size_t colon = line.find(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

// One line per place: the first message found there says what is wrong,
// and whatever follows from it at the same place would only repeat it.
void addProblem(std::vector<DataProblem>& problems, DataProblem problem) {
    const bool sectionMissing = problem.message.rfind("Selected section is empty/not exists", 0) == 0;
    for (const DataProblem& earlier : problems) {
        if (earlier.file != problem.file) continue;
        // What goes wrong with a whole file or section after one of its
        // values was found wrong is that value's consequence.
        if (problem.section.empty() && problem.key.empty()) return;
        if (earlier.section != problem.section) continue;
        if (problem.key.empty() && !earlier.key.empty()) return;
        // Every key read in a missing section repeats that it is missing.
        if (earlier.key == problem.key || (sectionMissing && earlier.key.empty())) return;
    }
    problems.push_back(std::move(problem));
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

// Sections and keys present in a file that the engine never asked for: it
// ignores them, which is never what their author meant.
void reportUnreadData(const IniKeyUsage& usage, std::vector<DataProblem>& problems) {
    for (const auto& [name, file] : usage.files) {
        const std::string path = resourcePath(name);
        for (const std::string& section : file.sections) {
            if (!file.sectionsUsed.count(section)) {
                addProblem(problems, {path, section, "", "section is not used by the engine; it is ignored"});
                continue;
            }
            const auto keys = file.keys.find(section);
            if (keys == file.keys.end()) continue;
            for (const std::string& key : keys->second)
                if (!file.keysUsed.count({section, key}))
                    addProblem(problems, {path, section, key, "unknown key; it is ignored"});
        }
    }
}

// Control bytes and broken UTF-8 as \xNN, so that every problem stays one
// readable line whatever a file holds.
std::string printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length > 1 && (i + length > text.size() || c == 0xC0 || c == 0xC1 || c > 0xF4)) length = 0;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
        if (length == 1 && c >= 0x20 && c != 0x7F) {
            out += text[i];
        } else if (length > 1) {
            out.append(text, i, length);
        } else {
            out += formatString("\\x%02X", c);
            length = 1;
        }
        i += length;
    }
    return out;
}

// Keys that name a file below resources/, per kind of media file. The
// engine reports a missing file only when it tries to open it, by which time
// the reader may have moved on to other keys; these are checked directly.
void checkFileKeys(const std::string& path, std::vector<DataProblem>& problems) {
    if (!fs::is_regular_file(path)) return;  // reported where it was named
    auto reader = std::make_unique<INIReader>(":::" + path, 0);
    if (reader->getStatus() != 0) return;
    auto check = [&](const std::string& section, const std::string& key) {
        if (!reader->setSection(0, section) || !reader->fieldExists(key)) return;
        std::string value;
        if (reader->getString(key, value, 0) != 0 || value.empty()) return;
        const std::string target = INIReader::resolvePath(value);
        if (!fs::is_regular_file(target)) addProblem(problems, {path, section, key, "file not found: " + target});
    };
    auto endsWith = [&](const char* suffix) {
        const std::string s = suffix;
        return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".sprites")) {
        check("TextureMapData", "filename");
    } else if (endsWith(".fonts") || endsWith(".sounds")) {
        for (const std::string& section : reader->getSectionOrder())
            if (!section.empty()) check(section, "filename");
    } else if (endsWith(".anims")) {
        check("SpriteSource", "filename");
    }
}

}  // namespace

std::string describeProblem(const DataProblem& p) {
    std::string line = p.file.empty() ? std::string("(no file)") : p.file;
    if (!p.section.empty()) line += " [" + p.section + "]";
    if (!p.key.empty()) line += " " + p.key;
    return printable(line + ": " + p.message);
}

DataCheckResult checkDataTree(const std::string& folder) {
    DataCheckResult result;
    std::error_code ec;
    const fs::path previous = fs::current_path(ec);
    if (!folder.empty()) {
        fs::current_path(folder, ec);
        if (ec) {
            result.problems.push_back({folder, "", "", "cannot open the folder: " + ec.message()});
            return result;
        }
    }
    if (!fs::is_directory("resources")) {
        result.problems.push_back({fs::current_path(ec).string(), "", "", "no \"resources\" folder here"});
        if (!folder.empty()) fs::current_path(previous, ec);
        return result;
    }
    if (!fs::is_regular_file("resources/config/main.config"))
        result.problems.push_back({"resources/config/main.config", "", "", "file not found"});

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

    std::vector<DataProblem>& problems = result.problems;
    // Once loading has found problems, what drawing then finds wrong with a
    // whole definition follows from them.
    size_t loadingProblems = 0;
    bool drawing = false;
    setLogObserver([&](int level, const std::string& line) {
        if (level != LOG_ERROR && level != LOG_WARNING) return;
        // The more recent of the two: the innermost scope of the work in
        // progress, or the key a reader looked at last.
        uint64_t scopeStamp = 0;
        uint64_t readStamp = 0;
        const DataPlace* current = currentDataPlace(&scopeStamp);
        const DataPlace& read = INIReader::lastReadPlace(&readStamp);
        const DataPlace& place = current && scopeStamp > readStamp ? *current : read;
        if (drawing && loadingProblems > 0 && place.key.empty()) return;
        addProblem(problems, {resourcePath(place.file), place.section, place.key, messageOf(line)});
    });
    MenuButton::namedActs().clear();
    IniKeyUsage usage;
    INIReader::setKeyUsage(&usage);
    {
        TGLAUNCHER_MainLoop loop;
        if (MainConfig* config = MainConfig::getInstance(); config && config->getStartingAct().empty())
            addProblem(problems, {"resources/config/main.config", "Startup", "Starting Act", "no starting act is named"});
        checkNamedActs(loop);
        loadingProblems = problems.size();
        drawing = true;
        // One frame: the start-up language message is routed and every scene
        // is drawn once.
        loop.drawFrame();
        loop.updateLogic(16);
        if (LoadedFiles* loaded = LoadedFiles::getInstance()) result.filesChecked = loaded->getLoadedFiles();
    }
    setLogObserver(nullptr);
    INIReader::setKeyUsage(nullptr);
    reportUnreadData(usage, problems);
    for (const std::string& path : result.filesChecked) checkFileKeys(path, problems);
    SDL_LogSetOutputFunction(previousOutput, previousData);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (!folder.empty()) fs::current_path(previous, ec);
    return result;
}

int reportDataCheck(const DataCheckResult& result, std::ostream& out) {
    for (const DataProblem& p : result.problems) out << describeProblem(p) << "\n";
    if (result.problems.empty()) {
        out << "OK: " << result.filesChecked.size() << " media and object files loaded, no problems found.\n";
        return 0;
    }
    out << result.problems.size() << (result.problems.size() == 1 ? " problem" : " problems") << " found.\n";
    return 1;
}
