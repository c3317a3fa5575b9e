/*
 * Gathers scene collision groups with the names each one collides with, and turns them into a
 * group mask and a collides-with mask per group. Declarations come first, then the optional
 * removal of undeclared names, then processScenesCollisionSettings, which fills the map that
 * getCollisionPropsForScene reads. All of this state lives in one shared instance, and getInstance
 * logs an error and returns null while none exists.
 */
#include "engine/collision/SceneCollisionPropsProcessor.h"

#include <algorithm>

#include "engine/core/Log.h"

SceneCollisionPropsProcessor* SceneCollisionPropsProcessor::instance_ = nullptr;

namespace {
// Passing a null pointer for %s is undefined behaviour, so names go through here before they are
// logged.
const char* text(const znCharStr& name) { return name.c_str() ? name.c_str() : ""; }
}  // namespace

void SceneCollisionPropsProcessor::createManager() {
    delete instance_;
    instance_ = new SceneCollisionPropsProcessor();
}

SceneCollisionPropsProcessor* SceneCollisionPropsProcessor::getInstance() {
    if (!instance_) logMessage(LOG_ERROR, "SceneCollisionPropsProcessor::getInstance", "collision Detector is not yet created.");
    return instance_;
}

void SceneCollisionPropsProcessor::destroyManager() {
    logMessage(LOG_TRACE, "SceneCollisionPropsProcessor::destroyManager", "Destroying...");
    if (!instance_) {
        logMessage(LOG_ERROR, "SceneCollisionPropsProcessor::destroyManager", "Instance is NULL, but how?");
        return;
    }
    // The gathered groups and masks go with the instance, so callers must not keep pointers from
    // getInstance beyond this point.
    delete instance_;
    instance_ = nullptr;
    logMessage(LOG_TRACE, "SceneCollisionPropsProcessor::destroyManager", "destroyed.");
}

SceneCollisionPropsProcessor::SceneCollisionPropsProcessor() {
    logMessage(LOG_TRACE, "SceneCollisionPropsProcessor::SceneCollisionPropsProcessor", "Created.");
}

SceneCollisionPropsProcessor::~SceneCollisionPropsProcessor() {
    sceneGroups_.clear();
    finalMap_.clear();
    nextBit_ = 1;
    logMessage(LOG_TRACE, "SceneCollisionPropsProcessor::~SceneCollisionPropsProcessor", "Deleted.");
}

void SceneCollisionPropsProcessor::addSceneCollisionGroup(const znCharStr& groupName,
                                                          const std::vector<znCharStr>& collidesWith) {
    sceneGroups_.emplace(groupName, collidesWith);
}

// Call this once all groups are declared: a name whose group is added later counts as undeclared
// here and is not put back.
int SceneCollisionPropsProcessor::warningIfInvalidGroupNameInCollisionMap() {
    int removed = 0;
    for (auto& entry : sceneGroups_) {
        // Plain references: clang 14 cannot capture structured bindings.
        const znCharStr& groupName = entry.first;
        auto& collidesWith = entry.second;
        auto undeclared = [&](const znCharStr& listed) {
            if (sceneGroups_.count(listed)) return false;
            logMessage(LOG_ERROR, "SceneCollisionPropsProcessor::warningIfInvalidGroupNameInCollisionMap",
                       "Item in CollidesWith vector does not exists. Item: %s, collisionID: %s", text(listed), text(groupName));
            return true;
        };
        // Kept names move to the front in their old order. Only the lists shrink, never the map's
        // keys, so the result does not depend on the order in which groups are visited.
        auto end = std::remove_if(collidesWith.begin(), collidesWith.end(), undeclared);
        if (end != collidesWith.end()) removed = 1;
        collidesWith.erase(end, collidesWith.end());
    }
    return removed;
}

int SceneCollisionPropsProcessor::tooManyCollisionGroups(int groupCount) const {
    // 32 groups pass and 33 do not. The method only logs and returns the verdict; acting on it is
    // up to the caller.
    if (groupCount <= 32) return 0;
    logMessage(LOG_ERROR, "SceneCollisionPropsProcessor::tooManyCollisionGroups",
               "Too many collision groups: %d Collision is disabled.", groupCount);
    return 1;
}

void SceneCollisionPropsProcessor::processScenesCollisionSettings() {
    // A counter of zero would stay zero under the shift and leave every group without a bit.
    if (nextBit_ == 0) nextBit_ = 1;
    for (const auto& entry : sceneGroups_) {
        finalMap_[entry.first].groupMask = nextBit_;
        nextBit_ <<= 1;  // past bit 31 the remaining groups get 0
    }
    // Needs its own pass because a list may name a group that sorts after its owner and would have
    // no bit yet in the first loop. Listed groups with bits 1 and 4 give 5.
    for (const auto& [groupName, collidesWith] : sceneGroups_) {
        CollisionProps& props = finalMap_[groupName];
        for (const znCharStr& listed : collidesWith) {
            auto found = finalMap_.find(listed);
            if (found != finalMap_.end()) props.collidesWithMask |= found->second.groupMask;
        }
    }
}

// Returns a copy, so later processing does not change what a caller already holds. An empty map
// and an unknown group both yield default properties, logged as a warning and an error
// respectively.
CollisionProps SceneCollisionPropsProcessor::getCollisionPropsForScene(const znCharStr& groupName) const {
    if (finalMap_.empty()) {
        logMessage(LOG_WARNING, "SceneCollisionPropsProcessor::getCollisionPropsForScene",
                   "finalMap is empty. Did you forget to call processScenesCollisionSettings?");
        return CollisionProps();
    }
    auto found = finalMap_.find(groupName);
    if (found != finalMap_.end()) return found->second;
    logMessage(LOG_ERROR, "SceneCollisionPropsProcessor::getCollisionPropsForScene", "No CollisionProps found for scene: %s",
               text(groupName));
    return CollisionProps();
}
