#include "engine/objects/ButtonObject.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/data/INIReader.h"
#include "engine/media/AudioManager.h"
#include "engine/objects/ObjectManager.h"

ButtonObject::ButtonObject() { typeName = "ButtonObject"; }

void ButtonObject::pressReaction(bool withSound) {
    if (!showsPressedLook()) {
        pressed = 1;
        setAnimation(clickAnim);
        playing = 1;
        tintAnimating = 1;
    }
    if (!withSound || clickSound.empty()) return;
    if (AudioManager* audio = AudioManager::getInstance()) audio->playQueue.insert(clickSound);
}

void ButtonObject::onClick(const SDL_Event&) { pressReaction(); }

void ButtonObject::onHover(const SDL_Event&) { pressReaction(false); }

void ButtonObject::setHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    if (pressedAnim.empty()) return;
    const bool showing = currentAnimationName() == pressedAnim;
    if (held_ == showing) return;
    setAnimation(held_ ? pressedAnim : defaultAnim);
    pressed = 0;
    playing = 1;
    tintAnimating = 1;
}

void ButtonObject::update(uint32_t milliseconds) {
    if (!props.isSet(OBJECT_ENABLED)) return;
    AnimObject::update(milliseconds);
    if (showsPressedLook()) {
        // A pressed look that ran to its end stays until the button is let go.
        if (currentAnimationName() != pressedAnim || playing == 0) {
            setAnimation(pressedAnim);
            playing = 1;
        }
        return;
    }
    if (playing == 0 && pressed == 1) {
        pressed = 0;
        setAnimation(defaultAnim);
        playing = 1;
        tintAnimating = 1;
    }
}

ReturnCode ButtonObject::readProperties(INIReader& reader) {
    ReturnCode result = 0;
    if (animations.empty()) {
        std::string resting;
        std::string press;
        // A placement of a definition whose animations failed (reported
        // with the definition) is refused without a second report.
        const int mandatory = origin ? 0 : 1;
        if (reader.getString("defaultAnim", resting, mandatory) != 0 || reader.getString("clickAnim", press, mandatory) != 0) {
            result = 11;
        } else {
            defaultAnim = resting;
            clickAnim = press;
            std::vector<std::string> names{resting, press};
            std::vector<DataPlace> places{reader.placeOf("defaultAnim"), reader.placeOf("clickAnim")};
            std::string held;
            if (reader.getString("pressedAnim", held, 0) == 0 && !held.empty()) {
                pressedAnim = held;
                names.push_back(held);
                places.push_back(reader.placeOf("pressedAnim"));
            }
            loadAnimSprites(names, places);
            // An unknown one is reported by the loading above; the button
            // then simply has no pressed look.
            if (!pressedAnim.empty() && !animations.count(pressedAnim)) pressedAnim.clear();
        }
    }

    std::string labelName;
    if (reader.getString("labelObject", labelName, 0) == 0 && !labelName.empty()) {
        // An unknown definition is logged by the manager; the button then
        // simply has no label.
        const DataPlaceScope here(reader.placeOf("labelObject"));
        if (ObjectManager* objects = ObjectManager::getInstance()) {
            if (ObjectBase* label = objects->instantiate(labelName)) setLabel(label);
        }
    }

    // Skips the AnimObject keys: a button's animations are its two own.
    Object::readProperties(reader);

    std::string sound;
    if (reader.getString("clickSound", sound, 0) == 0) {
        clickSound = sound.c_str();
        // Played only on a click, so an unknown name would go unnoticed
        // until then; the sounds of the object files are loaded by now.
        AudioManager* audio = AudioManager::getInstance();
        if (!sound.empty() && audio && audio->isInitialized() && !audio->findSound(clickSound)) {
            const DataPlaceScope here(reader.placeOf("clickSound"));
            logMessage(LOG_ERROR, "ButtonObject::readProperties", "Sound not defined: %s", sound.c_str());
        }
    }
    return result;
}

void ButtonObject::setLabel(ObjectBase* label) {
    labelObject.reset(label);
    setPosition(position.x, position.y);
}

void ButtonObject::setPosition(float x, float y) {
    Object::setPosition(x, y);
    auto* label = dynamic_cast<Object*>(labelObject.get());
    if (!label) return;
    // Each half is an integer division rounding toward zero, as the label
    // and button sizes are whole pixels.
    const int dx = destRect.w / 2 - label->destRect.w / 2;
    const int dy = destRect.h / 2 - label->destRect.h / 2;
    label->setPosition(x + static_cast<float>(dx), y + static_cast<float>(dy));
}

void ButtonObject::callDrawMethodAndModifiers(SDL_Renderer* renderer) {
    AnimObject::callDrawMethodAndModifiers(renderer);
    // The label is in no scene's object list: it is drawn only here.
    if (auto* label = dynamic_cast<Object*>(labelObject.get())) label->draw(renderer);
}

void ButtonObject::assign(const ObjectBase& other) {
    if (this == &other) return;
    AnimObject::assign(other);
    const auto* source = dynamic_cast<const ButtonObject*>(&other);
    if (!source) return;
    defaultAnim = source->defaultAnim;
    clickAnim = source->clickAnim;
    pressedAnim = source->pressedAnim;
    pressed = source->pressed;
    clickSound = source->clickSound;

    labelObject.reset();
    if (!source->labelObject) return;
    ObjectManager* objects = ObjectManager::getInstance();
    std::unique_ptr<ObjectBase> copy(objects ? objects->builder.createObject(source->labelObject->typeName) : nullptr);
    auto* copyAsObject = dynamic_cast<Object*>(copy.get());
    const auto* sourceLabel = dynamic_cast<const Object*>(source->labelObject.get());
    if (!copyAsObject || !sourceLabel) {
        logMessage(LOG_ERROR, "ButtonObject::assign",
                   "Missing implementation! You wanted to copy a label created in ButtonObject with SetLabel()");
        return;
    }
    *copyAsObject = *sourceLabel;
    labelObject = std::move(copy);
}
