/*
 * Gives concrete scenes neutral defaults, so they override only the hooks they need: input and
 * messages return 0, meaning not taken, and a visible scene reports the whole screen as damaged.
 * Outgoing messages wait in arrival order in a queue that owns them until takeOutgoingMessage
 * hands one over.
 */
#include "engine/scenes/Scene.h"

#include "engine/core/Log.h"
#include "engine/events/SceneMsg.h"

Scene::Scene() : type(static_cast<int8_t>(SceneTypeEnum::NOT_SET)) {}

// Collision properties and every message not yet delivered go with the scene.
Scene::~Scene() = default;

int Scene::handleSceneMessage(SceneMsg&) { return 0; }

bool Scene::takesSceneMessage(const SceneMsg&) const { return false; }
int Scene::handleEvent(const SDL_Event&) { return 0; }
int Scene::handleMenuAction(MenuAction, const SDL_Event&) { return 0; }
void Scene::onObjectCollision(const CollisionRecord&) {}
void Scene::onTileCollisions(CollisionDetectorBase&) {}
void Scene::onCollisionCheckDone(uint32_t) {}
void Scene::collectDamage(ScreenDamage& damage) {
    if (props.isSet(SCENE_VISIBLE)) damage.addAll();
}
void Scene::renderTargetsReset(bool) {}

void Scene::prepareDraw() {}

void Scene::setRenderer(SDL_Renderer* newRenderer) {
    if (!newRenderer) {
        logMessage(LOG_ERROR, "Scene::setRenderer", "The received renderer is NULL!");
        return;
    }
    renderer = newRenderer;
}

void Scene::sendMessage(SceneMsg* message) {
    if (message) outgoing_.emplace_back(message);
}

SceneMsg* Scene::takeOutgoingMessage() {
    if (outgoing_.empty()) return nullptr;
    // release() must come before pop_front: popping first would destroy the message the caller is
    // about to receive.
    SceneMsg* message = outgoing_.front().release();
    outgoing_.pop_front();
    return message;
}
