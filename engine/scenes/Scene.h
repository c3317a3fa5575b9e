#pragma once
// One layer of the screen. The act manager keeps scenes in a stack, draws
// them bottom to top, offers them input top to bottom and routes scene
// messages between them. Concrete scenes implement load, draw, update and
// the object access used by collision detection.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/ReturnCode.h"
#include "engine/objects/CollisionProps.h"
#include "engine/objects/ObjectBase.h"
#include "engine/scenes/SceneProps.h"

#include "engine/scenes/CollisionDetectorBase.h"

class SceneMsg;

class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    virtual ~Scene();

    // 1 when the message was handled.
    virtual int handleSceneMessage(SceneMsg& message);
    // 1 when the event was consumed.
    virtual int handleEvent(const SDL_Event& event);
    virtual void onObjectCollision(const CollisionRecord& record);
    virtual void onTileCollisions(CollisionDetectorBase& detector);
    virtual ReturnCode load(const std::string& fileName) = 0;
    virtual void draw() = 0;
    virtual void update(uint32_t milliseconds) = 0;
    // index is 0 .. getObjectCount() - 1; the caller guarantees it.
    virtual ObjectPositionInfo getObjectInfo(uint32_t index) = 0;
    virtual uint32_t getObjectCount() = 0;
    virtual void onCollisionCheckDone(uint32_t objectIndex);

    // A null renderer is logged and not stored.
    void setRenderer(SDL_Renderer* newRenderer);

    // Appends to the outgoing queue, which takes ownership; the act manager
    // offers it to every other scene at its next step.
    void sendMessage(SceneMsg* message);
    // Front of the outgoing queue, or null when empty; the caller owns it.
    SceneMsg* takeOutgoingMessage();
    bool hasOutgoingMessages() const { return !outgoing_.empty(); }

    SceneType type;
    std::string name;
    int32_t sceneId = -1;
    std::unique_ptr<CollisionProps> collisionProps;
    SceneProps props;
    SDL_Renderer* renderer = nullptr;

private:
    std::deque<std::unique_ptr<SceneMsg>> outgoing_;
};
