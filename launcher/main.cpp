// Program entry point. On Windows SDL's start-up code calls this as SDL_main.
#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/profiler/Profiler.h"
#include "launcher/CommandLine.h"
#include "launcher/DataValidator.h"
#include "launcher/TGLAUNCHER_MainLoop.h"
#include "launcher/WatchSetup.h"

namespace {

int runLauncher(const CommandLineOptions& options) {
    logMessage(LOG_TRACE, "SDL_main", "Creating MainLoop");
    if (options.watch) prepareWatching();
    auto mainLoop = std::make_unique<TGLAUNCHER_MainLoop>();
    int exitCode = 0;
    // Only a missing window or renderer stops the program; a missing audio
    // device leaves it running without sound.
    const int status = mainLoop->initStatus();
    if (!startUpStopsTheProgram(status)) {
        if (Profiler* profiler = Profiler::instanceIfCreated(); profiler && (options.profile || options.showHitboxes)) {
            profiler->measuringOn = 1;
            profiler->displayOn = 1;
            profiler->showHitboxes = options.showHitboxes ? 1 : 0;
        }
        if (options.watch) startWatching(*mainLoop);
        logMessage(LOG_TRACE, "SDL_main", "Running Program");
        mainLoop->run();
    } else {
        // Without a window or renderer there is nothing to run; the reason
        // is already in the log.
        exitCode = 1;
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
            const DataCheckResult result = checkDataTree(options.checkFolder);
            return options.json ? reportDataCheckJson(result, std::cout) : reportDataCheck(result, std::cout);
        }
        case CommandLineOptions::Action::Run:
            break;
    }
    initLog();
    return runLauncher(options);
}
