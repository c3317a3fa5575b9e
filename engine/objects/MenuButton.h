#pragma once
// A button that, when clicked, also pushes a platform event (quit, or an act
// change) and sends a scene message. Its hitbox follows its scaled size.
#include <memory>
#include <string>
#include <vector>

#include "engine/events/SceneMsg.h"
#include "engine/events/znEvent.h"
#include "engine/objects/ButtonObject.h"

class MenuButton : public ButtonObject {
public:
    MenuButton() = default;
    ~MenuButton() override;

    using ButtonObject::operator=;

    // The button keys, then (only when they were read) the event and the
    // scene message keys.
    ReturnCode readProperties(INIReader& reader) override;
    // Press reaction, then the event, then the scene message.
    void onClick(const SDL_Event& event) override;
    void assign(const ObjectBase& other) override;
    // Points the collision properties at a hitbox of the scaled size,
    // generated once per size and shared by equal buttons.
    void scaleHitbox() override;

    // "eventType" ("CHANGE_ACT" or "QUIT") and, for act changes,
    // "eventData" = mode word[, act name].
    virtual void processEventFields(INIReader& reader);
    // "sceneMessageType", "broadcast" and the message's own keys.
    virtual void processSceneMessageFields(INIReader& reader);
    // Pushes a copy of the event template unless its type is 0.
    virtual void pushEvent();
    // Queues a copy of the message template; a close-scene message names
    // this button's own scene.
    virtual void sendSceneMessage();

    // Mode of an "eventData" word: ADD_ON_TOP, REMOVE_FROM_TOP,
    // DESTROY_OTHERS, anything else ACT_CHANGE_NONE.
    static int32_t actChangeModeOf(const std::string& word);

    // Every act an act-change button read so far names, with the place that
    // names it: a data check loads these as well as the starting act.
    struct NamedAct {
        std::string actName;
        DataPlace place;
    };
    static std::vector<NamedAct>& namedActs();

    std::unique_ptr<SceneMsg> sceneMessage;
    znEvent event;

private:
    static bool payloadIsQueued(const ActChangeData* payload);
};
