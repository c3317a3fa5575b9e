// Feeds arbitrary text as an object scene file and an object file of its
// own, beside the launcher's bundled data (whose object, sprite, font and
// sound files the scene may name as well). The scene is loaded as a plain
// object scene and as the launcher's menu scene in one act, and both are
// driven for a few frames: pointer moves and clicks, keys, a language
// switch, updates (one very long) and drawing.
//
// Input layout: "fuzz/fuzz.scene" and "fuzz/fuzz.objects" (below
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
    fuzzworld::runSceneFile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/fuzz.scene", "ObjectScene",
                            "LauncherScene");
    return 0;
}
