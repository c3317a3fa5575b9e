#include "launcher/LanguageConfigFileLoader.h"

#include "engine/data/FileHandle.h"

#include "engine/core/Log.h"

ReturnCode LanguageConfigFileLoader::processFile(const std::string& fileName) {
    // No file is the normal first start, not an error worth a log line.
    if (!FileHandle::isReadableFile(INIReader::resolvePath(fileName))) return rc::FILE_NOT_OPENED;
    // The file is read afresh each time: it is not a media file.
    const ReturnCode status = openReader(fileName, 0);
    if (status != rc::OK) {
        deleteReader();
        return status;
    }
    if (!reader->setSection(1, "Config")) return rc::NO_VALID_SECTION;
    const ReturnCode result = reader->getString("language", language, 1);
    // Any other word starts the Hungarian menu; say so rather than guess.
    if (result == rc::OK && language != "HUN" && language != "ENG") {
        const DataPlaceScope here(reader->placeOf("language"));
        logMessage(LOG_WARNING, "LanguageConfigFileLoader::processFile",
                   "Unknown language (HUN or ENG): %s; the Hungarian menu is shown", language.c_str());
    }
    return result;
}
