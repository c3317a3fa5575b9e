#pragma once
// Reads the main configuration file "config/main.config" into MainConfig and
// names the engine's system font. Every key is mandatory: a missing or bad
// value is logged by the reader and its default stays.
#include <string>

#include "engine/core/MainConfig.h"
#include "engine/data/FileLoaderBase.h"

class ConfigFileLoader : public FileLoaderBase {
public:
    static constexpr const char* FILE_NAME = "config/main.config";

    // Receives the "System Font" file name (empty when the key is missing).
    // The font loading installs its system-font loader here.
    using SystemFontHandler = void (*)(const std::string& fontFileName);
    static void setSystemFontHandler(SystemFontHandler handler);
    // The file name the last configuration named as system font.
    static const std::string& getSystemFontFileName();

    // The MainConfig file reader: install with MainConfig::setFileReader.
    static void readInto(MainConfig& config);

    // 0 when the file was read and has a "BaseConfig" section; 7 otherwise.
    ReturnCode processFile(const std::string& fileName) override;
    const char* fileKind() const override { return "config"; }
    // Selects "BaseConfig" and hands on the system font; 0 or 7.
    ReturnCode parseConfigFile();
    // Reads every value into config with the reader still holding the file.
    void readValues(MainConfig& config);
};
