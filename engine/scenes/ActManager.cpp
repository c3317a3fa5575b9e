/*
 * Keeps one stack of scenes and drives it: loading an act appends scenes, and input, messages and
 * updates walk the stack from the highest index down. The walks go by index under a WalkGuard, so
 * a handler may load or remove scenes meanwhile: new ones land above the current index, removed
 * ones leave an empty slot until the outermost guard ends. The act bookkeeping, in contrast,
 * changes at once. The collision range, the lowest index the detector looks at, is moved along
 * when slots below it are erased.
 */
#include "engine/scenes/ActManager.h"

#include <algorithm>

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/core/Log.h"
#include "engine/collision/ObjectCollisionDetector.h"
#include "engine/events/EventManager.h"
#include "engine/events/SceneMsgOutlet.h"
#include "engine/scenes/ObjectScene.h"
#include "engine/scenes/OrderedDrawer.h"
#include "engine/scenes/WindowScene.h"

namespace {
ActManager* instance = nullptr;
// Kept outside the manager, so one installation also serves managers created later.
ActManager::ActLoaderFactory actLoaderFactory = nullptr;
}  // namespace

// Marks a walk over the scene stack; removals asked for meanwhile wait for
// the outermost walk to end.
class ActManager::WalkGuard {
public:
    // Guards nest: handleEvents holds one and dispatchEvent adds another, so walkDepth_ reaches 2
    // and removals wait until handleEvents lets go.
    explicit WalkGuard(ActManager& manager) : manager_(manager) { ++manager_.walkDepth_; }
    ~WalkGuard() {
        if (--manager_.walkDepth_ == 0) manager_.finishWalk();
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    ActManager& manager_;
};

ActManager* ActManager::createManager() {
    delete instance;
    // Cleared before the constructor runs, so getInstance answers null during construction instead
    // of the deleted manager.
    instance = nullptr;
    instance = new ActManager();
    return instance;
}

ActManager* ActManager::getInstance() {
    if (!instance) logMessage(LOG_ERROR, "ActManager::getInstance", "Act Manager is not yet created.");
    return instance;
}

void ActManager::destroyManager() {
    logMessage(LOG_TRACE, "ActManager::destroyManager", "Destroying ActManager...");
    if (!instance) {
        logMessage(LOG_ERROR, "ActManager::destroyManager", "ActManager instance is NULL, but how?");
        return;
    }
    delete instance;
    instance = nullptr;
    logMessage(LOG_TRACE, "ActManager::destroyManager", "ActManager destroyed.");
}

void ActManager::setActLoaderFactory(ActLoaderFactory factory) { actLoaderFactory = factory; }

ActManager::ActManager() {
    // The tiled and window scene types are registered by the layers that
    // define them, when the engine starts.
    registerSceneType("ObjectScene", new SceneFactory<ObjectScene>());
    registerSceneType("WindowScene", new SceneFactory<WindowScene>());
    collisionDetector_ = std::make_unique<ObjectCollisionDetector>(scenes_);
    // Menu buttons sit below this layer and reach the message types and the
    // queue through the outlet.
    SceneMsgOutlet::connect(
        &messageTypes, [](void* receiver, SceneMsg* message) { static_cast<ActManager*>(receiver)->postMessage(message); }, this);
    logMessage(LOG_TRACE, "ActManager::ActManager", "ActManager Created.");
}

// Scenes go while the message queues still exist, so a message posted straight to the manager by a
// dying scene has a place to land and is freed by the clears that follow.
ActManager::~ActManager() {
    logMessage(LOG_TRACE, "ActManager::~ActManager", "Destroying ActManager...");
    SceneMsgOutlet::disconnect(&messageTypes);
    destroyAllScenes();
    messages_.clear();
    delayed_.clear();
    collisionDetector_.reset();
    actLoader.reset();
    logMessage(LOG_TRACE, "ActManager::~ActManager", "ActManager Destroyed.");
}

void ActManager::registerSceneMsgType(const SceneMsgID& id, AbstractFactory<SceneMsg>* factory) {
    logMessage(LOG_TRACE, "ActManager::registerSceneMsgType", "Registering Scene Message Type: id: %d, name: %s", id.id,
               id.name.c_str() ? id.name.c_str() : "");
    messageTypes.registerFactory(id, factory);
}

void ActManager::registerSceneType(const std::string& typeName, AbstractFactory<Scene>* factory) {
    sceneTypes.registerFactory(typeName, factory);
}

void ActManager::setCollisionDetector(std::unique_ptr<CollisionDetectorBase> detector) {
    collisionDetector_ = std::move(detector);
    if (collisionDetector_ && !scenes_.empty()) collisionDetector_->setEndSceneIndex(collisionEndIndex_);
}

void ActManager::setCollisionRange(int32_t endIndex) {
    // Stored even when the detector is not told, so collisionEndSceneIndex still reports it. With
    // 5 scenes on the stack, 3 is passed on, while 5 is only stored.
    collisionEndIndex_ = endIndex < 0 ? 0 : endIndex;
    // A detector refuses an index beyond the stack; an empty act leaves the
    // previous range, which then covers nothing new.
    if (collisionDetector_ && static_cast<size_t>(collisionEndIndex_) < scenes_.size())
        collisionDetector_->setEndSceneIndex(collisionEndIndex_);
}

// The previous loader goes first, so a reader returned by an earlier call must not be used after
// this one starts. Without a factory the stack stays untouched.
INIReader* ActManager::loadAct(const std::string& fileName, SDL_Renderer* renderer) {
    const size_t oldCount = scenes_.size();
    actLoader.reset();
    if (!actLoaderFactory) {
        logMessage(LOG_ERROR, "ActManager::loadAct", "No act file loader installed. Act file: %s", fileName.c_str());
        return nullptr;
    }
    actLoader = actLoaderFactory();
    actLoader->processFile(fileName);
    processLoadedAct(*actLoader, renderer);

    // The count before loading is the index of the act's first entry: with 3 scenes stacked and 2
    // added, the new ones sit at 3 and 4 and the range starts at 3.
    setCollisionRange(static_cast<int32_t>(oldCount));

    if (SceneCollisionPropsProcessor* sceneGroups = SceneCollisionPropsProcessor::getInstance()) {
        sceneGroups->warningIfInvalidGroupNameInCollisionMap();
        if (!sceneGroups->tooManyCollisionGroups(static_cast<int>(sceneGroups->groupCount())))
            sceneGroups->processScenesCollisionSettings();
    }
    if (ObjectCollisionPropsProcessor* objectGroups = ObjectCollisionPropsProcessor::getInstance()) {
        objectGroups->generateFinalCollisionIDs();
        objectGroups->assignObjectGroupMasks();
        objectGroups->buildObjectCollidesWithMasks();
        objectGroups->publishObjectCollisionProps();
    }
    if (SceneCollisionPropsProcessor* sceneGroups = SceneCollisionPropsProcessor::getInstance()) {
        for (auto& scene : scenes_) {
            // Props a scene already has are kept, so loading a second act does not replace those
            // given out for the first.
            if (!scene || scene->name.empty() || scene->collisionProps) continue;
            scene->collisionProps =
                std::make_unique<CollisionProps>(sceneGroups->getCollisionPropsForScene(znCharStr(scene->name.c_str())));
        }
    }
    return actLoader->getActReader();
}

void ActManager::processLoadedAct(ActFileSource& loader, SDL_Renderer* renderer) {
    const std::string& actName = loader.getActName();
    logMessage(LOG_TRACE, "ActManager::processLoadedAct", "Processing Act: %s", actName.c_str());
    auto act = std::make_unique<ActEntry>();
    act->name = actName;
    for (const SceneEntry& entry : loader.getSceneEntries()) {
        logMessage(LOG_TRACE, "ActManager::processLoadedAct", "Processing Scene: %s", entry.name.c_str());
        // A null result is stacked too, so entry k of the act file sits at the old scene count
        // plus k.
        scenes_.emplace_back(processScene(renderer, entry, *act));
    }
    if (acts.checkSceneIDIntegrity(*act) == 0) acts.acts.push_back(std::move(act));
    logMessage(LOG_TRACE, "ActManager::processLoadedAct", "Act Processing finished for: %s", actName.c_str());
}

Scene* ActManager::processScene(SDL_Renderer* renderer, const SceneEntry& entry, ActEntry& act) {
    // The unique_ptr owns the scene until its load succeeds; a failed load deletes it on return.
    // An unknown type uses up no scene id, because ids are handed out in loadScene.
    std::unique_ptr<Scene> scene(sceneTypes.createScene(entry.sceneType));
    if (scene) {
        scene->setRenderer(renderer);
        if (loadScene(entry, *scene, act) == 0) return scene.release();
        return nullptr;
    }
    const DataPlaceScope here(entry.place.withKey("sceneType"));
    logMessage(LOG_ERROR, "ActManager::processScene", "Scene type is not registered: %s. Scene filename: %s, Scene name: %s",
               entry.sceneType.c_str(), entry.fileName.c_str(), entry.name.c_str());
    return nullptr;
}

ReturnCode ActManager::loadScene(const SceneEntry& entry, Scene& scene, ActEntry& act) {
    // Set before the load, so the scene knows its id while it reads its file. The counter is not
    // taken back on failure: at 7, this scene gets 7 and the next one 8 either way.
    scene.sceneId = acts.nextSceneId++;
    // A scene file that cannot be opened is the act's "filename" mistake;
    // what its reader finds inside belongs to the scene file itself.
    ReturnCode result = 0;
    {
        const DataPlaceScope here(entry.place.withKey("filename"));
        result = scene.load(entry.fileName);
    }
    if (result == 0) {
        act.sceneIds.push_back(scene.sceneId);
        return result;
    }
    const DataPlaceScope here(result == rc::FILE_NOT_OPENED ? entry.place.withKey("filename")
                                                            : DataPlace{entry.fileName, {}, {}});
    logMessage(LOG_ERROR, "ActManager::loadScene", "Couldn't register scene: %s, Type: %s, filename: %s", entry.name.c_str(),
                   entry.sceneType.c_str(), entry.fileName.c_str());
    return result;
}

void ActManager::handleEvents() {
    EventManager* events = EventManager::getInstance();
    if (!events) return;
    // Held across the whole queue, so a scene removed by one event keeps its empty slot until the
    // last event has been dispatched.
    WalkGuard walk(*this);
    znEvent event;
    while (events->getEventFromQueue(ANY_KIND_OF_USER_INPUT, event) == 1) {
        if (events->trackControllerDevice(event.event) == 1) {
            if (event.type() == SDL_CONTROLLERDEVICEREMOVED) menuInput_.forgetController(event.event.cdevice.which);
            continue;
        }
        dispatchEvent(event.event);
    }
}

void ActManager::dispatchEvent(const SDL_Event& event) {
    WalkGuard walk(*this);
    // Translated once: the stick's state must see each event once only.
    const MenuAction action = menuInput_.translate(event);
    for (size_t i = scenes_.size(); i-- > 0;) {
        Scene* scene = scenes_[i].get();
        if (!scene) continue;
        // A scene may remove itself here and still not consume the action. The handleEvent call
        // that follows then works on a living object, because the guard has only parked the scene.
        if (action != MenuAction::NONE && scene->handleMenuAction(action, event) == 1) break;
        if (scene->handleEvent(event) == 1) break;
    }
}

// The caller keeps ownership, so a scene must not hold on to the reference after its handler
// returns. No guard is taken here: the loop relies on the one held by update, without which a
// scene closing itself would be erased under it.
void ActManager::routeMessage(SceneMsg& message, const Scene* sender) {
    for (size_t i = scenes_.size(); i-- > 0;) {
        Scene* scene = scenes_[i].get();
        if (!scene || scene == sender) continue;
        if (scene->handleSceneMessage(message) == 1 && !message.broadcast) break;
    }
}

void ActManager::update(uint32_t milliseconds) {
    if (OrderedDrawer* queues = OrderedDrawer::instanceIfAny()) queues->resetDrawnFlags();
    // One guard covers the whole step. A scene removed by a message handler is skipped by the
    // later loops, as its slot is null, and is destroyed only after the collision pass.
    WalkGuard walk(*this);

    // A count of 2 falls to 1 and then 0 in the next two steps; the third step moves the message
    // to the queue and routes it in that same step.
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (it->second > 0) {
            --it->second;
            ++it;
        } else {
            messages_.push_back(std::move(it->first));
            it = delayed_.erase(it);
        }
    }

    for (size_t i = scenes_.size(); i-- > 0;) {
        if (i >= scenes_.size()) continue;
        Scene* sender = scenes_[i].get();
        if (!sender) continue;
        // Each sender is drained before the walk moves down. A reply sent by a lower scene is
        // therefore routed in this step, while one from a higher scene waits for the next.
        while (sender->hasOutgoingMessages()) {
            std::unique_ptr<SceneMsg> message(sender->takeOutgoingMessage());
            if (!message) break;
            routeMessage(*message, sender);
        }
    }

    // Messages posted while these are handled wait for the next step.
    std::deque<std::unique_ptr<SceneMsg>> current;
    current.swap(messages_);
    while (!current.empty()) {
        std::unique_ptr<SceneMsg> message = std::move(current.front());
        current.pop_front();
        if (message) routeMessage(*message, nullptr);
    }

    for (size_t i = scenes_.size(); i-- > 0;) {
        if (Scene* scene = scenes_[i].get()) scene->update(milliseconds);
    }

    if (collisionDetectionOn == 1) runCollisionStep(milliseconds);
}

void ActManager::runCollisionStep(uint32_t milliseconds) {
    if (collisionDetector_ && !scenes_.empty()) collisionDetector_->detectCollisions(milliseconds);
}

void ActManager::postMessage(SceneMsg* message) {
    if (message) messages_.emplace_back(message);
}

void ActManager::postDelayedMessage(SceneMsg* message, int32_t steps) {
    if (message) delayed_.emplace_back(std::unique_ptr<SceneMsg>(message), steps < 0 ? 0 : steps);
}

Scene* ActManager::sceneById(int32_t sceneId) const {
    for (const auto& scene : scenes_) {
        if (scene && scene->sceneId == sceneId) return scene.get();
    }
    return nullptr;
}

void ActManager::dropSceneAt(size_t index) {
    if (walkDepth_ > 0) {
        // The scene may be the one running right now: keep it alive and its
        // slot empty until the walk is over.
        removedDuringWalk_.push_back(std::move(scenes_[index]));
        // The index stays right until the walk ends, since meanwhile nothing is erased and new
        // scenes are appended at the end.
        pendingRemovals_.push_back(index);
        return;
    }
    eraseSceneAt(index);
}

// With the range at 3, erasing index 1 moves it to 2, while erasing index 4 leaves it at 3.
void ActManager::eraseSceneAt(size_t index) {
    scenes_.erase(scenes_.begin() + static_cast<std::ptrdiff_t>(index));
    // A scene below the newest act's leaves: the act's scenes move down one.
    if (static_cast<int32_t>(index) < collisionEndIndex_) setCollisionRange(collisionEndIndex_ - 1);
}

void ActManager::finishWalk() {
    std::sort(pendingRemovals_.begin(), pendingRemovals_.end());
    pendingRemovals_.erase(std::unique(pendingRemovals_.begin(), pendingRemovals_.end()), pendingRemovals_.end());
    // Goes from the highest index down, so erasing one slot does not shift those still to come.
    // The list 5, 2, 5 has become 2, 5 and erases 5, then 2. Doubles arise when destroyAllScenes
    // follows a single removal in the same walk.
    for (size_t k = pendingRemovals_.size(); k-- > 0;) {
        eraseSceneAt(pendingRemovals_[k]);
    }
    pendingRemovals_.clear();
    removedDuringWalk_.clear();
}

ActEntry* ActManager::removeScene(int32_t sceneId) {
    ActEntry* act = acts.getActOfScene(sceneId);
    if (!act) return nullptr;
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i] && scenes_[i]->sceneId == sceneId) {
            dropSceneAt(i);
            break;
        }
    }
    // Comes after the act lookup, which finds the act through this very id.
    acts.removeSceneID(sceneId);
    return act;
}

int ActManager::removeTopAct() {
    // Acts emptied by single removals have nothing left to take.
    while (!acts.acts.empty() && acts.acts.back()->sceneIds.empty()) acts.acts.pop_back();
    if (acts.acts.empty()) return 0;
    // A copy, because removeScene takes each id out of the act's own list while the loop runs.
    const std::vector<int32_t> ids = acts.acts.back()->sceneIds;
    for (int32_t id : ids) removeScene(id);
    acts.acts.pop_back();
    // The act below is now the newest one.
    int32_t lowest = static_cast<int32_t>(scenes_.size());
    // If the act below owns the scenes at 0 to 2, the search stops at 0. With no act left, the
    // stack size stays as the range.
    if (!acts.acts.empty()) {
        for (size_t i = 0; i < scenes_.size(); ++i) {
            const auto& owned = acts.acts.back()->sceneIds;
            if (scenes_[i] && std::find(owned.begin(), owned.end(), scenes_[i]->sceneId) != owned.end()) {
                lowest = static_cast<int32_t>(i);
                break;
            }
        }
    }
    if (walkDepth_ == 0) setCollisionRange(lowest);
    return static_cast<int>(ids.size());
}

void ActManager::destroyAllScenes() {
    if (walkDepth_ > 0) {
        for (size_t i = 0; i < scenes_.size(); ++i) {
            if (scenes_[i]) removedDuringWalk_.push_back(std::move(scenes_[i]));
            pendingRemovals_.push_back(i);
        }
    } else {
        // Reset one by one to fix the order of destruction, which clear alone does not promise.
        for (auto& scene : scenes_) scene.reset();
        scenes_.clear();
    }
    acts.acts.clear();
    // An act loaded later in the same walk still ends up right: above 5 emptied slots its range
    // starts at 5, and finishWalk lowers it by one for each erased slot, down to 0.
    collisionEndIndex_ = 0;
}
