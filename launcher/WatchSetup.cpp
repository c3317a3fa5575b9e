#include "launcher/WatchSetup.h"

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

bool startWatching(TGLAUNCHER_MainLoop& loop) {
    std::error_code ec;
    const std::string folder = fs::current_path(ec).string();
    const std::string program = platform::executablePath();
    if (ec || program.empty()) {
        logMessage(LOG_ERROR, "startWatching", "The program's own file is not known; --watch is off.");
        filesread::setRecording(false);
        return false;
    }
    LiveReload::Settings settings;
    settings.dataRoot = (fs::path(folder) / "resources").string();
    // The language file is the program's own setting, written at exit.
    settings.ignoredFiles.push_back(INIReader::resolvePath(TGLAUNCHER_MainLoop::languageFileName()));
    auto reload = std::make_unique<LiveReload>([program, folder] { return checkInChildProcess(program, folder); }, settings);
    if (!reload->start()) {
        filesread::setRecording(false);
        return false;
    }
    logMessage(LOG_TRACE, "startWatching", "Watching the data below %s", settings.dataRoot.c_str());
    loop.enableLiveReload(std::move(reload));
    return true;
}
