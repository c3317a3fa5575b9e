#pragma once
// What the act manager needs from an act file reader. The reader itself
// (ActFileLoader) sits with the other file loaders, above this layer, and
// is installed with ActManager::setActLoaderFactory.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ReturnCode.h"
#include "engine/scenes/ActInfo.h"

class INIReader;

class ActFileSource {
public:
    virtual ~ActFileSource() = default;
    virtual ReturnCode processFile(const std::string& fileName) = 0;
    virtual const std::string& getActName() const = 0;
    // The scenes found, in "orderOfScenes" order.
    virtual const std::vector<SceneEntry>& getSceneEntries() const = 0;
    // The reader of the act file, kept while the act loads; may be null.
    virtual INIReader* getActReader() = 0;
};
