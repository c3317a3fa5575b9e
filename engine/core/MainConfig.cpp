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

double MainConfig::frameTimeFor(uint16_t fps) {
    // The frame-rate limiter paces by this too: outside 1 to 200 frames per
    // second both pace and step at 30.
    const float rate = fps >= 1 && fps <= 200 ? static_cast<float>(fps) : 30.0f;
    return static_cast<double>(1000.0f / rate);
}
