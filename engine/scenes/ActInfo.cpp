/*
 * Answers which act holds a scene id and checks that a freshly loaded act got an unbroken run of
 * ids.
 */
#include "engine/scenes/ActInfo.h"

#include <algorithm>

#include "engine/core/Log.h"

ReturnCode ActInfo::checkSceneIDIntegrity(const ActEntry& act) const {
    ReturnCode result = 0;
    // Counts back from the next free id: with nextSceneId 7 and three ids, they must be 4, 5 and
    // 6. If 5 is missing, 4 and 6 are compared with 5 and 6, and the mismatch gives 24.
    int32_t expected = nextSceneId - static_cast<int32_t>(act.sceneIds.size());
    for (int32_t id : act.sceneIds) {
        if (id != expected) {
            logMessage(LOG_ERROR, "ActInfo::checkSceneIDIntegrity", "SceneID is invalid: %d should be %d, for act: %s", id, expected,
                       act.name.c_str());
            result = 24;
        }
        ++expected;
    }
    return result;
}

ActEntry* ActInfo::getActOfScene(int32_t sceneId) {
    for (auto& act : acts) {
        if (std::find(act->sceneIds.begin(), act->sceneIds.end(), sceneId) != act->sceneIds.end()) return act.get();
    }
    logMessage(LOG_ERROR, "ActInfo::getActOfScene", "SceneID not found in any act: %d", sceneId);
    return nullptr;
}

void ActInfo::removeSceneID(int32_t sceneId) {
    for (auto& act : acts) {
        auto found = std::find(act->sceneIds.begin(), act->sceneIds.end(), sceneId);
        if (found != act->sceneIds.end()) {
            act->sceneIds.erase(found);
            return;
        }
    }
    logMessage(LOG_ERROR, "ActInfo::removeSceneID", "SceneID not found in any act: %d", sceneId);
}
