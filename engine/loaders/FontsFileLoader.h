#pragma once
// Reads a font file: one section per named font (TrueType file, size,
// colours, quality), handed to the font manager. In system font mode only
// the file's first section is read, and it becomes the font manager's
// system font.
#include <cstdint>
#include <string>

#include "engine/data/FileLoaderBase.h"

class znFont;

class FontsFileLoader : public FileLoaderBase {
public:
    // Loads each file once per run (a system font read does not count);
    // 0 whenever the file could be opened.
    ReturnCode processFile(const std::string& fileName) override;
    const char* fileKind() const override { return "fonts"; }
    void dealWithAncestorIfPresent();

    // Loads the first font of the file as the system font.
    static void loadSystemFont(const std::string& fileName);
    // Lets the main configuration's "System Font" reach loadSystemFont.
    static void installSystemFontHandler();

    int32_t systemFontMode = 0;

    // Largest point size a font file may ask for.
    static constexpr int MAX_FONT_SIZE = 512;

private:
    // The record for the selected section, starting from the defaults.
    void readFont(znFont& font);
};
