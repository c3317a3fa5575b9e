/*
 * Turns finished data checks into reloads or messages on the panel. Once per frame, frameStep
 * passes on the record of files read if its size changed, then takes an outcome if one is ready. A
 * failed check leaves the running data alone, a clean one after changes reloads it, and both ask
 * for a full redraw.
 */
#include "engine/mainloop/LiveReload.h"

#include "engine/core/FilesRead.h"
#include "engine/core/Log.h"
#include "engine/mainloop/MainLoop.h"
#include "engine/media/FontManager.h"

LiveReload::LiveReload(DataWatch::Check check, const Settings& settings)
    : watch_(std::move(check), settings.dataRoot, settings.quietMs) {
    for (const std::string& file : settings.ignoredFiles) ignored_.insert(DataWatch::normalPath(file));
}

bool LiveReload::start() {
    if (!watch_.start()) {
        logMessage(LOG_ERROR, "LiveReload::start", "The data files cannot be watched; --watch is off.");
        return false;
    }
    watch_.requestCheck();
    panel_.useFont(dataFontFile());
    return true;
}

// The system font's file comes first, then the first font that names one; empty when there is
// neither.
std::string LiveReload::dataFontFile() {
    FontManager* fonts = FontManager::getInstance();
    if (!fonts) return {};
    if (!fonts->systemFont.fileName.empty()) return fonts->systemFont.fileName;
    for (const auto& [name, font] : fonts->fonts)
        if (!font.fileName.empty()) return font.fileName;
    return {};
}

void LiveReload::handFilesToWatch() {
    const std::vector<std::string>& read = filesread::paths();
    // Counted before ignored files are dropped, as frameStep compares it with the whole record:
    // with 10 read and 2 ignored, storing 8 would hand the list over every frame.
    filesHanded_ = read.size();
    std::vector<std::string> files;
    for (const std::string& path : read)
        if (!ignored_.count(DataWatch::normalPath(path))) files.push_back(path);
    watch_.setFiles(files);
}

void LiveReload::frameStep(MainLoop& loop) {
    // Fonts open when text is first drawn, so the record grows after a load.
    if (filesread::paths().size() != filesHanded_) handFilesToWatch();
    std::optional<DataCheckOutcome> outcome = watch_.takeOutcome();
    if (!outcome) return;
    for (const std::string& problem : outcome->problems)
        logMessage(LOG_WARNING, "LiveReload::frameStep", "%s", problem.c_str());
    const int count = static_cast<int>(outcome->problems.size());
    if (!outcome->clean) {
        const std::string header = std::to_string(count) + (count == 1 ? " problem" : " problems") +
                                   " in the data; the last good data stays on screen:";
        logMessage(LOG_WARNING, "LiveReload::frameStep", "%s", header.c_str());
        panel_.show(header, outcome->problems);
        loop.redrawEverything();
        return;
    }
    // Only warnings, or nothing: the data takes effect as written. As loaded
    // at start-up it needs no reload.
    const bool hadProblems = panel_.shown();
    if (outcome->afterChanges) {
        panel_.hide();
        // Emptied before the load, so files the new data no longer reads leave the watch.
        filesread::clear();
        loop.reloadData();
        ++reloads_;
        // Not left to the next frame's size comparison: a reload may read 12 different files where
        // 12 were read before.
        handFilesToWatch();
        panel_.useFont(dataFontFile());
        logMessage(LOG_TRACE, "LiveReload::frameStep", hadProblems ? "Problems mended; data reloaded." : "Data reloaded.");
    }
    if (count > 0) {
        panel_.show(std::to_string(count) + (count == 1 ? " warning" : " warnings") + " in the data on screen:",
                    outcome->problems);
    } else {
        panel_.hide();
    }
    loop.redrawEverything();
}
