/*
 * Reads the main configuration in two stages over one open reader. processFile opens the file, and
 * parseConfigFile selects "BaseConfig" and passes on the system font; readValues then copies the
 * remaining keys into the caller's MainConfig, whose current contents serve as the defaults.
 * readInto runs both stages on a loader that lives only for that call. The font name and its
 * handler belong to the whole program, so a handler must be set before the file is read to be
 * called with the name.
 */
#include "engine/loaders/ConfigFileLoader.h"

#include <cstdint>

#include "engine/core/DataPlace.h"
#include "engine/core/Log.h"

namespace {
ConfigFileLoader::SystemFontHandler systemFontHandler = nullptr;

// A static inside the function is built on first use, so the name can be asked for even while
// other files' globals are still being initialised.
std::string& systemFontFileName() {
    static std::string name;
    return name;
}
}  // namespace

void ConfigFileLoader::setSystemFontHandler(SystemFontHandler handler) { systemFontHandler = handler; }

const std::string& ConfigFileLoader::getSystemFontFileName() { return systemFontFileName(); }

void ConfigFileLoader::readInto(MainConfig& config) {
    ConfigFileLoader loader;
    // readValues starts in the section that parseConfigFile selected, so it may only follow a
    // successful processFile. On failure config is left untouched.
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
        // Without a reader, a later readValues returns at once and the defaults stand.
        deleteReader();
        return rc::MALFORMED_DATA;
    }
    std::string fontFile;
    reader->getString("System Font", fontFile, 1);
    // Stored before the handler runs, so a handler that calls getSystemFontFileName already gets
    // the new name.
    systemFontFileName() = fontFile;
    if (systemFontHandler) systemFontHandler(fontFile);
    return rc::OK;
}

namespace {

// A width and height above 0, or an error naming the key; the value held so
// far (the default) stays.
void readSize(const INIReader& in, const char* key, IntPair& size) {
    int width = 0;
    int height = 0;
    if (in.getVectorInt(key, width, height, 1) != 0) return;
    // The pair is taken or refused as a whole: "800, 0" keeps the old width as well as the old
    // height.
    if (width <= 0 || height <= 0) {
        const DataPlaceScope here(in.placeOf(key));
        logMessage(LOG_ERROR, "ConfigFileLoader::readValues", "%s must be above 0: %d, %d; keeping %d, %d", key, width,
                   height, size.width, size.height);
        return;
    }
    size = IntPair{width, height};
}

// The number as read; one outside lowest..highest is reported, and is
// still taken as the audio set-up always took it (cut to its field).
bool readNumber(const INIReader& in, const char* key, int lowest, int highest, int& out) {
    int number = 0;
    if (in.getInt(key, number, 1) != 0) return false;
    if (number < lowest || number > highest) {
        const DataPlaceScope here(in.placeOf(key));
        logMessage(LOG_ERROR, "ConfigFileLoader::readValues", "%s out of range (%d to %d): %d", key, lowest, highest,
                   number);
    }
    // The caller's cast does the cutting: a Frequency of 70000 is logged, returned as read, and
    // stored as 70000 - 65536 = 4464.
    out = number;
    return true;
}

}  // namespace

void ConfigFileLoader::readValues(MainConfig& config) {
    if (!reader) return;
    INIReader& in = *reader;

    // Seeded with the current colour and copied back only on success, so a value that fails to
    // convert cannot reach config half read.
    SDL_Color background{config.backgroundColor.r, config.backgroundColor.g, config.backgroundColor.b,
                         config.backgroundColor.a};
    if (in.getColor("Background Color", background, 1) == 0)
        config.backgroundColor = ColorRGBA{background.r, background.g, background.b, background.a};
    readSize(in, "Logical Size", config.logicalSize);
    readSize(in, "Screen Size", config.screenSize);
    int number = 0;
    if (in.getInt("Desired FPS", number, 1) == 0) {
        // The low 16 bits are kept, and the limiter paces by its own rule;
        // a rate other than the one written is told with the one used.
        config.desiredFps = static_cast<uint16_t>(number);
        const int used = MainConfig::pacedFps(config.desiredFps);
        // Compared with the number as written, not with the cut one: 65596 is cut to 60, and is
        // still reported when 60 is used.
        if (used != number) {
            const DataPlaceScope here(in.placeOf("Desired FPS"));
            logMessage(LOG_ERROR, "ConfigFileLoader::readValues", "Frame rate out of range (1 to 200): %d; %d is used",
                       number, used);
        }
    }
    config.recomputeFrameTime();
    in.getBoolean("Fullscreen", config.fullscreen, 1);
    in.getBoolean("Letterbox", config.letterbox, 1);
    in.getString("Window Name", config.windowName, 1);
    in.getString("Window Icon", config.windowIcon, 0);
    std::string scaling;
    if (in.getString("Sprite Scaling", scaling, 1) == 0) {
        if (scaling == "nearest" || scaling == "linear" || scaling == "best") {
            config.spriteScaling = scaling;
        } else {
            const DataPlaceScope here(in.placeOf("Sprite Scaling"));
            logMessage(LOG_ERROR, "ConfigFileLoader::readValues",
                       "Unknown sprite scaling (nearest, linear or best): %s; keeping %s", scaling.c_str(),
                       config.spriteScaling.c_str());
        }
    }

    // Later reads look in the newly selected section, so every "BaseConfig" key has to be read
    // above this line.
    in.setSection(1, "AudioConfig");
    if (readNumber(in, "Frequency", 1, 0xFFFF, number)) config.audioFrequency = static_cast<uint16_t>(number);
    if (readNumber(in, "Channels", 1, 8, number)) config.audioChannels = static_cast<uint8_t>(number);
    if (readNumber(in, "Chunksize", 1, 0xFFFF, number)) config.audioChunkSize = static_cast<uint16_t>(number);

    in.setSection(1, "Startup");
    if (in.getString("Starting Act", config.startingAct, 1) == 0) config.startingActPlace = in.placeOf("Starting Act");
}
