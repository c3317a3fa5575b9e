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
#include "engine/events/MenuInput.h"
#include "engine/objects/CollisionProps.h"
#include "engine/objects/ObjectBase.h"
#include "engine/scenes/SceneProps.h"

#include "engine/scenes/CollisionDetectorBase.h"
#include "engine/scenes/ScreenDamage.h"

class SceneMsg;

class Scene : public CollisionScene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() override;

    // 1 when the message was handled.
    virtual int handleSceneMessage(SceneMsg& message);
    // Whether handleSceneMessage would act on the message, asked without
    // acting (the data check asks it of every button's message: one that no
    // scene takes makes a button that does nothing).
    virtual bool takesSceneMessage(const SceneMsg& message) const;
    // 1 when the event was consumed.
    virtual int handleEvent(const SDL_Event& event);
    // A key, controller button or stick push that means `action` to a menu;
    // `event` is the input behind it. 1 when taken; otherwise the event is
    // offered to handleEvent next.
    virtual int handleMenuAction(MenuAction action, const SDL_Event& event);
    void onObjectCollision(const CollisionRecord& record) override;
    void onTileCollisions(CollisionDetectorBase& detector) override;
    virtual ReturnCode load(const std::string& fileName) = 0;
    // Brings the scene's cached pictures up to date for the draws of this
    // frame, before the frame's target is chosen (a switch to a picture
    // and back in the middle of the frame costs the renderer more). A
    // frame may then draw the scene several times, once per changed area,
    // each clipped to it. Nothing here.
    virtual void prepareDraw();
    virtual void draw() = 0;
    virtual void update(uint32_t milliseconds) = 0;
    // Adds the screen areas (logical pixels) where this visible scene will
    // look different from its last draw. A kind that cannot tell adds the
    // whole screen, so it is drawn every frame.
    virtual void collectDamage(ScreenDamage& damage);
    // The renderer's target textures lost their pictures (deviceLost: the
    // textures themselves are gone): cached pictures are made anew at the
    // next draw.
    virtual void renderTargetsReset(bool deviceLost);
    // index is 0 .. getObjectCount() - 1; the caller guarantees it.
    ObjectPositionInfo getObjectInfo(uint32_t index) override = 0;
    uint32_t getObjectCount() override = 0;
    void onCollisionCheckDone(uint32_t objectIndex) override;

    // What collision detection reads of the scene.
    int collisionSceneKind() const override { return static_cast<int>(type.get()); }
    bool collisionSceneEnabled() const override { return props.isSet(SCENE_ENABLED); }
    const CollisionProps* sceneCollisionProps() const override { return collisionProps.get(); }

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
    // Whether the scene was visible in the frame last drawn (-1: not drawn
    // yet); kept by the main loop, which redraws the screen when it flips.
    int8_t drawnVisible = -1;

private:
    std::deque<std::unique_ptr<SceneMsg>> outgoing_;
};
