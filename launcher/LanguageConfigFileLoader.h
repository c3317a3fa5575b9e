#pragma once
// Reads the language file: section "Config", key "language" (the code of a
// menu's language: "HUN", "ENG", ...) and, when the player chose it once,
// "fullscreen" (yes or no).
#include <string>

#include "engine/core/DataPlace.h"
#include "engine/data/FileLoaderBase.h"

class LanguageConfigFileLoader : public FileLoaderBase {
public:
    // 0 with `language` filled; the reader's status when the file could not
    // be opened, 12 without "Config", 11 without "language".
    ReturnCode processFile(const std::string& fileName) override;
    const char* fileKind() const override { return "language"; }

    std::string language = "HUN";
    // Where the language was written (empty until it was read).
    DataPlace languagePlace;
    // -1 when the file does not say, else 0 or 1.
    int fullscreen = -1;
};
