#include "engine/scenes/WindowScene.h"

#include "engine/collision/PointerHitTest.h"
#include "engine/core/MainConfig.h"
#include "engine/events/SceneMsg.h"
#include "engine/scenes/ActManager.h"

int WindowScene::handleSceneMessage(SceneMsg& message) {
    if (message.id.id != SCENE_MSG_CLOSE_SCENE.id) return 0;
    const auto* close = dynamic_cast<const SceneMsgCloseScene*>(&message);
    if (!close) return 0;
    // An id no act holds is logged by the act manager; still handled.
    if (ActManager* acts = ActManager::getInstance()) acts->removeScene(close->sceneId);
    return 1;
}

int WindowScene::handleEvent(const SDL_Event& event) {
    if (!props.isSet(SCENE_ENABLED)) return 0;
    if (objects) {
        for (ObjectBase* object : *objects) {
            if (!object || !object->props.isSet(OBJECT_ENABLED | CLICKABLE)) continue;
            if (pointerHitTest(*object, event) != 1) continue;
            if (event.type == SDL_MOUSEBUTTONUP || event.type == SDL_FINGERUP) object->onClick(event);
            return 1;
        }
    }
    return props.isSet(SCENE_CATCH_ALL_INPUT) ? 1 : 0;
}

int WindowScene::pointerHitTest(ObjectBase& object, const SDL_Event& event) const {
    int x = 0;
    int y = 0;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            x = event.button.x;
            y = event.button.y;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            const MainConfig* config = MainConfig::getInstance();
            if (!config) return 0;
            x = static_cast<int>(static_cast<float>(config->logicalSize.width) * event.tfinger.x);
            y = static_cast<int>(static_cast<float>(config->logicalSize.height) * event.tfinger.y);
            break;
        }
        default:
            return 0;
    }
    return pointerHitsObject(object, x, y, drawerOffset()) ? 1 : 0;
}
