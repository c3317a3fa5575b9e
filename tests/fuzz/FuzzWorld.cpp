/*
 * Runs the engine without a window on fuzzer-made files, many inputs in one process. start() comes
 * first and does the costly work once: SDL, the bundled files in memory, the renderer and the
 * decoded textures. For each input, setFile() collects texts, and constructing a Session lays them
 * over the bundled files and creates fresh managers. loadAct() and drive() then play the scenes,
 * and the destructor removes the managers and puts the bundled files and textures back. The file
 * map and the list of replaced texts are shared by the whole process, so only one Session may
 * exist at a time.
 */
#include "tests/fuzz/FuzzWorld.h"

#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/core/Platform.h"
#include "engine/data/INIReader.h"
#include "engine/data/IniParseCache.h"
#include "engine/data/LoadedFiles.h"
#include "engine/events/EventManager.h"
#include "engine/events/SceneMsg.h"
#include "engine/loaders/ActFileLoader.h"
#include "engine/loaders/ConfigFileLoader.h"
#include "engine/loaders/FontsFileLoader.h"
#include "engine/loaders/ObjectSceneFileLoader.h"
#include "engine/loaders/SpritesFileLoader.h"
#include "engine/loaders/TiledSceneFileLoader.h"
#include "engine/media/AudioManager.h"
#include "engine/media/FontManager.h"
#include "engine/media/SpriteManager.h"
#include "engine/media/znFont.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scenes/ActManager.h"
#include "engine/scenes/OrderedDrawer.h"
#include "engine/scenes/SceneFactory.h"
#include "engine/tiles/ScrollableTiledScene.h"
#include "engine/tiles/StaticTiledScene.h"
#include "launcher/LauncherScenes.h"

// Reset at the start of each session, so that the language switch posted by drive() does not carry
// over into the next input.
extern std::string currentLanguage;

namespace fuzzworld {

namespace {

namespace fs = std::filesystem;

// Small, so that drawing costs little; scenes larger than it are clipped.
constexpr int kScreenWidth = 160;
// These two also replace the sizes in the bundled configuration, and drive() falls back on them
// when a configuration gives no positive size.
constexpr int kScreenHeight = 90;

// Created once in start() and kept until the process ends, because the bundled textures belong to
// this renderer.
SDL_Surface* screen = nullptr;
SDL_Renderer* softwareRenderer = nullptr;
// The bundled files, served to every session; an input's files replace
// those of the same name for its session only (the bundled text is kept
// aside meanwhile), so that no session copies the whole set.
MemoryFiles bundledFiles;
// Waits here between setFile() and the next Session, whose constructor moves the texts out and
// empties the map.
MemoryFiles inputFiles;
// Path and former text of each file that the running session has replaced. An empty optional marks
// a path that no bundled file had, which the destructor has to erase instead of restoring.
std::vector<std::pair<std::string, std::optional<std::string>>> setAside;
// Keys of the textures loaded at start. resetSpriteManager() drops every texture whose key is not
// in here.
std::set<std::string> bundledTextures;
// The bundled files' documents, parsed once: every input loads the same
// bundled data, and only its own files are new to the parser. An input's
// files are not kept (the next input brings others).
bool isBundledText(std::string_view path);
IniParseCache parseCache(&isBundledText);

// During a session bundledFiles also contains the input's texts, so being found there is not
// enough. A path listed in setAside currently holds input text, and a document kept for it would
// be served to later inputs too.
bool isBundledText(std::string_view path) {
    for (const auto& [overridden, text] : setAside)
        if (overridden == path) return false;
    return bundledFiles.count(path) == 1;
}

// These files are not read into memory; they are opened through the links in the working folder.
bool isMedia(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".png" || extension == ".ttf" || extension == ".wav" || extension == ".LICENSE";
}

// The data trees a session can reach: the launcher's bundled data and the
// end-to-end test data, whose files keep their own names (the bundled main
// configuration wins).
const char* const kDataTrees[] = {"resources", "tests/data/e2e/resources"};

void readDataTree(const fs::path& tree) {
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (!entry.is_regular_file() || isMedia(entry.path())) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Names take the form the engine asks for: config/main.config below either tree becomes
        // resources/config/main.config.
        const std::string name = "resources/" + fs::relative(entry.path(), tree).generic_string();
        // emplace() leaves an existing entry alone, so for a name found in both trees the one read
        // first, from "resources", is kept.
        bundledFiles.emplace(name, text.str());
    }
}

// A private working folder whose resources/ links to the folders of both
// trees, so that their images, fonts and sounds resolve as they do in the
// program.
std::string workingFolder;

// Runs at exit, where an escaping exception would end the process abnormally, hence the error code
// overload.
void removeWorkingFolder() {
    std::error_code ec;
    fs::remove_all(workingFolder, ec);  // removes the links, never what they name
}

void enterWorkingFolder(const fs::path& source) {
    std::string folder = (fs::temp_directory_path() / "tg_fuzz_world_XXXXXX").string();
    // mkdtemp() writes the unique name over the X characters, so it needs the string's own
    // writable buffer.
    if (!mkdtemp(folder.data())) std::abort();
    workingFolder = folder;
    std::atexit(removeWorkingFolder);
    fs::create_directories(fs::path(folder) / "resources");
    for (const char* tree : kDataTrees) {
        for (const auto& entry : fs::directory_iterator(source / tree)) {
            const fs::path link = fs::path(folder) / "resources" / entry.path().filename();
            std::error_code ec;
            // If both trees have a folder of the same name, the link goes to that of the first
            // tree. Loose files are not linked.
            if (entry.is_directory() && !fs::exists(link, ec)) fs::create_directory_symlink(entry.path(), link);
        }
    }
    // From here on relative paths resolve inside the new folder, which is why start() makes the
    // command line paths absolute beforehand.
    fs::current_path(folder);
}

// Decodes every bundled image once; sessions keep these textures.
void loadBundledTextures() {
    // The loaders need a file source and LoadedFiles. Both are set up just for this step and taken
    // down again, as each Session brings its own.
    FileHandle::serveFromMemory(&bundledFiles);
    LoadedFiles::init();
    for (const auto& [path, text] : bundledFiles) {
        if (fs::path(path).extension() != ".sprites") continue;
        // The loader expects a name relative to resources/, so that prefix is cut off.
        SpritesFileLoader().processFile(path.substr(std::strlen("resources/")));
    }
    LoadedFiles::destroy();
    FileHandle::serveFromMemory(nullptr);
    for (const auto& entry : SpriteManager::getInstance()->textureMaps) bundledTextures.insert(entry.first);
}

// Back to the state after start: the bundled textures, unchanged.
void resetSpriteManager() {
    SpriteManager* sprites = SpriteManager::getInstance();
    sprites->sprites.clear();
    sprites->hitboxes.clear();
    sprites->animSprites.clear();
    sprites->replacedAnimSprites.clear();
    sprites->separateHitboxes.clear();
    // Textures that only the last input brought in are removed; the bundled ones stay decoded for
    // the next.
    std::erase_if(sprites->textureMaps, [](const auto& entry) { return bundledTextures.count(entry.first) == 0; });
    for (auto& [path, texture] : sprites->textureMaps) {
        // An entry may hold no texture. For the others, colour, alpha and blend mode are stored in
        // the SDL texture itself, so a tint or fade set by one input would otherwise show up in
        // the next.
        if (SDL_Texture* sdlTexture = texture.texture) {
            SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
            SDL_SetTextureAlphaMod(sdlTexture, 255);
            SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
        }
    }
}

// Reports success and echoes the command line without starting anything, so launcher scenes can
// follow their success path while no input can launch a process.
platform::StartResult startNothing(const std::string& commandLine) {
    platform::StartResult result;
    result.outcome = platform::StartResult::Outcome::STARTED;
    result.target = commandLine;
    return result;
}

// SDL_Event is a union, so only the member that matches the type is filled in. The event waits in
// the queue until handleEvents() runs.
void pushMouse(uint32_t type, int x, int y) {
    znEvent event;
    event.event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.event.motion.x = x;
        event.event.motion.y = y;
    } else {
        event.event.button.button = SDL_BUTTON_LEFT;
        event.event.button.x = x;
        event.event.button.y = y;
        event.event.button.clicks = 1;
        event.event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    EventManager::getInstance()->pushEventToQueue(event);
}

// Queues press and release together, so no key stays held into a later frame.
void pushKey(SDL_Keycode key) {
    for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
        znEvent event;
        event.event.type = type;
        event.event.key.keysym.sym = key;
        event.event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        EventManager::getInstance()->pushEventToQueue(event);
    }
}

void postLanguageSwitch(const char* language) {
    ActManager* acts = ActManager::getInstance();
    // Yields a SceneMsgSendString only because the Session constructor registered a factory for
    // this type. After postMessage() the message is no longer ours; in the other branch it is
    // deleted here, which does nothing for a null pointer.
    SceneMsg* message = acts->messageTypes.createInstance(SCENE_MSG_SEND_STRING);
    if (auto* text = dynamic_cast<SceneMsgSendString*>(message)) {
        text->text = std::string("SWITCH_TO_") + language;
        text->number = -1;
        text->broadcast = 1;
        acts->postMessage(text);
    } else {
        delete message;
    }
}

void drawScenes() {
    // Clears with the renderer's current draw colour, which the Session constructor sets to the
    // configured background.
    SDL_RenderClear(softwareRenderer);
    ActManager* acts = ActManager::getInstance();
    for (size_t i = 0; i < acts->sceneCount(); ++i)
        if (Scene* scene = acts->sceneAt(i)) scene->draw();
}

// Act changes the scenes asked for, as the main loop carries them out.
void applyActChanges(Session& session) {
    // The queue is drained before the first change is carried out. Loading an act may queue
    // further changes, and those then wait for the next frame, so acts that keep requesting each
    // other cannot trap this loop.
    std::vector<ActChangeData> changes;
    znEvent event;
    while (EventManager::getInstance()->getEventFromQueue(CHANGE_ACT, event) == 1) {
        // Copied, because the payload is released right after.
        if (const ActChangeData* data = event.payload()) changes.push_back(*data);
        event.releasePayload();
    }
    ActManager* acts = ActManager::getInstance();
    for (const ActChangeData& change : changes) {
        if (change.mode == REMOVE_FROM_TOP) acts->removeTopAct();
        // DESTROY_OTHERS first empties the stage and then, like ADD_ON_TOP, loads the named act.
        // With an empty name nothing is loaded.
        if (change.mode == DESTROY_OTHERS) acts->destroyAllScenes();
        if ((change.mode == ADD_ON_TOP || change.mode == DESTROY_OTHERS) && !change.actName.empty())
            session.loadAct(change.actName);
    }
}

// SDL_FlushEvents() discards events without freeing what they point to, so queued act changes are
// fetched and their payloads released first. Needs a live EventManager, which fixes its place in
// both the constructor and the destructor of Session.
void flushEvents() {
    znEvent event;
    while (EventManager::getInstance()->getEventFromQueue(CHANGE_ACT, event) == 1) event.releasePayload();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace

// The input is a scene file, a "%%" line and an objects file. An act made here shows the same
// scene file twice, once as each kind, so one input exercises both.
void runSceneFile(std::string_view input, const std::string& sceneFile, const std::string& firstKind,
                  const std::string& secondKind) {
    const std::vector<std::string> parts = splitParts(input, 2);
    setFile(sceneFile, parts[0]);
    setFile("fuzz/fuzz.objects", parts[1]);
    setFile("fuzz/fuzz.act", "[Config]\nname = Fuzz\norderOfScenes = first, second\n"
                             "[first]\nsceneType = " + firstKind + "\nfilename = " + sceneFile + "\n"
                             "[second]\nsceneType = " + secondKind + "\nfilename = " + sceneFile + "\n");
    // Must come after the setFile() calls, since the constructor is what puts those files in
    // place.
    Session session;
    session.loadAct("fuzz/fuzz.act");
    session.drive(6);
}

// Cuts the input at lines that consist of "%%" and returns exactly `count` parts, empty ones where
// the input has too few. With a count of 2, "a\n%%\nb\n%%\nc" gives "a\n" and "b\n%%\nc": once the
// last part has begun, further separators are ordinary text.
std::vector<std::string> splitParts(std::string_view input, size_t count) {
    std::vector<std::string> parts(1);
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        if ((line == "%%" || line == "%%\r") && parts.size() < count) {
            parts.emplace_back();
        } else {
            parts.back().append(line);
            // A final line without a newline stays without one, so the parts keep the input's
            // exact bytes.
            if (end < input.size()) parts.back().push_back('\n');
        }
        start = end + 1;
    }
    parts.resize(count);
    return parts;
}

void quietLogs() {
    enableLogOutput(0);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}

void start(int* argc, char*** argv) {
    // Corpus folders and the path options that libFuzzer reads after this.
    for (int i = 1; i < *argc; ++i) {
        // enterWorkingFolder() changes the current directory below, and a relative path would then
        // point into the temporary folder. For example "-dict=a.dict" becomes "-dict=" followed by
        // the absolute path, while flags without "=" and other options stay untouched. The
        // strdup() copies are never freed because argv is used for the rest of the run.
        const std::string arg = (*argv)[i];
        std::string option;
        std::string path = arg;
        if (arg[0] == '-') {
            const size_t equals = arg.find('=');
            if (equals == std::string::npos) continue;
            option = arg.substr(0, equals + 1);
            if (option != "-dict=" && option != "-artifact_prefix=" && option != "-exact_artifact_path=") continue;
            path = arg.substr(equals + 1);
        }
        if (path.empty() || fs::path(path).is_absolute()) continue;
        // A prefix may end in a separator, which absolute() keeps.
        (*argv)[i] = strdup((option + fs::absolute(path).string()).c_str());
    }
    quietLogs();
    // SDL reads the driver names during SDL_Init() and Mix_OpenAudio(), so they have to be set
    // before.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) std::abort();
    if (TTF_Init() != 0) std::abort();
    if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) std::abort();
    platform::setProcessStarter(&startNothing);
    INIReader::setParseCache(&parseCache);
    // The bundled fonts' faces, with their glyphs, for the whole run (the
    // first sixteen sizes asked for; the seeds ask for the bundled ones first).
    znFont::keepFaces(16);

    for (const char* tree : kDataTrees) readDataTree(fs::path(TG_SOURCE_DIR) / tree);
    // The bundled configuration on a screen of the renderer's size: what
    // scenes draw into (cached pictures, fades) is made per input, and a
    // full-size screen would cost most of each run in clearing memory.
    std::string& config = bundledFiles["resources/config/main.config"];
    // Rewrites the line from the key to its end, giving "Logical Size = 160, 90". A key that is
    // absent, or that stands on a last line without a newline, is left alone.
    for (const char* key : {"Logical Size", "Screen Size"}) {
        const size_t at = config.find(key);
        const size_t end = at == std::string::npos ? at : config.find('\n', at);
        if (end != std::string::npos)
            config.replace(at, end - at, std::string(key) + " = " + std::to_string(kScreenWidth) + ", " +
                                             std::to_string(kScreenHeight));
    }
    // Has to precede loadBundledTextures(), which finds the images through the links made here.
    enterWorkingFolder(TG_SOURCE_DIR);
    screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGBA8888);
    softwareRenderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    if (!softwareRenderer) std::abort();
    // Created here and not per Session, because the decoded textures are to outlive each input;
    // the destructor of Session only resets it.
    SpriteManager::createManager()->initialize(softwareRenderer);
    loadBundledTextures();
}

SDL_Renderer* renderer() { return softwareRenderer; }

// `name` is relative to resources/. Setting a name twice keeps the later text.
void setFile(const std::string& name, std::string text) { inputFiles["resources/" + name] = std::move(text); }

Session::Session() {
    // Swaps the input's texts into bundledFiles and remembers what they displaced. Texts are moved
    // both ways, so the cost depends on the input's files and not on the bundled set.
    for (auto& [path, text] : inputFiles) {
        const auto bundled = bundledFiles.find(path);
        if (bundled == bundledFiles.end()) {
            setAside.emplace_back(path, std::nullopt);
            bundledFiles.emplace(path, std::move(text));
        } else {
            setAside.emplace_back(path, std::move(bundled->second));
            bundled->second = std::move(text);
        }
    }
    inputFiles.clear();
    FileHandle::serveFromMemory(&bundledFiles);
    currentLanguage = "HUN";

    LoadedFiles::init();
    EventManager::createManager();
    flushEvents();
    ObjectManager::createManager();
    AudioManager::createManager();
    FontManager::createManager()->setRenderer(softwareRenderer);
    MainConfig::setFileReader(&ConfigFileLoader::readInto);
    FontsFileLoader::installSystemFontHandler();
    MainConfig::createManager();
    SceneCollisionPropsProcessor::createManager();
    ObjectCollisionPropsProcessor::createManager();
    ActFileLoader::install();
    ObjectSceneFileLoader::install();
    TiledSceneFileLoader::install();
    ActManager* acts = ActManager::createManager();
    OrderedDrawer::createManager();
    // The names are what an act file gives as sceneType, so the kinds passed to runSceneFile()
    // have to match one of them.
    acts->registerSceneType("StaticTiledScene", new SceneFactory<StaticTiledScene>());
    acts->registerSceneType("ScrollableTiledScene", new SceneFactory<ScrollableTiledScene>());
    acts->registerSceneType("LauncherScene", new SceneFactory<LauncherScene>());
    acts->registerSceneType("BackgroundScene", new SceneFactory<BackgroundScene>());
    acts->registerSceneMsgType(SCENE_MSG_SEND_STRING, new SceneMsgFactory<SceneMsgSendString>());
    acts->registerSceneMsgType(SCENE_MSG_CLOSE_SCENE, new SceneMsgFactory<SceneMsgCloseScene>());
    const MainConfig* config = MainConfig::getInstance();
    SDL_SetRenderDrawColor(softwareRenderer, config->backgroundColor.r, config->backgroundColor.g,
                           config->backgroundColor.b, config->backgroundColor.a);
}

Session::~Session() {
    // Scenes go first, while the managers they work with still exist, and queued payloads are
    // released before the EventManager goes.
    tearDownScenes();
    flushEvents();
    OrderedDrawer::destroyManager();
    ActManager::destroyManager();
    SceneCollisionPropsProcessor::destroyManager();
    ObjectCollisionPropsProcessor::destroyManager();
    FontManager::destroyManager();
    MainConfig::destroyManager();
    AudioManager::destroyManager();
    ObjectManager::destroyManager();
    EventManager::destroyManager();
    resetSpriteManager();
    LoadedFiles::destroy();
    // Serving stops before the map is changed back.
    FileHandle::serveFromMemory(nullptr);
    for (auto& [path, text] : setAside) {
        if (text)
            bundledFiles[path] = std::move(*text);
        else
            bundledFiles.erase(path);
    }
    // Also makes isBundledText() accept the restored paths again.
    setAside.clear();
}

void Session::loadAct(const std::string& actName) {
    ActManager* acts = ActManager::getInstance();
    acts->loadAct(actName, softwareRenderer);
    acts->deleteActLoader();
}

void Session::drive(int frames) {
    ActManager* acts = ActManager::getInstance();
    const MainConfig* config = MainConfig::getInstance();
    // The input may replace the main configuration, so the size can be zero or negative.
    const int width = config->logicalSize.width > 0 ? config->logicalSize.width : kScreenWidth;
    const int height = config->logicalSize.height > 0 ? config->logicalSize.height : kScreenHeight;
    for (int frame = 0; frame < frames; ++frame) {
        // A walk over a grid of points that differs from frame to frame.
        // (In 64 bits: a configuration may give any size.)
        const int x = static_cast<int>(static_cast<int64_t>(frame * 7 % 11) * width / 10);
        // The factors run from 0 to 10 for x and 0 to 8 for y, so both edges are reached. On 160 x
        // 90, frame 1 gives 7 * 160 / 10 = 112 and 5 * 90 / 8 = 56.
        const int y = static_cast<int>(static_cast<int64_t>(frame * 5 % 9) * height / 8);
        pushMouse(SDL_MOUSEMOTION, x, y);
        if (frame % 2 == 1) {
            pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
            pushMouse(SDL_MOUSEBUTTONUP, x, y);
        }
        // In a run of six frames, frame 2 sends Down and frame 5 sends Return.
        if (frame % 3 == 2) pushKey(frame % 2 ? SDLK_RETURN : SDLK_DOWN);
        if (frame == frames / 2) postLanguageSwitch("ENG");
        acts->handleEvents();
        // The last step jumps 100 seconds ahead, so that long timers and large time steps are
        // covered without many frames.
        acts->update(frame + 1 == frames ? 100000 : 16);
        AudioManager::getInstance()->processPlayQueue();
        // Done after handling and updating, so scenes are not removed while those calls are still
        // going through them.
        applyActChanges(*this);
        drawScenes();
    }
}

void Session::tearDownScenes() {
    ActManager* acts = ActManager::getInstance();
    if (!acts) return;
    // Takes acts off one by one until none is reported removed; destroyAllScenes() then clears
    // what is left.
    while (acts->removeTopAct() > 0) {
    }
    acts->destroyAllScenes();
}

}  // namespace fuzzworld
