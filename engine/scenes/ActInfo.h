#pragma once
// The act manager's bookkeeping of which scene ids belong to which act.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DataPlace.h"
#include "engine/core/ReturnCode.h"

// A scene of an act file: its section name, type name and scene file.
struct SceneEntry {
    std::string name;
    std::string sceneType;
    std::string fileName;
    DataPlace place;  // the act file and the scene's section there
};

struct ActEntry {
    std::string name;
    std::vector<int32_t> sceneIds;  // in load order
};

class ActInfo {
public:
    // 0 when the entry's ids are the last ids handed out, consecutively;
    // 24 (each gap logged) otherwise.
    ReturnCode checkSceneIDIntegrity(const ActEntry& act) const;
    // The first act holding the id, or null (logged).
    ActEntry* getActOfScene(int32_t sceneId);
    // Removes the id from the first act holding it; the act entry stays.
    void removeSceneID(int32_t sceneId);

    int32_t nextSceneId = 0;
    // Entries keep their address until they are removed.
    std::vector<std::unique_ptr<ActEntry>> acts;
};
