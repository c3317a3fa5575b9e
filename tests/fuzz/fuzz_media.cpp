// Feeds arbitrary text as each media and object file kind (sprites,
// hitboxes, animations, fonts, sounds, objects), beside a small fixed set of
// real images, a font and a sound. Then every prototype is instantiated,
// updated and drawn on the software renderer, and every hit box is asked
// for. Any sanitizer finding, leak or crash is a failure.
//
// Input layout: the six file texts in the order above, separated by lines
// holding "%%". Missing parts are empty files. The files are named
// "fuzz.sprites", "fuzz.hitboxes", "fuzz.anims", "fuzz.fonts",
// "fuzz.sounds" and "fuzz.objects" below "resources/"; the fixed media are
// "img/sheet.png" (64x32), "img/small.png" (8x8), "fonts/sans.ttf" and
// "sounds/beep.wav".
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/core/Log.h"
#include "engine/data/FileHandle.h"
#include "engine/data/LoadedFiles.h"
#include "engine/loaders/AnimsFileLoader.h"
#include "engine/loaders/FontsFileLoader.h"
#include "engine/loaders/HitboxesFileLoader.h"
#include "engine/loaders/ObjectFileLoader.h"
#include "engine/loaders/SoundsFileLoader.h"
#include "engine/loaders/SpritesFileLoader.h"
#include "engine/media/AudioManager.h"
#include "engine/media/FontManager.h"
#include "engine/media/SpriteManager.h"
#include "engine/objects/AnimObject.h"
#include "engine/objects/Object.h"
#include "engine/objects/ObjectManager.h"
#include "tests/engine/media/MediaTestSupport.h"

namespace {

namespace fs = std::filesystem;

const char* const kFileNames[] = {"fuzz.sprites", "fuzz.hitboxes", "fuzz.anims",
                                  "fuzz.fonts",   "fuzz.sounds",   "fuzz.objects"};
constexpr size_t kFileCount = sizeof(kFileNames) / sizeof(kFileNames[0]);

SDL_Surface* target = nullptr;
SDL_Renderer* renderer = nullptr;

void require(bool condition) {
    if (!condition) std::abort();
}

// Cuts the input at lines holding "%%".
std::vector<std::string> splitFiles(std::string_view input) {
    std::vector<std::string> files(1);
    size_t start = 0;
    while (start <= input.size() && files.size() <= kFileCount) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        if (line == "%%" || line == "%%\r") {
            if (files.size() == kFileCount) break;
            files.emplace_back();
        } else {
            files.back().append(line);
            if (end < input.size()) files.back().push_back('\n');
        }
        start = end + 1;
    }
    files.resize(kFileCount);
    return files;
}

// The data files are served from memory (no disk writes per input); the
// fixed media are real files.
MemoryFiles dataFiles;

void writeFile(const std::string& name, const std::string& text) { dataFiles["resources/" + name] = text; }

void exercise(ObjectBase& object) {
    const float at[2] = {12.5f, -3.0f};
    const int offset[2] = {4, 5};
    const int place[2] = {7, 9};
    for (uint32_t step : {0u, 16u, 250u, 100000u}) {
        if (auto* moving = dynamic_cast<Object*>(&object)) {
            moving->update(step);
            moving->draw(renderer);
            moving->drawWithOffset(renderer, offset);
        }
        object.draw(renderer, place);
        object.getHitBoxWithOffset(at, offset);
        object.getPositionInfo();
    }
    if (auto* anim = dynamic_cast<AnimObject*>(&object)) {
        anim->update(60000);
        anim->fastForward();
        for (const auto& entry : anim->animations) anim->setAnimation(entry.first);
        anim->update(33);
        anim->callDrawMethodAndModifiers(renderer);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The run works in a folder of its own (the data files resolve below
    // "resources/" of the current folder), so corpus folders given relative
    // to the caller's folder are made absolute first.
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (arg[0] == '-' || fs::path(arg).is_absolute()) continue;
        (*argv)[i] = strdup(fs::absolute(arg).string().c_str());
    }
    enableLogOutput(0);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) std::abort();
    if (TTF_Init() != 0) std::abort();
    if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) std::abort();

    // A private working folder with the fixed media.
    std::string folder = (fs::temp_directory_path() / "tg_fuzz_media_XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    fs::current_path(folder);
    fs::create_directories("resources/img");
    fs::create_directories("resources/fonts");
    fs::create_directories("resources/sounds");
    if (!mediatest::writePng("resources/img/sheet.png", 64, 32)) std::abort();
    if (!mediatest::writePng("resources/img/small.png", 8, 8)) std::abort();
    if (!mediatest::writeWav("resources/sounds/beep.wav", 22050, 200, 1000)) std::abort();
    fs::copy_file(mediatest::systemTtf(), "resources/fonts/sans.ttf");

    FileHandle::serveFromMemory(&dataFiles);

    target = SDL_CreateRGBSurfaceWithFormat(0, 160, 120, 32, SDL_PIXELFORMAT_RGBA8888);
    renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> files = splitFiles(std::string_view(reinterpret_cast<const char*>(data), size));
    for (size_t i = 0; i < kFileCount; ++i) writeFile(kFileNames[i], files[i]);

    LoadedFiles::init();
    SpriteManager::createManager()->initialize(renderer);
    ObjectManager* objects = ObjectManager::createManager();
    // The audio device stays open for the whole run (opened above): opening
    // it per input would cost more than the rest.
    AudioManager::createManager();
    FontManager::createManager()->setRenderer(renderer);
    ObjectCollisionPropsProcessor::createManager();

    // Every kind on its own first (so each text is read even when the object
    // file names none of them), then the object file, which names them again
    // (loaded once) and may name the fixed media's own files.
    HitboxesFileLoader().processFile(kFileNames[1]);
    SpritesFileLoader().processFile(kFileNames[0]);
    AnimsFileLoader().processFile(kFileNames[2]);
    FontsFileLoader::loadSystemFont(kFileNames[3]);
    FontsFileLoader().processFile(kFileNames[3]);
    SoundsFileLoader().processFile(kFileNames[4]);
    ObjectFileLoader().processFile(kFileNames[5]);

    ObjectCollisionPropsProcessor* processor = ObjectCollisionPropsProcessor::getInstance();
    processor->generateFinalCollisionIDs();
    processor->assignObjectGroupMasks();
    processor->buildObjectCollidesWithMasks();
    processor->publishObjectCollisionProps();

    std::vector<std::string> names;
    for (const auto& entry : objects->prototypes()) names.push_back(entry.first);
    for (const std::string& name : names) {
        std::unique_ptr<ObjectBase> first(objects->instantiate(name));
        std::unique_ptr<ObjectBase> second(objects->instantiate(name));
        require(first && second);
        exercise(*first);
        exercise(*second);
        if (objects->setObjectIteratorTo(name)) exercise(*objects->currentPrototype());
    }
    AudioManager::getInstance()->processPlayQueue();

    ObjectCollisionPropsProcessor::destroyManager();
    FontManager::destroyManager();
    AudioManager::destroyManager();
    ObjectManager::destroyManager();
    SpriteManager::destroyManager();
    LoadedFiles::destroy();
    return 0;
}
