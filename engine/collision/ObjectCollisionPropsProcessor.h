#pragma once
// Turns the collision group names of object prototypes into bit masks and
// publishes them into the prototypes' collision properties. Groups and
// objects accumulate over act loads; the bit counter runs on across loads.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/znCharStr.h"
#include "engine/objects/CollisionProps.h"

class ObjectCollisionPropsProcessor {
public:
    struct ObjectGroup {
        znCharStr groupName;
        std::vector<znCharStr> collidesWith;
    };

    static void createManager();
    static ObjectCollisionPropsProcessor* getInstance();
    static void destroyManager();

    ObjectCollisionPropsProcessor();
    ObjectCollisionPropsProcessor(const ObjectCollisionPropsProcessor&) = delete;
    ObjectCollisionPropsProcessor& operator=(const ObjectCollisionPropsProcessor&) = delete;
    ~ObjectCollisionPropsProcessor();

    // The first declaration of an object name wins.
    void addObjectCollisionInfo(const znCharStr& groupName, const znCharStr& objectName,
                                const std::vector<znCharStr>& collidesWith);
    // Hands every known group the next free bit.
    void generateFinalCollisionIDs();
    void assignObjectGroupMasks();
    // ORs the listed groups' bits into each object's collides-with mask.
    void buildObjectCollidesWithMasks();
    // Copies the masks into the prototypes held by the ObjectManager.
    void publishObjectCollisionProps();

    const std::map<znCharStr, CollisionProps>& finalProps() const { return finalProps_; }
    // Each object's group and the groups it collides with, by object name.
    const std::map<znCharStr, ObjectGroup>& objectGroups() const { return objectGroups_; }
    // The group's bit, or 0 for an unknown group.
    uint32_t groupId(const znCharStr& groupName) const;
    // Some object is in the group (whether or not it got a bit).
    bool hasGroup(const znCharStr& groupName) const { return groupIds_.count(groupName) > 0; }

private:
    static ObjectCollisionPropsProcessor* instance_;

    std::map<znCharStr, ObjectGroup> objectGroups_;
    std::map<znCharStr, CollisionProps> finalProps_;
    std::map<znCharStr, uint32_t> groupIds_;
    uint32_t nextBit_ = 0;
};
