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
        fuzzworld::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    fuzzworld::setFile("fuzz/fuzz.scene", parts[0]);
    fuzzworld::setFile("fuzz/fuzz.objects", parts[1]);
    fuzzworld::setFile("fuzz/fuzz.act",
                       "[Config]\nname = Fuzz\norderOfScenes = plain, menu\n"
                       "[plain]\nsceneType = ObjectScene\nfilename = fuzz/fuzz.scene\n"
                       "[menu]\nsceneType = LauncherScene\nfilename = fuzz/fuzz.scene\n");
    fuzzworld::Session session;
    session.loadAct("fuzz/fuzz.act");
    session.drive(6);
    return 0;
}
