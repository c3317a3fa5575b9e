#pragma once
// A scene of game objects, drawn through its object drawer, with an
// optional slide-in of the drawer's offset.
#include <memory>
#include <string>
#include <vector>

#include "engine/scenes/ObjectDrawers.h"
#include "engine/scenes/Scene.h"
#include "engine/scenes/SlidingInfo.h"

// What an object scene takes over from its scene file.
struct ObjectSceneData {
    std::unique_ptr<ObjectDrawerBase> drawer;
    std::string name;  // the scene's collision group name
    uint8_t props = SCENE_ENABLED | SCENE_VISIBLE;
    float slidingSpeed[2]{0.0f, 0.0f};
    float slidingDistance[2]{0.0f, 0.0f};
};

class ObjectScene : public Scene {
public:
    // Reads an object scene file for the scene with this id into `out`;
    // whatever it built is handed over even when it fails.
    using FileReader = ReturnCode (*)(int32_t sceneId, const std::string& fileName, ObjectSceneData& out);
    // Installed by the layer that reads scene files (the engine start-up).
    static void setFileReader(FileReader reader);
    static FileReader fileReader();

    ObjectScene();
    // Takes every object out of the ordered queue, deletes the objects,
    // then the drawer.
    ~ObjectScene() override;

    ReturnCode load(const std::string& fileName) override;
    void draw() override;
    void update(uint32_t milliseconds) override;
    ObjectPositionInfo getObjectInfo(uint32_t index) override;
    uint32_t getObjectCount() override;
    void prepareDraw() override;
    void collectDamage(ScreenDamage& damage) override;
    void renderTargetsReset(bool deviceLost) override;

    // Takes over what a scene file loader built and sets up sliding; used by
    // load and by subclasses that read their scene file themselves.
    void adopt(ObjectSceneData& data);
    // Gives the scene a drawer (and its objects), replacing the old one.
    void setDrawer(std::unique_ptr<ObjectDrawerBase> newDrawer);
    // The position offset as the scene reports it (0, 0 without drawer).
    const int* drawerOffset() const;

    std::unique_ptr<ObjectDrawerBase> drawer;
    std::vector<ObjectBase*>* objects = nullptr;
    SlidingInfo sliding;

protected:
    void destroyObjects();
};
