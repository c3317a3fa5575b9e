/*
 * Turns pointer, key and controller input into clicks on the scene's objects. Presses and releases
 * are tested against the objects in list order, and the first hit ends the search. Menu actions go
 * through menuFocus instead, which the pointer also updates, so both kinds of input share one
 * focus. Separately, held_ remembers what was pressed so that a button can look held until the
 * release.
 */
#include "engine/scenes/WindowScene.h"

#include <algorithm>

#include "engine/collision/PointerHitTest.h"
#include "engine/core/MainConfig.h"
#include "engine/events/SceneMsg.h"
#include "engine/objects/ButtonObject.h"
#include "engine/objects/MenuButton.h"
#include "engine/scenes/ActManager.h"

bool WindowScene::takesSceneMessage(const SceneMsg& message) const {
    // The id alone does not prove the message's class; the cast does, and handleSceneMessage
    // relies on that for its static_cast.
    return message.id.id == SCENE_MSG_CLOSE_SCENE.id && dynamic_cast<const SceneMsgCloseScene*>(&message) != nullptr;
}

int WindowScene::handleSceneMessage(SceneMsg& message) {
    // The qualified call skips overrides: a derived class that takes more kinds of message must
    // not let them reach the cast below.
    if (!WindowScene::takesSceneMessage(message)) return 0;
    const auto* close = static_cast<const SceneMsgCloseScene*>(&message);
    // An id no act holds is logged by the act manager; still handled.
    if (ActManager* acts = ActManager::getInstance()) acts->removeScene(close->sceneId);
    return 1;
}

int WindowScene::handleEvent(const SDL_Event& event) {
    if (!props.isSet(SCENE_ENABLED)) return 0;
    if (event.type == SDL_MOUSEMOTION) {
        focusUnderPointer(event.motion.x, event.motion.y);
        trackPress(event, clickableAt(event.motion.x, event.motion.y));
    }
    if (objects) {
        for (ObjectBase* object : *objects) {
            if (!object || !object->props.isSet(OBJECT_ENABLED | CLICKABLE)) continue;
            // Gives 0 for anything but a press or release, so motion and other events fall through
            // the whole loop.
            if (pointerHitTest(*object, event) != 1) continue;
            if (MenuFocus::canTakeFocus(*object)) menuFocus.focus(object);
            trackPress(event, object);
            // The click comes last: the held look is already dropped when onClick runs, and no
            // member is touched after it.
            if (event.type == SDL_MOUSEBUTTONUP || event.type == SDL_FINGERUP) object->onClick(event);
            return 1;
        }
    }
    // A press or release that hit nothing still has to let go of the held button. Motion already
    // reported its own hit above; a null here would undo that.
    if (event.type != SDL_MOUSEMOTION) trackPress(event, nullptr);
    return props.isSet(SCENE_CATCH_ALL_INPUT) ? 1 : 0;
}

ObjectBase* WindowScene::clickableAt(int x, int y) {
    if (!objects) return nullptr;
    for (ObjectBase* object : *objects) {
        if (object && object->props.isSet(OBJECT_ENABLED | CLICKABLE) && pointerHitsObject(*object, x, y, drawerOffset()))
            return object;
    }
    return nullptr;
}

void WindowScene::trackPress(const SDL_Event& event, ObjectBase* hit) {
    // Only compared until it is found among the scene's live objects.
    if (held_ && (!objects || std::find(objects->begin(), objects->end(), held_) == objects->end())) held_ = nullptr;
    // Null when nothing is held, but also when the pressed object is not a ButtonObject, which has
    // no held look to change.
    auto* heldButton = dynamic_cast<ButtonObject*>(held_);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            // A second press can arrive before the first is released, for example from another
            // finger; the earlier button must not stay held.
            if (heldButton) heldButton->setHeld(false);
            held_ = hit;
            if (auto* button = dynamic_cast<ButtonObject*>(hit)) button->setHeld(true);
            break;
        case SDL_MOUSEMOTION:
            // held_ itself is kept when the pointer slides off, so sliding back onto the button
            // shows it held again.
            if (heldButton) heldButton->setHeld(hit == held_);
            break;
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP:
            if (heldButton) heldButton->setHeld(false);
            held_ = nullptr;
            break;
        default:
            break;
    }
}

void WindowScene::focusUnderPointer(int x, int y) {
    if (!objects) return;
    for (ObjectBase* object : *objects) {
        if (!object || !MenuFocus::canTakeFocus(*object)) continue;
        if (!pointerHitsObject(*object, x, y, drawerOffset())) continue;
        menuFocus.focus(object);
        return;
    }
    // The pointer left every button: its hover look goes, as it did before
    // keys could move the focus; the keys start again from nothing.
    menuFocus.clear();
}

int WindowScene::handleMenuAction(MenuAction action, const SDL_Event& event) {
    if (!props.isSet(SCENE_ENABLED) || !objects) return 0;
    switch (action) {
        case MenuAction::NONE:
            return 0;
        case MenuAction::BACK: {
            ObjectBase* back = backButton();
            if (!back) return 0;
            back->onClick(event);
            return 1;
        }
        case MenuAction::ACTIVATE: {
            if (ObjectBase* focused = menuFocus.focused(*objects)) {
                focused->onClick(event);
                return 1;
            }
            // Nothing is focused yet: the key is still this menu's.
            return MenuFocus::candidates(*objects, drawerOffset()).empty() ? 0 : 1;
        }
        default:
            return menuFocus.move(action, *objects, drawerOffset()) ? 1 : 0;
    }
}

void WindowScene::update(uint32_t milliseconds) {
    ObjectScene::update(milliseconds);
    if (!props.isSet(SCENE_ENABLED) || !objects) return;
    // The same reaction the pointer resting on a button gets.
    if (ObjectBase* focused = menuFocus.focused(*objects)) focused->onHover(SDL_Event{});
}

ObjectBase* WindowScene::backButton() {
    if (!objects) return nullptr;
    ObjectBase* quit = nullptr;
    for (ObjectBase* object : *objects) {
        auto* button = dynamic_cast<MenuButton*>(object);
        if (!button || !MenuFocus::canTakeFocus(*button)) continue;
        // A close button wins even when a quit button is listed before it, so the search returns
        // here at once but only remembers the first quit button.
        if (button->sceneMessage && button->sceneMessage->id.id == SCENE_MSG_CLOSE_SCENE.id) return button;
        if (!quit && button->event.type() == SDL_QUIT) quit = button;
    }
    return quit;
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
            // SDL reports finger positions as fractions of the window, mouse positions in pixels.
            // With a logical width of 800, a finger at 0.25 becomes x = 200. Without a config
            // there is no size to scale by, so the touch counts as a miss.
            x = static_cast<int>(static_cast<float>(config->logicalSize.width) * event.tfinger.x);
            y = static_cast<int>(static_cast<float>(config->logicalSize.height) * event.tfinger.y);
            break;
        }
        default:
            return 0;
    }
    return pointerHitsObject(object, x, y, drawerOffset()) ? 1 : 0;
}
