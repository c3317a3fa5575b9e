/*
 * Plays named animations on an object and fades its colour tint. setAnimation picks an entry of
 * the animations map and resetAnimationPosition puts it on frame 0; from then on update adds the
 * passed time to elapsed, lets advanceFrames walk the frame chain and lets tintStep move the
 * colour. The results of advanceFrames and tintStep are stored in playing and tintAnimating, so
 * each of them switches itself off by returning 0. currentAnimation is an iterator into this
 * object's own map and has to be set again whenever the map is replaced.
 */
#include "engine/objects/AnimObject.h"

#include <cmath>
#include <limits>

#include "engine/core/ClampedInt.h"
#include "engine/core/Log.h"
#include "engine/data/INIReader.h"
#include "engine/media/SpriteManager.h"
#include "engine/media/znAnimSprite.h"
#include "engine/media/znSprite.h"

AnimObject::AnimObject() { typeName = "AnimObject"; }

std::string AnimObject::currentAnimationName() const { return hasCurrentAnimation() ? currentAnimation->first : std::string(); }

void AnimObject::addAnimation(znAnimSprite* animation, const std::string& name) {
    auto found = animations.find(name);
    if (found != animations.end()) {
        logMessage(LOG_WARNING, "AnimObject::addAnimation", "Animated sprite already loaded, will be overwritten: %s", name.c_str());
        found->second = animation;
        return;
    }
    animations.emplace(name, animation);
}

void AnimObject::loadAnimSprites(const std::vector<std::string>& names, const std::vector<DataPlace>& places) {
    SpriteManager* manager = SpriteManager::getInstance();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const DataPlaceScope here(i < places.size() ? &places[i] : nullptr);
        znAnimSprite* animation = manager ? manager->getAnimSprite(name) : nullptr;
        if (animation) {
            addAnimation(animation, name);
        } else {
            // A name the manager lists as refused is logged at a lower level than one it does not
            // know.
            const bool refused = manager && manager->refusedAnimSprites.count(name);
            logMessage(refused ? LOG_MINOR_WARNING : LOG_ERROR, "AnimObject::loadAnimSprites", "Couldn't load animation named: '%s'", name.c_str());
        }
    }
    if (names.empty()) return;
    const DataPlaceScope here(places.empty() ? nullptr : &places.front());
    if (manager && !animations.count(names.front()) && manager->refusedAnimSprites.count(names.front())) {
        // As setAnimation would leave it, without a second report.
        currentAnimation = animations.end();
        currentFrame = nullptr;
        return;
    }
    setAnimation(names.front());
}

// On failure sprite is left as it was; the null currentFrame makes update stop before it touches
// frames or tint.
ReturnCode AnimObject::setAnimation(const std::string& name) {
    currentAnimation = animations.find(name);
    if (currentAnimation == animations.end()) {
        currentFrame = nullptr;
        logMessage(LOG_ERROR, "AnimObject::setAnimation", "Invalid animation name: %s", name.c_str());
        return 21;
    }
    resetAnimationPosition();
    return 0;
}

void AnimObject::resetAnimationPosition() {
    if (!hasCurrentAnimation() || !currentAnimation->second) {
        logMessage(LOG_ERROR, "AnimObject::resetAnimationPosition", "No animation loaded!");
        return;
    }
    const znAnimSprite* animation = currentAnimation->second;
    const znSprite* shownBefore = sprite;
    elapsed = 0.0;
    currentFrame = animation->getFrame(0);
    sprite = currentFrame ? animation->getSprite(currentFrame->spriteNumber) : nullptr;
    scaleHitbox();
    setDisplaySizeForCurrentSprite();
    // Makes the next update with a running tint call startTintFade, which begins at the colorTint
    // of that moment, not at an earlier starting colour.
    tintRate[0] = TINT_NOT_STARTED;
    tintRate[1] = tintRate[2] = tintRate[3] = 0.0f;
    // Restarting what is already shown (a hover repeated every frame)
    // changes nothing on screen; a new size raised the flag above.
    if (sprite != shownBefore) props.raise(CHANGED);
}

void AnimObject::setDisplaySizeForCurrentSprite() {
    if (!sprite) {
        logMessage(LOG_ERROR, "AnimObject::setDisplaySizeForCurrentSprite", "Current Sprite is NULL");
        return;
    }
    if (spriteScale.x > 0.0f && spriteScale.y > 0.0f) applyScaledSpriteSize(spriteScale.x, spriteScale.y);
}

ReturnCode AnimObject::readProperties(INIReader& reader) {
    if (animations.empty()) {
        std::vector<std::string> names;
        if (reader.getStringList("animations", names, origin ? 0 : 1, ',') != 0) return 11;
        // All names come from the one key, so its place is repeated for each of them.
        loadAnimSprites(names, std::vector<DataPlace>(names.size(), reader.placeOf("animations")));
    }
    std::string toPlay;
    if (reader.getString("setAnimationToPlay", toPlay, 0) == 0) {
        const DataPlaceScope here(reader.placeOf("setAnimationToPlay"));
        // Runs after loadAnimSprites has started the first animation, so this key overrides that
        // choice. An unknown name leaves no current animation, yet the remaining keys are still
        // read.
        setAnimation(toPlay);
    }
    int play = 0;
    if (reader.getBoolean("playAnimation", play, 0) == 0) {
        // One key switches both the frames and the tint fade.
        playing = play;
        tintAnimating = play;
    }
    Object::readProperties(reader);
    return 0;
}

void AnimObject::assign(const ObjectBase& other) {
    if (this == &other) return;
    Object::assign(other);
    const auto* source = dynamic_cast<const AnimObject*>(&other);
    if (!source) return;
    // Replacing the map invalidates currentAnimation, and the source's iterator belongs to the
    // source's map. The branches below therefore look the entry up again by name or set it to the
    // new end.
    animations = source->animations;
    if (source->hasCurrentAnimation()) {
        setAnimation(source->currentAnimation->first);
    } else {
        currentAnimation = animations.end();
        currentFrame = nullptr;
    }
    playing = source->playing;
    tintAnimating = source->tintAnimating;
    // Has to follow setAnimation, which sets elapsed to 0. The copy starts on frame 0, whichever
    // frame the source shows.
    elapsed = source->elapsed;
}

void AnimObject::update(uint32_t milliseconds) {
    // A disabled object gets no time at all, so its animation resumes where it stood.
    if (!props.isSet(OBJECT_ENABLED)) return;
    Object::update(milliseconds);
    if (!hasCurrentAnimation() || !currentAnimation->second || !currentFrame) return;
    if (playing == 1) {
        elapsed += milliseconds;
        playing = advanceFrames();
    }
    if (tintAnimating == 1) {
        if (currentAnimation->second->hasTint()) {
            if (tintRate[0] == TINT_NOT_STARTED) startTintFade();
            tintAnimating = tintStep(milliseconds);
        } else {
            tintAnimating = 0;
        }
    }
}

// Returns the new value of playing: 0 when the chain ends, with the last frame still shown,
// otherwise 1. Time left over from a frame is carried into the next: with frames of 100 and 50 ms
// and elapsed at 120, one step leaves 20 ms in the second frame.
int AnimObject::advanceFrames() {
    const znAnimSprite* animation = currentAnimation->second;
    if (elapsed < currentFrame->time) return 1;
    // Frames without time would let a chain that loops back spin forever;
    // once more such steps than frames were taken in a row, the animation
    // waits on the current frame.
    size_t stepsWithoutTime = 0;
    size_t steps = 0;
    while (playing == 1) {
        props.raise(CHANGED);
        if (currentFrame->nextFrame >= animation->numberOfFrames()) return 0;
        // After as many steps as there are frames the chain has entered the
        // loop it ends in: whole turns of it change nothing, so a very long
        // step (fastForward) takes the rest of one turn instead of billions.
        if (++steps == animation->numberOfFrames()) skipWholeLoops();
        elapsed -= currentFrame->time;
        stepsWithoutTime = currentFrame->time > 0 ? 0 : stepsWithoutTime + 1;
        // With three frames of 0 ms, three steps are taken and the fourth pass stops here.
        if (stepsWithoutTime > animation->numberOfFrames()) {
            elapsed = 0.0;
            return 1;
        }
        currentFrame = animation->getFrame(currentFrame->nextFrame);
        sprite = animation->getSprite(currentFrame->spriteNumber);
        scaleHitbox();
        if (elapsed < currentFrame->time) return 1;
    }
    return 1;
}

// Called only while elapsed is at least the current frame's time, so the remainder taken below is
// not negative. Example: frames of 100 and 50 ms loop in 150 ms; on the first with elapsed at
// 1010, the result is 100 + fmod(910, 150) = 110, which is six turns less. The walk then leaves 10
// ms in the second frame.
void AnimObject::skipWholeLoops() {
    const znAnimSprite* animation = currentAnimation->second;
    double loopTime = 0.0;
    const znAnimFrame* frame = currentFrame;
    for (size_t i = 0; i < animation->numberOfFrames(); ++i) {
        // With a negative time or a broken chain elapsed stays unchanged, and the caller goes on
        // step by step.
        if (frame->time < 0) return;
        loopTime += frame->time;
        frame = animation->getFrame(frame->nextFrame);
        if (!frame) return;
        if (frame == currentFrame) {
            // Each turn must still end with enough time to step off the
            // current frame, as the walk is about to.
            if (loopTime > 0.0) elapsed = currentFrame->time + std::fmod(elapsed - currentFrame->time, loopTime);
            return;
        }
    }
}

void AnimObject::startTintFade() {
    const znAnimSprite* animation = currentAnimation->second;
    const uint8_t from[4] = {colorTint.r, colorTint.g, colorTint.b, colorTint.a};
    const uint8_t to[4] = {animation->tintColor.r, animation->tintColor.g, animation->tintColor.b, animation->tintColor.a};
    for (int channel = 0; channel < 4; ++channel) {
        const int32_t duration = animation->tintTimes[channel];
        // Change per millisecond: from 255 to 55 in 100 ms gives -2. A duration of 0 gives rate 0,
        // so that channel keeps its present value instead of jumping to the target.
        tintRate[channel] =
            duration != 0 ? static_cast<float>(to[channel] - from[channel]) / static_cast<float>(duration) : 0.0f;
        tintCurrent[channel] = from[channel];
        tintTarget[channel] = to[channel];
    }
}

// Moves each channel that has a rate and returns 1 while at least one is still under way. At -2
// per ms from 255 toward 55, a step of 60 ms gives 135; the next gives 15, which is past the
// target, so the channel is set to 55 and its rate to 0.
int AnimObject::tintStep(uint32_t milliseconds) {
    int running = 0;
    for (int channel = 0; channel < 4; ++channel) {
        float& rate = tintRate[channel];
        if (rate == 0.0f) continue;
        float& current = tintCurrent[channel];
        const float target = tintTarget[channel];
        current += static_cast<float>(milliseconds) * rate;
        // Landing exactly on the target still counts as running; the next step with time
        // overshoots, is put back and ends the channel.
        if ((rate > 0.0f && current < target) || (rate < 0.0f && current > target) || current == target) {
            running = 1;
        } else {
            current = target;
            rate = 0.0f;
        }
    }
    SDL_Color tint;
    tint.r = static_cast<uint8_t>(clampedInt(tintCurrent[0]));
    tint.g = static_cast<uint8_t>(clampedInt(tintCurrent[1]));
    tint.b = static_cast<uint8_t>(clampedInt(tintCurrent[2]));
    tint.a = static_cast<uint8_t>(clampedInt(tintCurrent[3]));
    // tintCurrent keeps the fractions, so a slow fade may need several updates before the
    // whole-number colour differs and CHANGED is raised.
    if (tint.r != colorTint.r || tint.g != colorTint.g || tint.b != colorTint.b || tint.a != colorTint.a) props.raise(CHANGED);
    colorTint = tint;
    return running;
}

void AnimObject::callDrawMethodAndModifiers(SDL_Renderer* renderer) {
    renderSprite(renderer, "AnimObject::callDrawMethodAndModifiers");
}

// A single update of 4294967295 ms: a chain that ends normally reaches its last frame, a looping
// one is shortened by skipWholeLoops, and a running fade arrives at its target. As a double,
// elapsed can hold this sum without overflow.
void AnimObject::fastForward() { update(std::numeric_limits<uint32_t>::max()); }
