/*
 * Turns a click into an optional platform event and an optional scene message on top of the press
 * reaction. Reading the keys fills two templates held by the button, `event` and `sceneMessage`,
 * and a click sends copies of them, so the templates stay ready for the next one. Assigning from
 * another menu button hands the templates on. Two stores outlive a single button: the list of acts
 * named so far, and the generated hitboxes in the sprite manager's map.
 */
#include "engine/objects/MenuButton.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/INIReader.h"
#include "engine/events/EventManager.h"
#include "engine/events/SceneMsgOutlet.h"
#include "engine/media/SpriteManager.h"

// Covers the template's payload only; the payload of a pushed copy belongs to the queued event, as
// pushEvent arranges.
MenuButton::~MenuButton() { event.releasePayload(); }

// ButtonObject returns 11 when it still needs its animation names and can't read them. The event
// and message keys are then left unread, so a refused button keeps whatever templates it had.
ReturnCode MenuButton::readProperties(INIReader& reader) {
    const ReturnCode result = ButtonObject::readProperties(reader);
    if (result != 0) return result;
    processEventFields(reader);
    processSceneMessageFields(reader);
    return result;
}

// The match is exact and case-sensitive, so "add_on_top" gives ACT_CHANGE_NONE.
int32_t MenuButton::actChangeModeOf(const std::string& word) {
    if (word == "ADD_ON_TOP") return ADD_ON_TOP;
    if (word == "REMOVE_FROM_TOP") return REMOVE_FROM_TOP;
    if (word == "DESTROY_OTHERS") return DESTROY_OTHERS;
    return ACT_CHANGE_NONE;
}

void MenuButton::processEventFields(INIReader& reader) {
    std::string type;
    // Without this key the event stays as it was, for instance as copied from a prototype, and an
    // "eventData" key on its own is not looked at.
    if (reader.getString("eventType", type, 0) != 0) return;
    // A template copied from another button may already carry an act change, which is let go
    // before the new type and data are read.
    event.releasePayload();
    if (type == "CHANGE_ACT") {
        event.event.type = CHANGE_ACT;
    } else if (type == "QUIT") {
        event.event.type = SDL_QUIT;
    } else {
        const DataPlaceScope here(reader.placeOf("eventType"));
        logMessage(LOG_ERROR, "MenuButton::processEventFields", "Unknown event type (CHANGE_ACT or QUIT): %s; the button sends none",
                   type.c_str());
    }
    if (event.type() != CHANGE_ACT) return;

    std::vector<std::string> words;
    if (reader.getStringList("eventData", words, 0, ',') != 0) return;
    ActChangeData* data = event.actChange();
    // "ADD_ON_TOP,menu" gives mode ADD_ON_TOP and act name "menu"; words after the second are
    // ignored.
    data->mode = actChangeModeOf(words.empty() ? std::string() : words[0]);
    if (words.size() > 1) data->actName = words[1];
    const DataPlace place = reader.placeOf("eventData");
    const DataPlaceScope here(place);
    // REMOVE_FROM_TOP is the one mode that may come without an act name. It then passes all three
    // tests silently and records nothing, but if it does name an act, that act is recorded like
    // the others.
    if (data->mode == ACT_CHANGE_NONE)
        logMessage(LOG_ERROR, "MenuButton::processEventFields",
                   "Unknown act change (ADD_ON_TOP, REMOVE_FROM_TOP or DESTROY_OTHERS): %s",
                   words.empty() ? "" : words[0].c_str());
    else if (data->mode != REMOVE_FROM_TOP && data->actName.empty())
        logMessage(LOG_ERROR, "MenuButton::processEventFields", "No act named after %s", words[0].c_str());
    else if (!data->actName.empty())
        namedActs().push_back({data->actName, place});
}

// The list is built on the first call and shared by all menu buttons. Entries are only appended
// here, so two buttons naming the same act leave two entries, each with its own place.
std::vector<MenuButton::NamedAct>& MenuButton::namedActs() {
    static std::vector<NamedAct> acts;
    return acts;
}

void MenuButton::processSceneMessageFields(INIReader& reader) {
    std::string typeName;
    if (reader.getString("sceneMessageType", typeName, 0) != 0) return;
    // The old message goes first, so a type that can't be created leaves the button with no
    // message rather than with its former one.
    sceneMessage.reset();
    const SceneMsgBuilder* types = SceneMsgOutlet::messageTypes();
    if (!types) return;
    sceneMessage.reset(types->createInstanceByName(znCharStr(typeName.c_str())));
    if (!sceneMessage) return;
    int broadcast = 0;
    if (reader.getBoolean("broadcast", broadcast, 0) == 0) sceneMessage->broadcast = broadcast;
    if (sceneMessage->readMessageData(reader) != 0)
        logMessage(LOG_ERROR, "MenuButton::processSceneMessageFields", "Couldn't load sceneMsg data. SceneMsg: %s", typeName.c_str());
}

// Calls pressReaction with its default, sound on; hovering keeps the inherited soundless reaction
// and sends nothing.
void MenuButton::onClick(const SDL_Event&) {
    pressReaction();
    pushEvent();
    sendSceneMessage();
}

void MenuButton::pushEvent() {
    if (event.type() == 0) return;
    EventManager* events = EventManager::getInstance();
    if (!events) return;
    znEvent copy(event);
    events->pushEventToQueue(copy);
    // The queued byte copy owns the payload from now on; when the push
    // failed (logged by the manager) no queued event holds it, and it would
    // be lost.
    if (ActChangeData* payload = copy.payload()) {
        if (!payloadIsQueued(payload)) copy.releasePayload();
    }
}

// Peeking leaves the events in the queue. The payload is compared by address, not by content, so
// an equal act change waiting from an earlier click is not mistaken for this one.
bool MenuButton::payloadIsQueued(const ActChangeData* payload) {
    SDL_Event waiting[64];
    const int count = SDL_PeepEvents(waiting, 64, SDL_PEEKEVENT, CHANGE_ACT, CHANGE_ACT);
    for (int i = 0; i < count; ++i) {
        if (waiting[i].user.data1 == payload) return true;
    }
    return false;
}

void MenuButton::sendSceneMessage() {
    if (!sceneMessage) return;
    const SceneMsgBuilder* types = SceneMsgOutlet::messageTypes();
    if (!types) return;
    // The message class is known only by its id, so the factory makes an instance of the same kind
    // and copyFrom fills it. The template itself is never posted.
    std::unique_ptr<SceneMsg> copy(types->createInstance(sceneMessage->id));
    if (!copy) return;
    copy->copyFrom(*sceneMessage);
    // Filled in at the click and after copyFrom, which would otherwise overwrite it with the
    // template's scene id.
    if (copy->id.id == SCENE_MSG_CLOSE_SCENE.id) {
        if (auto* close = dynamic_cast<SceneMsgCloseScene*>(copy.get())) close->sceneId = props.sceneId;
    }
    SceneMsgOutlet::post(copy.release());
}

// Relies on destRect already having its scaled size, which is why Object::readProperties sets the
// scale before calling this. A 200 by 50 button looks up "generated_200_50", and the next button
// of that size finds the same entry. The box belongs to the sprite manager's map; the button only
// points at it.
void MenuButton::scaleHitbox() {
    if (!collisionProps) return;
    if (spriteScale.x == 1.0f && spriteScale.y == 1.0f) {
        ObjectBase::scaleHitbox();
        return;
    }
    SpriteManager* sprites = SpriteManager::getInstance();
    if (!sprites) return;
    const std::string name = formatString("generated_%.0f_%.0f", static_cast<double>(destRect.w), static_cast<double>(destRect.h));
    if (sprites->hitboxes.find(name) == sprites->hitboxes.end()) {
        Hitbox hitbox;
        hitbox.bottomRight.x = static_cast<float>(destRect.w);
        hitbox.bottomRight.y = static_cast<float>(destRect.h);
        sprites->checkIfHitboxAlreadyInMap(name, hitbox);
        sprites->hitboxes[name] = hitbox;
        logMessage(LOG_TRACE, "MenuButton::scaleHitbox", "Scaled hitbox generated: %s", name.c_str());
    }
    setNewHitbox(sprites->getHitboxRef(name));
}

void MenuButton::assign(const ObjectBase& other) {
    // Without this test a self-assignment would destroy the message below and then read its id.
    if (this == &other) return;
    ButtonObject::assign(other);
    const auto* source = dynamic_cast<const MenuButton*>(&other);
    if (!source) return;
    event = source->event;
    if (!source->sceneMessage) return;
    sceneMessage.reset();
    const SceneMsgBuilder* types = SceneMsgOutlet::messageTypes();
    if (!types) return;
    sceneMessage.reset(types->createInstance(source->sceneMessage->id));
    if (sceneMessage) sceneMessage->copyFrom(*source->sceneMessage);
}
