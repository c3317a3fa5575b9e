#pragma once
// Turns the collision group names scenes declare into bit masks. Groups
// accumulate over act loads; each processing hands out fresh bits.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/znCharStr.h"
#include "engine/objects/CollisionProps.h"

class SceneCollisionPropsProcessor {
public:
    static void createManager();
    static SceneCollisionPropsProcessor* getInstance();
    static void destroyManager();

    SceneCollisionPropsProcessor();
    SceneCollisionPropsProcessor(const SceneCollisionPropsProcessor&) = delete;
    SceneCollisionPropsProcessor& operator=(const SceneCollisionPropsProcessor&) = delete;
    ~SceneCollisionPropsProcessor();

    // A group already declared keeps its first list.
    void addSceneCollisionGroup(const znCharStr& groupName, const std::vector<znCharStr>& collidesWith);
    // Drops (and logs) every collides-with name that no scene declared.
    // Returns 1 if anything was removed.
    int warningIfInvalidGroupNameInCollisionMap();
    // 1 when `groupCount` groups do not fit into a 32-bit mask.
    int tooManyCollisionGroups(int groupCount) const;
    void processScenesCollisionSettings();
    CollisionProps getCollisionPropsForScene(const znCharStr& groupName) const;

    size_t groupCount() const { return sceneGroups_.size(); }

private:
    static SceneCollisionPropsProcessor* instance_;

    std::map<znCharStr, std::vector<znCharStr>> sceneGroups_;
    std::map<znCharStr, CollisionProps> finalMap_;
    uint32_t nextBit_ = 0;
};
