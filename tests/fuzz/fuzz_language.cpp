// Feeds arbitrary text as the language file the launcher reads at start-up.
// The loader reports success only with a language read from the file, and
// anything else leaves the default.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/FileHandle.h"
#include "launcher/LanguageConfigFileLoader.h"
#include "launcher/TGLAUNCHER_MainLoop.h"

namespace {
MemoryFiles files;

void require(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enableLogOutput(0);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    FileHandle::serveFromMemory(&files);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = TGLAUNCHER_MainLoop::languageFileName();
    files.clear();
    files[INIReader::resolvePath(name)] = std::string(reinterpret_cast<const char*>(data), size);
    LanguageConfigFileLoader loader;
    const ReturnCode status = loader.processFile(name);
    if (status != 0) require(loader.language == "HUN");
    return 0;
}
