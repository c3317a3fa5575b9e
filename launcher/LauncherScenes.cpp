#include "launcher/LauncherScenes.h"

#include <algorithm>
#include <set>

#include "engine/collision/PointerHitTest.h"
#include "engine/core/Log.h"
#include "engine/data/INIReader.h"
#include "engine/events/EventManager.h"
#include "engine/events/SceneMsg.h"
#include "engine/loaders/ObjectSceneFileLoader.h"
#include "engine/objects/MenuButton.h"
#include "engine/scenes/ActManager.h"
#include "launcher/StartFailureDialog.h"
#include "launcher/TGLAUNCHER_MainLoop.h"

namespace {

// What the entries start where the data names nothing else.
constexpr const char* kCommands[] = {"MENU1", "MENU2", "MENU3", "MENU4"};
constexpr const char* kHungarianPrograms[] = {"TavikGame/TavikGame.EXE", "TavikMolvarPelodin/Pelodin.EXE",
                                              "TavikMolvar/TavikMolvar.EXE", "notepad readme.txt"};
constexpr const char* kEnglishPrograms[] = {"EngTavikGame/TavikGame.EXE", "EngTavikMolvarPelodin/Pelodin.EXE",
                                            "EngTavikMolvar/TavikMolvar.EXE", "notepad readme_eng.txt"};
constexpr const char* kQuitCommand = "MENU5";
constexpr const char* kSwitchPrefix = "SWITCH_TO_";

// The command a placement's button sends: the first word of its
// "sceneMessageData".
std::string commandOfPlacement(const INIReader& reader) {
    if (!reader.fieldExists("sceneMessageData")) return {};
    std::vector<std::string> words;
    if (reader.getStringList("sceneMessageData", words, 0, ',') != rc::OK || words.empty()) return {};
    return words.front();
}

// Loads the scene as an object scene does, then reads "language" from the
// same file's "Config". The loader stays for the caller's further keys.
ReturnCode loadWithLanguage(ObjectScene& scene, ObjectSceneFileLoader& loader, const std::string& fileName,
                            std::string& language) {
    const ReturnCode result = loader.processFile(fileName);
    ObjectSceneData data;
    loader.takeResults(data);
    scene.adopt(data);
    if (INIReader* reader = loader.getReaderObject(); reader && reader->setSection(1, "Config"))
        reader->getString("language", language, 1);
    return result;
}

void showIf(ObjectScene& scene, bool shown) {
    scene.props.changeProp(SCENE_ENABLED, shown ? 1 : 0);
    scene.props.changeProp(SCENE_VISIBLE, shown ? 1 : 0);
}

// The pointer as the enabled menu saw it last. A menu that is shown by a
// language switch starts from here; its own position is from before it was
// hidden (or from start-up) and would stand for a button the pointer left.
int32_t lastPointer[2] = {-1, -1};
// Likewise the focus, as a place in reading order: the menus are laid out
// alike, so a language switch chosen by key stays focused in the new menu.
int lastFocus = -1;

uint64_t sdlTicks() { return SDL_GetTicks64(); }
LauncherScene::Clock launcherClock = &sdlTicks;

// A switch to a language without a usable menu would leave an empty or a
// dead-end screen (and save that language): every scene keeps its state.
bool switchAllowed(const std::string& language) { return menuUsableFor(language); }

const SceneMsgSendString* asSendString(const SceneMsg& message) {
    if (message.id.id != SCENE_MSG_SEND_STRING.id) return nullptr;
    return dynamic_cast<const SceneMsgSendString*>(&message);
}

}  // namespace

std::string launcherCommandLine(const std::string& program) { return "cmd /c start " + program; }

std::string languageOfSwitchCommand(const std::string& command) {
    const std::string prefix = kSwitchPrefix;
    if (command.size() <= prefix.size() || command.compare(0, prefix.size(), prefix) != 0) return {};
    return command.substr(prefix.size());
}

bool menuUsableFor(const std::string& language) {
    const ActManager* acts = ActManager::getInstance();
    if (!acts || language.empty()) return false;
    for (const auto& scene : acts->sceneList()) {
        const auto* menu = dynamic_cast<const LauncherScene*>(scene.get());
        if (menu && menu->language == language && menu->usable()) return true;
    }
    return false;
}

std::set<std::string> reachableLanguages() {
    std::set<std::string> reachable{"HUN", currentLanguage};
    const ActManager* acts = ActManager::getInstance();
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i) {
        const auto* menu = dynamic_cast<const LauncherScene*>(acts->sceneAt(i));
        if (!menu || !menu->objects) continue;
        for (ObjectBase* object : *menu->objects) {
            const auto* button = dynamic_cast<const MenuButton*>(object);
            const SceneMsgSendString* text = button && button->sceneMessage ? asSendString(*button->sceneMessage) : nullptr;
            if (text && !languageOfSwitchCommand(text->text).empty()) reachable.insert(languageOfSwitchCommand(text->text));
        }
    }
    return reachable;
}

void warnOfSharedMenuNumbers() {
    const ActManager* acts = ActManager::getInstance();
    if (!acts) return;
    std::vector<const LauncherScene*> menus;
    for (const auto& scene : acts->sceneList())
        if (const auto* menu = dynamic_cast<const LauncherScene*>(scene.get())) menus.push_back(menu);
    // Only menus the player can reach take commands.
    const std::set<std::string> reachable = reachableLanguages();
    const auto canReach = [&](const std::string& language) { return reachable.count(language) > 0; };
    for (size_t later = 0; later < menus.size(); ++later) {
        if (!canReach(menus[later]->language)) continue;
        for (size_t earlier = 0; earlier < later; ++earlier) {
            if (menus[earlier]->menuNumber != menus[later]->menuNumber || menus[earlier]->language == menus[later]->language ||
                !canReach(menus[earlier]->language))
                continue;
            const DataPlaceScope here(menus[later]->numberPlace);
            logMessage(LOG_WARNING, "LauncherScene::load",
                       "The %s and %s menus share the menu number %d: an entry of one starts the other's program; give "
                       "each menu a menuNumber of its own",
                       menus[earlier]->language.c_str(), menus[later]->language.c_str(), menus[later]->menuNumber);
            break;
        }
    }
}

void LauncherScene::setClock(Clock clock) { launcherClock = clock ? clock : &sdlTicks; }

namespace {
LauncherScene* shownMenu() {
    const ActManager* acts = ActManager::getInstance();
    if (!acts) return nullptr;
    for (const auto& scene : acts->sceneList()) {
        auto* menu = dynamic_cast<LauncherScene*>(scene.get());
        if (menu && menu->props.isSet(SCENE_ENABLED | SCENE_VISIBLE)) return menu;
    }
    return nullptr;
}
}  // namespace

LauncherScene::ShownState LauncherScene::shownState() {
    ShownState state;
    LauncherScene* menu = shownMenu();
    if (!menu) return state;
    if (menu->objects) state.focus = menu->menuFocus.focusIndex(*menu->objects, menu->drawerOffset());
    state.pointer[0] = menu->pointerX;
    state.pointer[1] = menu->pointerY;
    return state;
}

void LauncherScene::resume(const ShownState& state) {
    LauncherScene* menu = shownMenu();
    if (!menu) return;
    menu->pointerX = state.pointer[0];
    menu->pointerY = state.pointer[1];
    if (menu->objects) menu->menuFocus.focusIndexed(state.focus, *menu->objects, menu->drawerOffset());
}

LauncherScene::~LauncherScene() = default;

ReturnCode LauncherScene::load(const std::string& fileName) {
    ObjectSceneFileLoader loader(sceneId);
    const ReturnCode result = loadWithLanguage(*this, loader, fileName, language);
    if (language == "HUN") menuNumber = 0;
    if (language == "ENG") menuNumber = 1;
    const auto& list = language == "HUN" ? kHungarianPrograms : kEnglishPrograms;
    programs.clear();
    for (size_t i = 0; i < std::size(kCommands); ++i) programs[kCommands[i]] = list[i];
    if (INIReader* reader = loader.getReaderObject(); reader && result == rc::OK) {
        if (reader->setSection(0, "Config")) {
            numberPlace = reader->placeOf(reader->fieldExists("menuNumber") ? "menuNumber" : "language");
            reader->getInt("menuNumber", menuNumber, 0);
        }
        for (const std::string& section : reader->getSectionOrder()) {
            if (section == "Config" || section.find("command:") != std::string::npos) continue;
            if (!reader->setSection(0, section) || !reader->fieldExists("program")) continue;
            std::string program;
            if (reader->getString("program", program, 1) != rc::OK) continue;
            const std::string command = commandOfPlacement(*reader);
            if (command.empty() || command == kQuitCommand || !languageOfSwitchCommand(command).empty()) {
                const DataPlaceScope here(reader->placeOf("program"));
                logMessage(LOG_ERROR, "LauncherScene::load",
                           "A program needs an entry that sends a menu command other than %s or a language switch; "
                           "the program is ignored: %s",
                           kQuitCommand, program.c_str());
                continue;
            }
            programs[command] = program;
        }
    }
    loadedWhole_ = result == rc::OK && loader.placementsFailed() == 0;
    usable_ = loadedWhole_ && offersAWayOn();
    return result;
}

bool LauncherScene::offersAWayOn() const {
    if (!objects) return false;
    for (ObjectBase* object : *objects) {
        auto* button = dynamic_cast<MenuButton*>(object);
        if (!button || !MenuFocus::canTakeFocus(*button)) continue;
        if (button->event.type() == SDL_QUIT) return true;
        const SceneMsgSendString* text = button->sceneMessage ? asSendString(*button->sceneMessage) : nullptr;
        if (!text) continue;
        if (text->text == kQuitCommand && text->number == menuNumber) return true;
        const std::string other = languageOfSwitchCommand(text->text);
        if (!other.empty() && other != language) return true;
    }
    return false;
}

void LauncherScene::startProgram(const std::string& command) {
    const auto program = programs.find(command);
    if (program == programs.end()) return;
    // Entries start their program once per double click. 0 marks an entry
    // that never started, so the clock's own zero counts as 1.
    const uint64_t now = std::max<uint64_t>(launcherClock(), 1);
    uint64_t& last = lastStartMs_[command];
    if (last != 0 && now - last < kRestartGuardMs) return;
    last = now;
    // The command interpreter runs hidden and starts the program in a window
    // of its own; the launcher keeps running whatever happens to it.
    const platform::StartResult result = platform::startHidden(launcherCommandLine(program->second));
    if (!result.started()) tellFailedStart(result);
}

void LauncherScene::tellFailedStart(const platform::StartResult& result) const {
    if (startFailureBeingTold()) return;
    if (StartFailureDialog* dialog = startFailureDialogFor(language))
        dialog->tell(result);
    else
        tellStartFailureInAMessageBox(result, language);
}

LauncherScene::Reply LauncherScene::replyTo(const SceneMsg& message) const {
    if (message.id.id == SCENE_MSG_CLOSE_SCENE.id)
        return dynamic_cast<const SceneMsgCloseScene*>(&message) ? Reply::CloseScene : Reply::None;
    const SceneMsgSendString* text = asSendString(message);
    if (!text) return Reply::None;
    if (text->number == menuNumber) {
        if (text->text == kQuitCommand) return Reply::Quit;
        if (programs.count(text->text) != 0) return Reply::StartProgram;
    }
    return languageOfSwitchCommand(text->text).empty() ? Reply::None : Reply::SwitchLanguage;
}

bool LauncherScene::takesSceneMessage(const SceneMsg& message) const { return replyTo(message) != Reply::None; }

int LauncherScene::handleSceneMessage(SceneMsg& message) {
    switch (replyTo(message)) {
        case Reply::None:
            return 0;
        case Reply::CloseScene:
            if (ActManager* acts = ActManager::getInstance())
                acts->removeScene(static_cast<SceneMsgCloseScene&>(message).sceneId);
            return 1;
        case Reply::Quit:
            quit();
            return 1;
        case Reply::StartProgram:
            startProgram(static_cast<SceneMsgSendString&>(message).text);
            return 1;
        case Reply::SwitchLanguage:
            break;
    }
    const SceneMsgSendString* text = asSendString(message);
    const std::string newLanguage = languageOfSwitchCommand(text->text);
    if (!switchAllowed(newLanguage)) {
        // The menu on screen speaks for all the scenes.
        if (props.isSet(SCENE_ENABLED))
            logMessage(LOG_WARNING, "LauncherScene::handleSceneMessage",
                       "The %s menu is missing, did not load whole or offers no way on; the language stays %s.",
                       newLanguage.c_str(), language.c_str());
        return 1;
    }
    currentLanguage = newLanguage;
    const bool wasShown = props.isSet(SCENE_ENABLED);
    showIf(*this, language == newLanguage);
    if (!wasShown && props.isSet(SCENE_ENABLED)) {
        if (lastPointer[0] >= 0) {
            pointerX = lastPointer[0];
            pointerY = lastPointer[1];
        }
        if (objects) menuFocus.focusIndexed(lastFocus, *objects, drawerOffset());
    }
    if (!props.isSet(SCENE_ENABLED)) menuFocus.clear();
    return 1;
}

void LauncherScene::quit() const {
    if (EventManager* events = EventManager::getInstance()) {
        znEvent event;
        event.event.type = SDL_QUIT;
        events->pushEventToQueue(event);
    }
}

void LauncherScene::rememberFocus() {
    if (props.isSet(SCENE_ENABLED) && objects) lastFocus = menuFocus.focusIndex(*objects, drawerOffset());
}

ObjectBase* LauncherScene::backButton() {
    if (objects) {
        for (ObjectBase* object : *objects) {
            auto* button = dynamic_cast<MenuButton*>(object);
            if (!button || !MenuFocus::canTakeFocus(*button) || !button->sceneMessage) continue;
            const SceneMsgSendString* text = asSendString(*button->sceneMessage);
            if (text && text->text == kQuitCommand && text->number == menuNumber) return button;
        }
    }
    return WindowScene::backButton();
}

int LauncherScene::handleMenuAction(MenuAction action, const SDL_Event& event) {
    int taken = WindowScene::handleMenuAction(action, event);
    // A menu without its quit entry still quits on Escape.
    if (!taken && action == MenuAction::BACK && props.isSet(SCENE_ENABLED)) {
        quit();
        taken = 1;
    }
    rememberFocus();
    return taken;
}

int LauncherScene::handleEvent(const SDL_Event& event) {
    if (!props.isSet(SCENE_ENABLED)) return 0;
    bool pointerEvent = true;
    if (event.type == SDL_MOUSEMOTION) {
        pointerX = event.motion.x;
        pointerY = event.motion.y;
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        pointerX = event.button.x;
        pointerY = event.button.y;
    } else {
        pointerEvent = false;
    }
    lastPointer[0] = pointerX;
    lastPointer[1] = pointerY;
    if (pointerEvent) {
        focusUnderPointer(pointerX, pointerY);
        rememberFocus();
    }
    ObjectBase* hit = nullptr;
    if (drawer) {
        for (ObjectBase* object : drawer->objects) {
            if (!object || !object->props.isSet(OBJECT_ENABLED | CLICKABLE)) continue;
            if (!pointerHitsObject(*object, pointerX, pointerY, drawerOffset())) continue;
            hit = object;
            break;
        }
    }
    if (pointerEvent) trackPress(event, hit);
    if (hit) {
        if (event.type == SDL_MOUSEBUTTONUP) hit->onClick(event);
        return 1;
    }
    return props.isSet(SCENE_CATCH_ALL_INPUT) ? 1 : 0;
}

BackgroundScene::~BackgroundScene() = default;

ReturnCode BackgroundScene::load(const std::string& fileName) {
    ObjectSceneFileLoader loader(sceneId);
    return loadWithLanguage(*this, loader, fileName, language);
}

bool BackgroundScene::takesSceneMessage(const SceneMsg& message) const {
    const SceneMsgSendString* text = asSendString(message);
    return text && !languageOfSwitchCommand(text->text).empty();
}

int BackgroundScene::handleSceneMessage(SceneMsg& message) {
    if (!takesSceneMessage(message)) return 0;
    const std::string newLanguage = languageOfSwitchCommand(static_cast<const SceneMsgSendString&>(message).text);
    if (switchAllowed(newLanguage)) showIf(*this, language == newLanguage);
    return 1;
}
