/*
 * Fills scene messages from data files and copies them between objects of one class. The subclass
 * copies check the class, let the base copy the shared fields, then take their own, so a mismatch
 * changes nothing.
 */
#include "engine/events/SceneMsg.h"

#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/INIReader.h"

int SceneMsg::sameClassAs(const SceneMsg& other) const {
    if (typeid(*this) == typeid(other)) return 1;
    logMessage(LOG_ERROR, "SceneMsg::copyFrom", "Can't copy message of type: %s into type: %s",
               other.id.name.c_str() ? other.id.name.c_str() : "", id.name.c_str() ? id.name.c_str() : "");
    return 0;
}

void SceneMsg::copyFrom(const SceneMsg& other) {
    if (this == &other || !sameClassAs(other)) return;
    id = other.id;
    broadcast = other.broadcast;
}

ReturnCode SceneMsgSendString::readMessageData(INIReader& reader) {
    std::string value;
    const ReturnCode status = reader.getString("sceneMessageData", value, 1);
    if (status != 0) return status;
    std::vector<std::string> pieces;
    INIReader::splitString(value, pieces, ',');
    // An empty value has no pieces: the message then carries an empty text.
    text = pieces.empty() ? std::string() : pieces[0];
    // Without a second piece number keeps its value, -1 in a new message: "hello" gives hello and
    // -1, "hello,5" gives hello and 5.
    if (pieces.size() < 2) return 0;
    int parsed = 0;
    if (INIReader::stringToInt(pieces[1], parsed) != 0) return 7;
    number = parsed;
    return 0;
}

void SceneMsgSendString::copyFrom(const SceneMsg& other) {
    // The base copy refuses a mismatch without telling its caller, so the check is made here too,
    // before the cast that is valid only for the same class.
    if (this == &other || !sameClassAs(other)) return;
    SceneMsg::copyFrom(other);
    const auto& source = static_cast<const SceneMsgSendString&>(other);
    text = source.text;
    number = source.number;
}

ReturnCode SceneMsgCloseScene::readMessageData(INIReader&) { return 0; }

void SceneMsgCloseScene::copyFrom(const SceneMsg& other) {
    if (this == &other || !sameClassAs(other)) return;
    SceneMsg::copyFrom(other);
    sceneId = static_cast<const SceneMsgCloseScene&>(other).sceneId;
}
