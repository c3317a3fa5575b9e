#include "launcher/WatchSetup.h"

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/core/ChildProcess.h"
#include "engine/core/FilesRead.h"
#include "engine/core/Log.h"
#include "engine/data/INIReader.h"
#include "engine/mainloop/LiveReload.h"
#include "launcher/TGLAUNCHER_MainLoop.h"
#include "launcher/WatchCheck.h"

namespace fs = std::filesystem;

void prepareWatching() { filesread::setRecording(true); }

bool startWatching(TGLAUNCHER_MainLoop& loop, std::string program) {
    std::error_code ec;
    const std::string folder = DataWatch::textOf(fs::current_path(ec));
    if (program.empty()) program = platform::executablePath();
    if (ec || program.empty()) {
        logMessage(LOG_ERROR, "startWatching", "The program's own file is not known; --watch is off.");
        filesread::setRecording(false);
        return false;
    }
    LiveReload::Settings settings;
    settings.dataRoot = folder + "/resources";
    // The language file is the program's own setting, written at exit.
    settings.ignoredFiles.push_back(INIReader::resolvePath(TGLAUNCHER_MainLoop::languageFileName()));
    SDL_RendererInfo info{};
    const bool software = loop.renderer() && SDL_GetRendererInfo(loop.renderer(), &info) == 0 && info.name &&
                          std::string(info.name) == "software";
    auto reload = std::make_unique<LiveReload>(
        [program, folder, software] { return checkInChildProcess(program, folder, software); }, settings);
    if (!reload->start()) {
        filesread::setRecording(false);
        return false;
    }
    logMessage(LOG_TRACE, "startWatching", "Watching the data below %s", settings.dataRoot.c_str());
    loop.enableLiveReload(std::move(reload));
    return true;
}
