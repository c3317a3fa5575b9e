#pragma once
// Typed messages between the scenes of an act, and the engine's two message
// types.
#include <cstdint>
#include <string>

#include "engine/core/ReturnCode.h"
#include "engine/core/znCharStr.h"

class INIReader;

// A message type: its number (the registry key) and the name data files use.
struct SceneMsgID {
    uint16_t id = 0;
    znCharStr name;

    SceneMsgID() = default;
    SceneMsgID(uint16_t number, const char* typeName) : id(number), name(typeName) {}

    // Registry order: by number only.
    bool operator<(const SceneMsgID& other) const { return id < other.id; }
};

inline const SceneMsgID SCENE_MSG_SEND_STRING{0, "SendString"};
inline const SceneMsgID SCENE_MSG_CLOSE_SCENE{1, "CloseScene"};

class SceneMsg {
public:
    SceneMsg() = default;
    SceneMsg(const SceneMsg&) = delete;
    SceneMsg& operator=(const SceneMsg&) = delete;
    virtual ~SceneMsg() = default;

    // Reads the type's own data from the reader's selected section.
    virtual ReturnCode readMessageData(INIReader& reader) = 0;

    // Copies id, broadcast and the subclass's fields from a message of the
    // same class. A message of another class is refused (logged), since a
    // half copy would carry the wrong type id.
    virtual void copyFrom(const SceneMsg& other);

    SceneMsgID id;
    int32_t broadcast = 0;

protected:
    // 1 when `other` is of this object's class; logs otherwise.
    int sameClassAs(const SceneMsg& other) const;
};

class SceneMsgSendString : public SceneMsg {
public:
    static const SceneMsgID& typeId() { return SCENE_MSG_SEND_STRING; }

    // "sceneMessageData" = text[, number]
    ReturnCode readMessageData(INIReader& reader) override;
    void copyFrom(const SceneMsg& other) override;

    std::string text;
    int32_t number = -1;
};

class SceneMsgCloseScene : public SceneMsg {
public:
    static const SceneMsgID& typeId() { return SCENE_MSG_CLOSE_SCENE; }

    ReturnCode readMessageData(INIReader& reader) override;
    void copyFrom(const SceneMsg& other) override;

    int32_t sceneId = -1;
};
