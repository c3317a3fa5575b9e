#include "engine/loaders/FontsFileLoader.h"

#include "engine/core/Log.h"
#include "engine/loaders/ConfigFileLoader.h"
#include "engine/media/FontManager.h"
#include "engine/media/znFont.h"

ReturnCode FontsFileLoader::processFile(const std::string& fileName) {
    // The system font is read aside from the once-per-run list: an object
    // file may list the same file for its named fonts later.
    const ReturnCode status = openReader(fileName, systemFontMode == 1 ? 0 : 1);
    if (status != rc::OK) {
        deleteReader();
        return status == rc::ALREADY_LOADED ? rc::OK : status;
    }
    if (FontManager* manager = FontManager::getInstance()) {
        for (std::string name = reader->setFirstSection(); !name.empty(); name = reader->nextSection()) {
            sectionName = name;
            dealWithAncestorIfPresent();
            znFont font;
            readFont(font);
            if (systemFontMode == 1) {
                // The manager opens it on first use.
                manager->systemFont = font;
                break;
            }
            manager->addFont(sectionName, font);
        }
    }
    deleteReader();
    return rc::OK;
}

void FontsFileLoader::dealWithAncestorIfPresent() {
    splitAncestorName();
    if (!ancestorName.empty()) {
        logMessage(LOG_ERROR, "FontsFileLoader::dealWithAncestorIfPresent", "Inheritance is not implemented for fonts.");
    }
}

void FontsFileLoader::readFont(znFont& font) {
    // A key that is missing or fails to convert leaves the default.
    reader->getFilePath("filename", font.fileName);
    font.origin = std::make_shared<const DataPlace>(reader->placeOf("filename"));
    int size = font.pointSize;
    if (reader->getInt("size", size, 1) == rc::OK) {
        // The text engine allocates glyph bitmaps by the size: a huge one
        // asks for gigabytes.
        if (size >= 1 && size <= MAX_FONT_SIZE) {
            font.pointSize = size;
        } else {
            logMessage(LOG_ERROR, "FontsFileLoader::readFont",
                       "Font size out of range (1 to %d): %d, keeping %d. File: %s, section: %s, key: size", MAX_FONT_SIZE,
                       size, font.pointSize, reader->getFileName().c_str(), sectionName.c_str());
        }
    }
    reader->getColor("font color", font.fontColor, 1);
    reader->getColor("background color", font.boxColor, 0);
    std::string quality;
    if (reader->getString("quality", quality, 0) == rc::OK) font.setQuality(quality);
}

void FontsFileLoader::loadSystemFont(const std::string& fileName) {
    FontsFileLoader loader;
    loader.systemFontMode = 1;
    loader.processFile(fileName);
}

void FontsFileLoader::installSystemFontHandler() { ConfigFileLoader::setSystemFontHandler(&FontsFileLoader::loadSystemFont); }
