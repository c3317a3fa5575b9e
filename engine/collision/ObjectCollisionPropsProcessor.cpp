/*
 * Collects object-to-group declarations, gives each group a bit and derives two masks per object.
 * The steps build on one another: addObjectCollisionInfo fills the tables,
 * generateFinalCollisionIDs hands out bits, the two mask steps read them, and
 * publishObjectCollisionProps passes the results to the ObjectManager. A mask step that runs
 * before the bits exist contributes only zeros.
 */
#include "engine/collision/ObjectCollisionPropsProcessor.h"

#include "engine/core/Log.h"
#include "engine/objects/ObjectManager.h"

ObjectCollisionPropsProcessor* ObjectCollisionPropsProcessor::instance_ = nullptr;

void ObjectCollisionPropsProcessor::createManager() {
    // Calling this again discards all gathered groups and masks, and pointers obtained earlier
    // from getInstance dangle.
    delete instance_;
    instance_ = new ObjectCollisionPropsProcessor();
}

ObjectCollisionPropsProcessor* ObjectCollisionPropsProcessor::getInstance() {
    if (!instance_) logMessage(LOG_ERROR, "ObjectCollisionPropsProcessor::getInstance", "collision Detector is not yet created.");
    return instance_;
}

void ObjectCollisionPropsProcessor::destroyManager() {
    logMessage(LOG_TRACE, "ObjectCollisionPropsProcessor::destroyManager", "Destroying...");
    if (!instance_) {
        logMessage(LOG_ERROR, "ObjectCollisionPropsProcessor::destroyManager", "Instance is NULL, but how?");
        return;
    }
    delete instance_;
    instance_ = nullptr;
    logMessage(LOG_TRACE, "ObjectCollisionPropsProcessor::destroyManager", "destroyed.");
}

ObjectCollisionPropsProcessor::ObjectCollisionPropsProcessor() {
    logMessage(LOG_TRACE, "ObjectCollisionPropsProcessor::ObjectCollisionPropsProcessor", "Created.");
}

ObjectCollisionPropsProcessor::~ObjectCollisionPropsProcessor() {
    objectGroups_.clear();
    finalProps_.clear();
    groupIds_.clear();
    nextBit_ = 1;
    logMessage(LOG_TRACE, "ObjectCollisionPropsProcessor::~ObjectCollisionPropsProcessor", "Deleted.");
}

void ObjectCollisionPropsProcessor::addObjectCollisionInfo(const znCharStr& groupName, const znCharStr& objectName,
                                                           const std::vector<znCharStr>& collidesWith) {
    // A repeated object name also leaves groupIds_ untouched, so a group named only by a repeat is
    // not registered.
    if (objectGroups_.count(objectName)) return;
    objectGroups_.emplace(objectName, ObjectGroup{groupName, collidesWith});
    groupIds_[groupName] = 0;
}

void ObjectCollisionPropsProcessor::generateFinalCollisionIDs() {
    // Zero is both the initial value and what remains after shifting past bit 31. Shifting zero
    // stays zero, so the counter has to be lifted to 1 first.
    if (nextBit_ == 0) nextBit_ = 1;
    // Groups from earlier calls get new bits too. With a fresh counter, three groups receive 1, 2
    // and 4 in map order, and the next call starts at 8.
    for (auto& entry : groupIds_) {
        entry.second = nextBit_;
        nextBit_ <<= 1;
        if (nextBit_ == 0)
            logMessage(LOG_ERROR, "ObjectCollisionPropsProcessor::generateFinalCollisionIDs",
                       "Collision IDs overflowed. You are adding too much acts top of each other!");
    }
}

void ObjectCollisionPropsProcessor::assignObjectGroupMasks() {
    for (const auto& [objectName, group] : objectGroups_) finalProps_[objectName].groupMask = groupIds_[group.groupName];
}

void ObjectCollisionPropsProcessor::buildObjectCollidesWithMasks() {
    for (const auto& [objectName, group] : objectGroups_) {
        CollisionProps& props = finalProps_[objectName];
        // Listed groups with bits 1 and 4 give 5; an unknown or repeated name adds nothing.
        for (const znCharStr& listed : group.collidesWith) props.collidesWithMask |= groupId(listed);
    }
}

void ObjectCollisionPropsProcessor::publishObjectCollisionProps() {
    ObjectManager* manager = ObjectManager::getInstance();
    if (!manager) return;
    for (const auto& [objectName, props] : finalProps_) manager->setObjectCollisionProps(objectName, props);
}

uint32_t ObjectCollisionPropsProcessor::groupId(const znCharStr& groupName) const {
    // Uses find because operator[] would enter the unknown name as a group, which would then take
    // up a bit.
    auto found = groupIds_.find(groupName);
    return found == groupIds_.end() ? 0 : found->second;
}
