// Feeds arbitrary text as the main configuration and starts the engine's
// managers on it as the main loop does: the values are read, the system
// font it names is loaded, and the window sizes set the pointer's scaling.
// (Acts, the starting one included, are the act target's part.)
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/MainConfig.h"
#include "engine/events/EventManager.h"
#include "tests/fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzworld::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzworld::setFile("config/main.config", std::string(reinterpret_cast<const char*>(data), size));
    fuzzworld::Session session;
    const MainConfig* config = MainConfig::getInstance();
    if (EventManager* events = EventManager::getInstance()) {
        if (config->letterbox)
            events->setMousePositionCorrector(1.0f, 1.0f);
        else
            events->setMousePositionCorrector(
                static_cast<float>(config->screenSize.width) / static_cast<float>(config->logicalSize.width),
                static_cast<float>(config->screenSize.height) / static_cast<float>(config->logicalSize.height));
    }
    session.drive(2);
    return 0;
}
