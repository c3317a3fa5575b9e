// Program entry point. On Windows SDL's start-up code calls this as SDL_main.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/profiler/Profiler.h"
#include "launcher/CommandLine.h"
#include "launcher/DataFolder.h"
#include "launcher/DataValidator.h"
#include "launcher/NoDataMessage.h"
#include "launcher/TGLAUNCHER_MainLoop.h"
#include "launcher/WatchSetup.h"

namespace {

namespace fs = std::filesystem;

// Told on screen, where the player looks, and in the log.
int tellNoData(const std::vector<std::string>& missing, const std::vector<std::string>& lookedIn) {
    const std::string text = noDataMessage(missing, lookedIn);
    logMessage(LOG_ERROR, "SDL_main", "No usable data: %s", text.c_str());
    platform::showErrorMessage(noDataTitle(), text);
    return 1;
}

// A path the environment names for the program's own output stays where it
// was meant after the working folder changed.
void keepPathFromEnvironment(const char* name) {
    const char* value = SDL_getenv(name);
    if (!value || !*value) return;
    std::error_code ec;
    const fs::path absolute = fs::absolute(value, ec);
    if (!ec) SDL_setenv(name, absolute.string().c_str(), 1);
}

int runLauncher(const CommandLineOptions& options) {
    std::error_code ec;
    const std::string workingFolder = fs::current_path(ec).string();
    const DataFolderChoice data = chooseDataFolder(options.dataFolder, workingFolder, platform::basePath());
    if (data.folder.empty()) return tellNoData({}, data.lookedIn);
    const std::vector<std::string> dataUsed{(fs::path(data.folder) / "resources").string()};
    // The engine, the language file and the games' paths all start from
    // the folder that holds the data.
    keepPathFromEnvironment("TG_FRAME_TIMES");
    fs::current_path(data.folder, ec);
    if (ec) return tellNoData({data.folder + ": " + ec.message()}, dataUsed);
    if (!fs::is_regular_file("resources/config/main.config", ec)) return tellNoData({"resources/config/main.config"}, dataUsed);

    logMessage(LOG_TRACE, "SDL_main", "Creating MainLoop");
    if (options.watch) prepareWatching();
    auto mainLoop = std::make_unique<TGLAUNCHER_MainLoop>();
    int exitCode = 0;
    // Only a missing window or renderer stops the program; a missing audio
    // device leaves it running without sound.
    const int status = mainLoop->initStatus();
    if (startUpStopsTheProgram(status)) {
        // Without a window or renderer there is nothing to run; the reason
        // is already in the log.
        exitCode = 1;
    } else if (const std::vector<std::string> unusable = unusableLauncherData(); !unusable.empty()) {
        // Nothing to show: the player is told, and the saved language is
        // left as it was.
        if (mainLoop->window()) SDL_HideWindow(mainLoop->window());
        exitCode = tellNoData(unusable, dataUsed);
    } else {
        if (Profiler* profiler = Profiler::instanceIfCreated(); profiler && (options.profile || options.showHitboxes)) {
            profiler->measuringOn = 1;
            profiler->displayOn = 1;
            profiler->showHitboxes = options.showHitboxes ? 1 : 0;
        }
        if (options.watch) startWatching(*mainLoop);
        logMessage(LOG_TRACE, "SDL_main", "Running Program");
        mainLoop->run();
    }
    logMessage(LOG_TRACE, "SDL_main", "Deleting MainLoop");
    mainLoop.reset();
    logMessage(LOG_TRACE, "SDL_main", "Exiting from program.");
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLineOptions options = parseCommandLine(arguments);
    switch (options.action) {
        case CommandLineOptions::Action::Help:
            std::cout << usageText("tg-launcher");
            return 0;
        case CommandLineOptions::Action::Version:
            std::cout << versionText();
            return 0;
        case CommandLineOptions::Action::Error:
            std::cerr << "tg-launcher: " << options.error << "\n" << usageText("tg-launcher");
            return 2;
        case CommandLineOptions::Action::Check: {
            // The log would repeat every problem on the console.
            SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
            DataCheckResult result = checkDataTree(options.checkFolder);
            // The resources folder named instead of the folder that holds
            // it: the problem that says so says what was meant.
            if (const std::string parent = parentOfDataFolder(options.checkFolder);
                !parent.empty() && result.problems.size() == 1)
                result.problems.front().message +=
                    "; this is a \"resources\" folder itself: the folder that holds it was probably meant, " + parent;
            return options.json ? reportDataCheckJson(result, std::cout) : reportDataCheck(result, std::cout);
        }
        case CommandLineOptions::Action::Run:
            break;
    }
    initLog();
    return runLauncher(options);
}
