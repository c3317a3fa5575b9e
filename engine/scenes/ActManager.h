#pragma once
// Loads acts, creates their scenes by type name and keeps every living
// scene in one stack (index 0 at the bottom). Hands input to the scenes
// from the top down, routes scene messages between them, steps them and
// runs collision detection after each step, and removes scenes on request.
//
// A scene whose type is unknown or whose load failed leaves a null entry in
// the stack; every walk over it skips such entries. Scenes removed while a
// walk is running (a scene closing itself from handleSceneMessage) leave
// the stack when the walk is over.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ReturnCode.h"
#include "engine/events/MenuInput.h"
#include "engine/events/SceneMsgBuilder.h"
#include "engine/scenes/ActFileSource.h"
#include "engine/scenes/ActInfo.h"
#include "engine/scenes/CollisionDetectorBase.h"
#include "engine/scenes/Scene.h"
#include "engine/scenes/SceneFactory.h"

class INIReader;

using SceneList = std::vector<std::unique_ptr<Scene>>;

class ActManager {
public:
    // Makes the reader of one act file; installed by the engine start-up.
    using ActLoaderFactory = std::unique_ptr<ActFileSource> (*)();

    // Replacing singleton: an existing instance is deleted without message.
    static ActManager* createManager();
    static ActManager* getInstance();
    static void destroyManager();
    static void setActLoaderFactory(ActLoaderFactory factory);

    ActManager();
    ActManager(const ActManager&) = delete;
    ActManager& operator=(const ActManager&) = delete;
    ~ActManager();

    // Loads one act and stacks its scenes on top; returns the act file's
    // reader (owned by the act loader, which stays until deleteActLoader).
    INIReader* loadAct(const std::string& fileName, SDL_Renderer* renderer);
    void processLoadedAct(ActFileSource& loader, SDL_Renderer* renderer);
    // The loaded scene, or null (logged).
    Scene* processScene(SDL_Renderer* renderer, const SceneEntry& entry, ActEntry& act);
    ReturnCode loadScene(const SceneEntry& entry, Scene& scene, ActEntry& act);
    void deleteActLoader() { actLoader.reset(); }

    // Offers every waiting input event to the scenes, top first, until one
    // consumes it. An event that means something to a menu (a key, a
    // controller button or stick push) is offered as that menu action
    // first, then as the event itself. Game controllers plugged in or out
    // are opened or closed on the way.
    void handleEvents();
    // Offers one event as handleEvents does.
    void dispatchEvent(const SDL_Event& event);
    // One logic step: delayed messages, scene-sent messages, queued
    // messages, scene updates (top first), collision detection.
    void update(uint32_t milliseconds);

    // Destroys one scene; the act entry it belonged to, or null (logged,
    // nothing changed) for an id no act holds.
    ActEntry* removeScene(int32_t sceneId);
    // Removes every scene of the newest act that still has scenes and its
    // entry; returns the number of scenes removed.
    int removeTopAct();
    // Deletes every scene in index order and forgets every act.
    void destroyAllScenes();

    // The queue takes ownership; routed at the next step, top scene first.
    void postMessage(SceneMsg* message);
    // Enters the queue after `steps` further steps (0: at the next step).
    void postDelayedMessage(SceneMsg* message, int32_t steps);

    void registerSceneMsgType(const SceneMsgID& id, AbstractFactory<SceneMsg>* factory);
    void registerSceneType(const std::string& typeName, AbstractFactory<Scene>* factory);

    // Runs after every update step over the scenes of the newest act.
    void setCollisionDetector(std::unique_ptr<CollisionDetectorBase> detector);
    CollisionDetectorBase* collisionDetector() const { return collisionDetector_.get(); }
    // Lowest scene index taking part in collision detection.
    int32_t collisionEndSceneIndex() const { return collisionEndIndex_; }

    size_t sceneCount() const { return scenes_.size(); }
    // The scene at an index (null for a failed or removed entry, or an
    // index out of range).
    Scene* sceneAt(size_t index) const { return index < scenes_.size() ? scenes_[index].get() : nullptr; }
    Scene* sceneById(int32_t sceneId) const;
    const SceneList& sceneList() const { return scenes_; }

    std::unique_ptr<ActFileSource> actLoader;
    ActInfo acts;
    SceneMsgBuilder messageTypes;
    SceneBuilder sceneTypes;
    int32_t collisionDetectionOn = 1;

private:
    class WalkGuard;
    // Offers a message to every scene but `sender`, top first; stops after
    // the first that handles it unless it is broadcast.
    void routeMessage(SceneMsg& message, const Scene* sender);
    void runCollisionStep(uint32_t milliseconds);
    void setCollisionRange(int32_t endIndex);
    // Takes the entry at index out of the stack (deferred during a walk).
    void dropSceneAt(size_t index);
    // Erases the entry at index now, keeping the collision range on the
    // newest act's scenes.
    void eraseSceneAt(size_t index);
    void finishWalk();

    SceneList scenes_;
    std::deque<std::unique_ptr<SceneMsg>> messages_;
    std::list<std::pair<std::unique_ptr<SceneMsg>, int32_t>> delayed_;
    std::unique_ptr<CollisionDetectorBase> collisionDetector_;
    int32_t collisionEndIndex_ = 0;
    int walkDepth_ = 0;
    std::vector<size_t> pendingRemovals_;
    std::vector<std::unique_ptr<Scene>> removedDuringWalk_;
    MenuInput menuInput_;
};
