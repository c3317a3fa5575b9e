#pragma once
// Fixtures of the scene tests: a probe scene that records what reaches it,
// and an act source that hands the act manager scene lists without files.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/events/SceneMsg.h"
#include "engine/scenes/ActManager.h"

namespace scenetest {

// Everything the probe scenes saw, in order: "<scene id>:<what>".
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Loads fail for the file "fail"; "takes" in the file name makes the scene
// consume input and handle messages.
class ProbeScene : public Scene {
public:
    ReturnCode load(const std::string& fileName) override {
        file = fileName;
        name = fileName.find("group:") == 0 ? fileName.substr(6) : "";
        return fileName == "fail" ? 7 : 0;
    }
    void draw() override { journal().push_back(std::to_string(sceneId) + ":draw"); }
    void update(uint32_t ms) override { journal().push_back(std::to_string(sceneId) + ":update " + std::to_string(ms)); }
    ObjectPositionInfo getObjectInfo(uint32_t) override { return {}; }
    uint32_t getObjectCount() override { return 0; }
    int handleEvent(const SDL_Event& event) override {
        journal().push_back(std::to_string(sceneId) + ":event " + std::to_string(event.type));
        return takes() ? 1 : 0;
    }
    int handleMenuAction(MenuAction action, const SDL_Event&) override {
        journal().push_back(std::to_string(sceneId) + ":action " + std::to_string(static_cast<int>(action)));
        return takes() ? 1 : 0;
    }
    int handleSceneMessage(SceneMsg& message) override {
        const auto* text = dynamic_cast<SceneMsgSendString*>(&message);
        journal().push_back(std::to_string(sceneId) + ":msg " + (text ? text->text : "?"));
        if (closeOnMessage >= 0) {
            ActManager::getInstance()->removeScene(closeOnMessage);
        }
        return takes() ? 1 : 0;
    }
    bool takes() const { return file.find("takes") != std::string::npos; }

    std::string file;
    int32_t closeOnMessage = -1;
};

// The act the next loadAct reads: name and (scene name, type, file).
struct FakeAct {
    std::string name;
    std::vector<SceneEntry> scenes;
};
inline FakeAct& nextAct() {
    static FakeAct act;
    return act;
}

class FakeActSource : public ActFileSource {
public:
    FakeActSource() : act_(nextAct()) {}
    ReturnCode processFile(const std::string&) override { return 0; }
    const std::string& getActName() const override { return act_.name; }
    const std::vector<SceneEntry>& getSceneEntries() const override { return act_.scenes; }
    INIReader* getActReader() override { return nullptr; }

private:
    FakeAct act_;
};

inline std::unique_ptr<ActFileSource> makeFakeSource() { return std::make_unique<FakeActSource>(); }

inline SceneMsgSendString* textMessage(const std::string& text, int broadcast = 0) {
    auto* message = new SceneMsgSendString();
    message->id = SCENE_MSG_SEND_STRING;
    message->text = text;
    message->broadcast = broadcast;
    return message;
}

}  // namespace scenetest

#include "engine/objects/BasicObject.h"
#include "engine/scenes/ObjectScene.h"

namespace scenetest {

// A sprite object that counts how often it is drawn.
class CountingObject : public BasicObject {
public:
    void callDrawMethodAndModifiers(SDL_Renderer* renderer) override {
        ++draws;
        BasicObject::callDrawMethodAndModifiers(renderer);
    }
    int draws = 0;
};

inline CountingObject* objectAt(float x, float y, znSprite* sprite = nullptr) {
    auto* object = new CountingObject();
    if (sprite) object->setSprite(sprite, 0);
    object->setPosition(x, y);
    object->props.changeProp(CHANGED, 0);
    return object;
}

// An object scene over a drawer built here, as a scene file would give it.
inline std::unique_ptr<ObjectScene> sceneWith(std::unique_ptr<ObjectDrawerBase> drawer, const std::vector<ObjectBase*>& objects,
                                              float speedX = 0, float speedY = 0, float distX = 0, float distY = 0) {
    auto scene = std::make_unique<ObjectScene>();
    ObjectSceneData data;
    data.drawer = std::move(drawer);
    data.drawer->objects = objects;
    data.slidingSpeed[0] = speedX;
    data.slidingSpeed[1] = speedY;
    data.slidingDistance[0] = distX;
    data.slidingDistance[1] = distY;
    scene->adopt(data);
    return scene;
}

}  // namespace scenetest
