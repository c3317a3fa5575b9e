/*
 * Reads the "Config" keys that scene loaders have in common: on/off keys become bits of
 * sceneFlags, and the collision ID with its partners goes to the collision processor. Both steps
 * expect an open reader with the section already selected, and change nothing without a reader.
 */
#include "engine/loaders/SceneFileLoaderBase.h"

#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/core/FlagByte.h"
#include "engine/core/Log.h"

SceneFileLoaderBase::SceneFileLoaderBase(int32_t sceneId) : sceneId(sceneId) {}

SceneFileLoaderBase::~SceneFileLoaderBase() = default;

INIReader* SceneFileLoaderBase::getReaderObject() {
    if (!reader) logMessage(LOG_ERROR, "SceneFileLoaderBase::getReaderObject", "Requested reader object is NULL.");
    return reader.get();
}

void SceneFileLoaderBase::changeSceneFlag(uint8_t value, int set) {
    changeFlagBits(sceneFlags, value, set, "SceneFileLoaderBase::changeSceneFlag");
}

void SceneFileLoaderBase::processSceneProps() {
    INIReader* sceneReader = getReaderObject();
    if (!sceneReader) return;
    static const struct {
        const char* key;
        uint8_t flag;
    } flagKeys[] = {{"enabled", SCENE_ENABLED}, {"visible", SCENE_VISIBLE}, {"catchAllInput", SCENE_CATCH_ALL_INPUT}};
    for (const auto& entry : flagKeys) {
        int value = 0;
        // A key that is missing or unreadable leaves its bit as it was.
        if (sceneReader->getBoolean(entry.key, value, 0) == 0) changeSceneFlag(entry.flag, value);
    }
}

void SceneFileLoaderBase::processSceneCollisionInfo() {
    INIReader* sceneReader = getReaderObject();
    if (!sceneReader) return;
    // The ID comes first because "collidesWith" means nothing without it and is then not read.
    if (sceneReader->getString("collisionID", collisionId, 0) != 0) {
        logMessage(LOG_TRACE, "SceneFileLoaderBase::processSceneCollisionInfo",
                   "No collision ID for scene, collision disabled.");
        return;
    }
    std::vector<znCharStr> collidesWith;
    // The group is registered even when this list stays empty, so other scenes can still name it.
    if (sceneReader->fieldExists("collidesWith")) sceneReader->getIdList("collidesWith", collidesWith, 1);
    if (SceneCollisionPropsProcessor* processor = SceneCollisionPropsProcessor::getInstance())
        processor->addSceneCollisionGroup(znCharStr(collisionId.c_str()), collidesWith);
}
