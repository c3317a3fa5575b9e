// Feeds arbitrary text as a tiled scene file (its tile table and maps) and
// an object file of its own, beside the launcher's bundled data (the mist
// layer's objects and sprites may be named as well). The file is loaded as
// a static and as a scrolling tiled scene in one act, and both are updated
// (one very long step), hit-tested by the pointer and drawn for a few
// frames.
//
// Input layout: "fuzz/fuzz.tiles" and "fuzz/fuzz.objects" (below
// "resources/"), separated by a line holding "%%".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzworld::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzworld::runSceneFile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/fuzz.tiles",
                            "StaticTiledScene", "ScrollableTiledScene");
    return 0;
}
