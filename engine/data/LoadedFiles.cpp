/*
 * init() creates the one list object and getInstance() hands it out until destroy() deletes it;
 * looking a path up and adding it are separate steps that the caller has to pair.
 */
#include "engine/data/LoadedFiles.h"

#include "engine/core/Log.h"

LoadedFiles* LoadedFiles::instance_ = nullptr;

LoadedFiles::LoadedFiles() { logMessage(LOG_TRACE, "LoadedFiles::LoadedFiles", "created."); }

LoadedFiles::~LoadedFiles() { logMessage(LOG_TRACE, "LoadedFiles::~LoadedFiles", "destroyed."); }

LoadedFiles* LoadedFiles::init() {
    if (instance_) {
        logMessage(LOG_ERROR, "LoadedFiles::init", "Already exists.");
        return instance_;
    }
    instance_ = new LoadedFiles();
    return instance_;
}

LoadedFiles* LoadedFiles::getInstance() {
    // Only logs: before init() and after destroy() the caller still gets null.
    if (!instance_) logMessage(LOG_ERROR, "LoadedFiles::getInstance", "init() not called yet.");
    return instance_;
}

void LoadedFiles::destroy() {
    if (!instance_) {
        logMessage(LOG_ERROR, "LoadedFiles::destroy", "Already destroyed.");
        return;
    }
    delete instance_;
    // Without this, getInstance() would return a dangling pointer and init() would refuse to make
    // a new, empty list.
    instance_ = nullptr;
}

int LoadedFiles::isFileAlreadyLoaded(const std::string& path) const {
    for (const std::string& file : files_) {
        if (file == path) {
            logMessage(LOG_TRACE, "LoadedFiles::isFileAlreadyLoaded", "File already loaded: %s", path.c_str());
            return 1;
        }
    }
    return 0;
}

void LoadedFiles::addToLoadedFilesList(const std::string& path) {
    // A path added twice is stored twice; the lookup stops at the first.
    files_.push_back(path);
    logMessage(LOG_TRACE, "LoadedFiles::addToLoadedFilesList", "File: %s loaded.", path.c_str());
}
