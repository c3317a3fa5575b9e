#include "launcher/LanguageConfigFileLoader.h"

#include "engine/data/FileHandle.h"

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
    // Whether a menu speaks it is known once the menus loaded; a warning
    // then belongs here.
    if (result == rc::OK) languagePlace = reader->placeOf("language");
    int on = 0;
    if (reader->fieldExists("fullscreen") && reader->getBoolean("fullscreen", on, 1) == rc::OK) fullscreen = on ? 1 : 0;
    return result;
}
