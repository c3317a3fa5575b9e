#pragma once
// An object scene that works as a menu. A mouse button or finger released
// over one of its clickable objects clicks that object, and a close-scene
// message removes the scene it names from the act manager. The keyboard and
// game controllers reach the same objects through a focus: arrow keys, Tab,
// the D-pad and the left stick move it, Return, keypad Enter, Space and A
// click the focused object, Escape and B click the scene's way back (its
// close button, else a button that quits). The focused object shows its
// hover look, and the pointer moving onto an object focuses it.
#include <SDL.h>

#include "engine/scenes/MenuFocus.h"
#include "engine/scenes/ObjectScene.h"

class WindowScene : public ObjectScene {
public:
    WindowScene() = default;

    // Close-scene messages: the named scene (this one or another) is
    // removed and the message counts as handled. Others: 0.
    int handleSceneMessage(SceneMsg& message) override;
    bool takesSceneMessage(const SceneMsg& message) const override;
    // The first listed enabled, clickable object under the pointer takes
    // the event (a release clicks it; a press is only consumed). Without
    // one, only catchAllInput consumes it. A disabled scene takes nothing.
    // Pointer motion is never consumed, but focuses the object it is over.
    int handleEvent(const SDL_Event& event) override;
    // Focus movement and activation are taken while the scene has an
    // object that can take the focus; going back while it has a way back.
    // A disabled scene takes nothing.
    int handleMenuAction(MenuAction action, const SDL_Event& event) override;
    // The objects' step, then the hover reaction of the focused object.
    void update(uint32_t milliseconds) override;

    // 1 when a pointer press or release lies on the object's hitbox, with
    // finger positions scaled to the logical size.
    int pointerHitTest(ObjectBase& object, const SDL_Event& event) const;

    // What Escape and controller B click: the first object that can take
    // the focus and closes this scene, else the first that quits; null when
    // there is neither.
    virtual ObjectBase* backButton();

    MenuFocus menuFocus;

protected:
    // Focuses the object the pointer at (x, y) is over, if it can take the
    // focus; a pointer over no such object clears the focus.
    void focusUnderPointer(int x, int y);
    // The held look of a button: a press on `hit` holds it, pointer motion
    // shows it held only while `hit` (the object under the pointer) is it,
    // and a release anywhere lets go.
    void trackPress(const SDL_Event& event, ObjectBase* hit);
    // The first enabled, clickable object at (x, y), or null.
    ObjectBase* clickableAt(int x, int y);

private:
    ObjectBase* held_ = nullptr;
};
