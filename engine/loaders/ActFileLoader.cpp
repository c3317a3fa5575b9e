/*
 * Reads an act file into a name and a list of scene entries for the act manager. processFile opens
 * the file and takes the name and the order, then processScenes visits the listed sections in that
 * order.
 */
#include "engine/loaders/ActFileLoader.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/scenes/ActManager.h"

ActFileLoader::~ActFileLoader() = default;

void ActFileLoader::install() {
    ActManager::setActLoaderFactory([]() -> std::unique_ptr<ActFileSource> { return std::make_unique<ActFileLoader>(); });
}

ReturnCode ActFileLoader::processFile(const std::string& fileName) {
    const ReturnCode status = openReader(fileName, 0);
    if (status != rc::OK) {
        deleteReader();
        return status == rc::ALREADY_LOADED ? rc::OK : status;
    }
    // From here on the reader is kept, also on success, because getActReader hands it out
    // afterwards.
    if (!reader->setSection(1, "Config")) return rc::NO_VALID_SECTION;
    ReturnCode result = reader->getString("name", actName, 1);
    if (result != 0) return result;
    result = reader->getStringList("orderOfScenes", orderOfScenes, 1, ',');
    if (result != 0) return result;
    return processScenes();
}

ReturnCode ActFileLoader::processScenes() {
    if (orderOfScenes.empty()) return rc::MALFORMED_DATA;
    for (const std::string& listed : orderOfScenes) {
        if (!reader->setSection(1, listed)) {
            logMessage(LOG_ERROR, "ActFileLoader::processScenes", "scene listed in orderOfScenes not found: %s", listed.c_str());
            continue;
        }
        sectionName = listed;
        SceneEntry entry;
        entry.name = listed;
        entry.place = reader->placeOf("");
        // An entry is stored only when both fields were read. If every listed scene is skipped,
        // the result is still 0, with no entries added.
        if (reader->getString("sceneType", entry.sceneType, 1) != 0) continue;
        if (reader->getString("filename", entry.fileName, 1) != 0) continue;
        scenes.push_back(std::move(entry));
    }
    return 0;
}
