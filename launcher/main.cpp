// Program entry point. On Windows SDL's start-up code calls this as SDL_main.
#include <SDL.h>

#include <memory>

#include "engine/core/Log.h"
#include "launcher/TGLAUNCHER_MainLoop.h"

int main(int, char**) {
    initLog();
    logMessage(LOG_TRACE, "SDL_main", "Creating MainLoop");
    auto mainLoop = std::make_unique<TGLAUNCHER_MainLoop>();
    int exitCode = 0;
    // Only a missing window or renderer stops the program; a missing audio
    // device leaves it running without sound.
    const int status = mainLoop->initStatus();
    if (!startUpStopsTheProgram(status)) {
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
