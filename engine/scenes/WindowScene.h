#pragma once
// An object scene that reacts to the pointer: a mouse button or finger
// released over one of its clickable objects clicks that object, and a
// close-scene message removes the scene it names from the act manager.
#include <SDL.h>

#include "engine/scenes/ObjectScene.h"

class WindowScene : public ObjectScene {
public:
    WindowScene() = default;

    // Close-scene messages: the named scene (this one or another) is
    // removed and the message counts as handled. Others: 0.
    int handleSceneMessage(SceneMsg& message) override;
    // The first listed enabled, clickable object under the pointer takes
    // the event (a release clicks it; a press is only consumed). Without
    // one, only catchAllInput consumes it. A disabled scene takes nothing.
    int handleEvent(const SDL_Event& event) override;

    // 1 when a pointer press or release lies on the object's hitbox, with
    // finger positions scaled to the logical size.
    int pointerHitTest(ObjectBase& object, const SDL_Event& event) const;
};
