// Feeds arbitrary text as the main configuration, then starts the engine's
// managers on it as the main loop does (the system font it names, the
// audio settings, the sizes) and loads the starting act it names, drawn for
// a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/MainConfig.h"
#include "tests/fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzworld::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzworld::setFile("config/main.config", std::string(reinterpret_cast<const char*>(data), size));
    fuzzworld::Session session;
    const MainConfig* config = MainConfig::getInstance();
    if (!config->getStartingAct().empty()) {
        session.loadAct(config->getStartingAct());
        session.drive(3);
    }
    return 0;
}
