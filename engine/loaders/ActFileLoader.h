#pragma once
// Reads an act file: the act's name and, in "orderOfScenes" order, the type
// and scene file of each of its scenes. The act manager keeps the loader
// (and its reader) while it builds the act's scenes.
#include <string>
#include <vector>

#include "engine/data/FileLoaderBase.h"
#include "engine/scenes/ActFileSource.h"

class ActFileLoader : public FileLoaderBase, public ActFileSource {
public:
    ActFileLoader() = default;
    ~ActFileLoader() override;

    // Makes the act manager read act files with this loader.
    static void install();

    // 0, 12 without "Config", 11 without "name" or "orderOfScenes", 7 for an
    // empty list, or the reader's status. Listed scenes that cannot be read
    // are skipped (logged) and do not fail the file.
    ReturnCode processFile(const std::string& fileName) override;
    const char* fileKind() const override { return "act"; }
    ReturnCode processScenes();

    const std::string& getActName() const override { return actName; }
    const std::vector<SceneEntry>& getSceneEntries() const override { return scenes; }
    INIReader* getActReader() override { return reader.get(); }

    std::string actName;
    std::vector<SceneEntry> scenes;
    std::vector<std::string> orderOfScenes;
};
