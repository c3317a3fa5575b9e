#pragma once
// Base of the scene file loaders: the scene's flags ("enabled", "visible",
// "catchAllInput") and its collision group. A scene loader keeps its reader
// for the whole scene load so later steps can read from it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/znCharStr.h"
#include "engine/data/FileLoaderBase.h"

class SceneFileLoaderBase : public FileLoaderBase {
public:
    // Scene flag bits, as the scene keeps them.
    static constexpr uint8_t SCENE_ENABLED = 1;
    static constexpr uint8_t SCENE_VISIBLE = 2;
    static constexpr uint8_t SCENE_CATCH_ALL_INPUT = 4;

    explicit SceneFileLoaderBase(int32_t sceneId);
    ~SceneFileLoaderBase() override;

    // The reader of the scene file; null (logged) when none is held.
    INIReader* getReaderObject();

    // Reads the optional booleans "enabled", "visible" and "catchAllInput"
    // of the selected section into the scene flags.
    void processSceneProps();
    // Reads "collisionID" and "collidesWith" of the selected section and
    // registers the scene's group with the scene collision processor;
    // without "collisionID" collision stays off for the scene.
    void processSceneCollisionInfo();

    int32_t getSceneId() const { return sceneId; }
    uint8_t getSceneFlags() const { return sceneFlags; }
    const std::string& getCollisionId() const { return collisionId; }

protected:
    // Sets all bits of value (set 1), or clears them when all are set.
    void changeSceneFlag(uint8_t value, int set);

    std::string collisionId;
    int32_t sceneId;
    uint8_t sceneFlags = SCENE_ENABLED | SCENE_VISIBLE;
};
