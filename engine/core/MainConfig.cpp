#include "engine/core/MainConfig.h"

#include "engine/core/Log.h"

namespace {
MainConfig* instance = nullptr;
MainConfig::FileReader fileReader = nullptr;
}  // namespace

MainConfig::MainConfig() {
    if (fileReader) fileReader(*this);
}

MainConfig* MainConfig::createManager() {
    delete instance;
    // Cleared first because the constructor calls the reader, which would otherwise find a deleted
    // object through getInstance.
    instance = nullptr;
    instance = new MainConfig();
    return instance;
}

MainConfig* MainConfig::getInstance() {
    if (!instance) logMessage(LOG_ERROR, "MainConfig::getInstance", "MainConfig is not yet created.");
    return instance;
}

void MainConfig::destroyManager() {
    if (!instance) {
        logMessage(LOG_ERROR, "MainConfig::destroyManager", "MainConfig instance is NULL, but how?");
        return;
    }
    logMessage(LOG_TRACE, "MainConfig::destroyManager", "Destroying MainConfig...");
    delete instance;
    instance = nullptr;
    logMessage(LOG_TRACE, "MainConfig::destroyManager", "MainConfig destroyed.");
}

void MainConfig::setFileReader(FileReader reader) { fileReader = reader; }

uint16_t MainConfig::pacedFps(uint16_t fps) { return fps >= 1 && fps <= 200 ? fps : 30; }

double MainConfig::frameTimeFor(uint16_t fps) {
    // The frame-rate limiter paces by this too, so that logic steps at the
    // rate frames come.
    return static_cast<double>(1000.0f / static_cast<float>(pacedFps(fps)));
}
