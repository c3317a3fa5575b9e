#include "engine/loaders/ConfigFileLoader.h"

#include <cstdint>

#include "engine/core/Log.h"

namespace {
ConfigFileLoader::SystemFontHandler systemFontHandler = nullptr;

std::string& systemFontFileName() {
    static std::string name;
    return name;
}
}  // namespace

void ConfigFileLoader::setSystemFontHandler(SystemFontHandler handler) { systemFontHandler = handler; }

const std::string& ConfigFileLoader::getSystemFontFileName() { return systemFontFileName(); }

void ConfigFileLoader::readInto(MainConfig& config) {
    ConfigFileLoader loader;
    if (loader.processFile(FILE_NAME) == 0) loader.readValues(config);
}

ReturnCode ConfigFileLoader::processFile(const std::string& fileName) {
    if (openReader(fileName, 1) != 0) {
        logMessage(LOG_ERROR, "ConfigFileLoader::processFile", "Couldn't load Main Config file: %s", fileName.c_str());
        return rc::MALFORMED_DATA;
    }
    return parseConfigFile();
}

ReturnCode ConfigFileLoader::parseConfigFile() {
    if (!reader->setSection(1, "BaseConfig")) {
        logMessage(LOG_ERROR, "ConfigFileLoader::parseConfigFile", "Defaults will be loaded. Error code: %d",
                   reader->getStatus());
        deleteReader();
        return rc::MALFORMED_DATA;
    }
    std::string fontFile;
    reader->getString("System Font", fontFile, 1);
    systemFontFileName() = fontFile;
    if (systemFontHandler) systemFontHandler(fontFile);
    return rc::OK;
}

void ConfigFileLoader::readValues(MainConfig& config) {
    if (!reader) return;
    INIReader& in = *reader;

    SDL_Color background{config.backgroundColor.r, config.backgroundColor.g, config.backgroundColor.b,
                         config.backgroundColor.a};
    if (in.getColor("Background Color", background, 1) == 0)
        config.backgroundColor = ColorRGBA{background.r, background.g, background.b, background.a};
    in.getVectorInt("Logical Size", config.logicalSize.width, config.logicalSize.height, 1);
    in.getVectorInt("Screen Size", config.screenSize.width, config.screenSize.height, 1);
    int number = 0;
    if (in.getInt("Desired FPS", number, 1) == 0) config.desiredFps = static_cast<uint16_t>(number);
    config.recomputeFrameTime();
    in.getBoolean("Fullscreen", config.fullscreen, 1);
    in.getBoolean("Letterbox", config.letterbox, 1);
    in.getString("Window Name", config.windowName, 1);
    in.getString("Window Icon", config.windowIcon, 0);
    std::string scaling;
    if (in.getString("Sprite Scaling", scaling, 1) == 0 &&
        (scaling == "nearest" || scaling == "linear" || scaling == "best"))
        config.spriteScaling = scaling;

    in.setSection(1, "AudioConfig");
    if (in.getInt("Frequency", number, 1) == 0) config.audioFrequency = static_cast<uint16_t>(number);
    if (in.getInt("Channels", number, 1) == 0) config.audioChannels = static_cast<uint8_t>(number);
    if (in.getInt("Chunksize", number, 1) == 0) config.audioChunkSize = static_cast<uint16_t>(number);

    in.setSection(1, "Startup");
    in.getString("Starting Act", config.startingAct, 1);
}
