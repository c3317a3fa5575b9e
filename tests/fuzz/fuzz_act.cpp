// Feeds arbitrary text as an act file and two scene files of its own, beside
// the launcher's bundled data (which the act may name as well). The act is
// loaded as the main loop loads it, with the engine's and the launcher's
// scene types, and its scenes are driven for a few frames: pointer moves
// and clicks, keys, a language switch, updates (one very long) and drawing,
// and the act changes they ask for.
//
// Input layout: "fuzz/fuzz.act", "fuzz/one.scene" and "fuzz/two.scene"
// (below "resources/"), separated by lines holding "%%".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzworld::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts =
        fuzzworld::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 3);
    fuzzworld::setFile("fuzz/fuzz.act", parts[0]);
    fuzzworld::setFile("fuzz/one.scene", parts[1]);
    fuzzworld::setFile("fuzz/two.scene", parts[2]);
    fuzzworld::Session session;
    session.loadAct("fuzz/fuzz.act");
    session.drive(6);
    return 0;
}
