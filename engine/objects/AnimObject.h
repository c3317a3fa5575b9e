#pragma once
// An Object that plays one of its named animations frame by frame and can
// fade its colour tint toward the animation's target colour.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/objects/Object.h"

class znAnimSprite;
struct znAnimFrame;

class AnimObject : public Object {
public:
    // Marks a tint fade that has not started yet (in the red rate).
    static constexpr float TINT_NOT_STARTED = 60000000.0f;

    using AnimationMap = std::map<std::string, znAnimSprite*>;

    AnimObject();

    using Object::operator=;
    AnimObject& operator=(const AnimObject& other) {
        ObjectBase::operator=(other);
        return *this;
    }

    // "animations" (required unless already known), "setAnimationToPlay",
    // "playAnimation", then the Object keys.
    ReturnCode readProperties(INIReader& reader) override;
    // Copies the animations and restarts the other's current animation.
    void assign(const ObjectBase& other) override;
    void update(uint32_t milliseconds) override;
    void callDrawMethodAndModifiers(SDL_Renderer* renderer) override;

    // Makes the named animation current and restarts it; 21 when unknown
    // (the object then has no current animation).
    virtual ReturnCode setAnimation(const std::string& name);
    virtual void fastForward();

    // A name already present takes the new animation.
    void addAnimation(znAnimSprite* animation, const std::string& name);
    void resetAnimationPosition();
    void setDisplaySizeForCurrentSprite();
    // Looks each name up in the sprite manager, then starts the first one.
    // places[i], when given, is where names[i] was written.
    void loadAnimSprites(const std::vector<std::string>& names, const std::vector<DataPlace>& places = {});

    bool hasCurrentAnimation() const { return currentAnimation != animations.end(); }
    // Name of the current animation, empty when none.
    std::string currentAnimationName() const;

    AnimationMap animations;
    const znAnimFrame* currentFrame = nullptr;
    AnimationMap::iterator currentAnimation = animations.end();
    double elapsed = 0.0;  // ms spent in the current frame
    int32_t playing = 0;
    float tintTarget[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float tintRate[4] = {TINT_NOT_STARTED, 0.0f, 0.0f, 0.0f};  // per ms
    float tintCurrent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t tintAnimating = 0;

private:
    int advanceFrames();
    // Drops whole turns of the loop the current frame lies on from elapsed.
    void skipWholeLoops();
    void startTintFade();
    int tintStep(uint32_t milliseconds);
};
