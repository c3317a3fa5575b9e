#pragma once
// An animated object with a resting and a press animation, an optional click
// sound and an optional label drawn centred on it. A press plays the press
// animation once and then returns the button to rest.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/znCharStr.h"
#include "engine/objects/AnimObject.h"

class ButtonObject : public AnimObject {
public:
    ButtonObject();

    using AnimObject::operator=;

    // "defaultAnim" and "clickAnim" (both required while the button has no
    // animations yet; 11 when either is missing), "pressedAnim" (optional),
    // "labelObject", the Object keys and "clickSound".
    ReturnCode readProperties(INIReader& reader) override;
    void onClick(const SDL_Event& event) override;
    void onHover(const SDL_Event& event) override;
    void assign(const ObjectBase& other) override;
    // Also centres the label on the button.
    void setPosition(float x, float y) override;
    // Back to the resting animation once the press animation has ended.
    void update(uint32_t milliseconds) override;
    // The button's frame, then its label.
    void callDrawMethodAndModifiers(SDL_Renderer* renderer) override;

    // Starts (or restarts) the press animation and queues the click sound.
    // The click sound is for presses only: the hover reaction runs every
    // frame while the pointer is over the button.
    void pressReaction(bool withSound = true);
    // Takes ownership of `label` and centres it at the present position.
    void setLabel(ObjectBase* label);
    // While a pointer button is held down on the button it shows its
    // pressed animation (when it has one), whatever the hover reaction
    // asks; let go, it rests until the click or the hover look follows.
    void setHeld(bool held);
    bool held() const { return held_; }

    std::string defaultAnim;
    std::string clickAnim;
    // Shown while held; empty: the button has no pressed look.
    std::string pressedAnim;
    int32_t pressed = 0;
    znCharStr clickSound;
    std::unique_ptr<ObjectBase> labelObject;

private:
    bool showsPressedLook() const { return held_ && !pressedAnim.empty(); }
    bool held_ = false;
};
