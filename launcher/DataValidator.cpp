#include "launcher/DataValidator.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/data/INIReader.h"
#include "engine/data/LoadedFiles.h"
#include "launcher/TGLAUNCHER_MainLoop.h"

namespace fs = std::filesystem;

namespace {

std::string resourcePath(const std::string& readerName) {
    if (readerName.empty()) return {};
    return INIReader::resolvePath(readerName);
}

// The text after "<prefix><origin>: ", which is what a data author needs.
std::string messageOf(const std::string& line) {
    const size_t colon = line.find(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

void addProblem(std::vector<DataProblem>& problems, DataProblem problem) {
    // Every key read after a missing section repeats that the section is
    // missing; the first report says it once.
    if (problem.message.rfind("Selected section is empty/not exists", 0) == 0) {
        for (const DataProblem& earlier : problems)
            if (earlier.file == problem.file && earlier.message.rfind("section not found", 0) == 0) return;
    }
    if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(std::move(problem));
}

// Keys that name a file below resources/, per kind of media file. The
// engine reports a missing file only when it tries to open it, by which time
// the reader may have moved on to other keys; these are checked directly.
void checkFileKeys(const std::string& path, std::vector<DataProblem>& problems) {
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
    return line + ": " + p.message;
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

    std::vector<DataProblem>& problems = result.problems;
    setLogObserver([&problems](int level, const std::string& line) {
        if (level != LOG_ERROR && level != LOG_WARNING) return;
        const IniReadContext& c = INIReader::lastReadContext();
        // The language file is the program's own, and optional.
        if (c.file == TGLAUNCHER_MainLoop::languageFileName()) return;
        addProblem(problems, {resourcePath(c.file), c.section, c.key, messageOf(line)});
    });
    {
        TGLAUNCHER_MainLoop loop;
        if (MainConfig* config = MainConfig::getInstance(); config && config->getStartingAct().empty())
            addProblem(problems, {"resources/config/main.config", "Startup", "Starting Act", "no starting act is named"});
        // One frame: the start-up language message is routed and every scene
        // is drawn once.
        loop.drawFrame();
        loop.updateLogic(16);
        if (LoadedFiles* loaded = LoadedFiles::getInstance()) result.filesChecked = loaded->getLoadedFiles();
    }
    setLogObserver(nullptr);
    for (const std::string& path : result.filesChecked) checkFileKeys(path, problems);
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
