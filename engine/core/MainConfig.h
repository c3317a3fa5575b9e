#pragma once
// Engine-wide settings: built-in defaults, overridden by the main
// configuration file when a reader for it is installed.
#include <cstdint>
#include <string>

#include "engine/core/DataPlace.h"

struct ColorRGBA {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    // Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
    uint32_t packed() const { return r | (g << 8) | (b << 16) | (static_cast<uint32_t>(a) << 24); }
};

struct IntPair {
    int32_t width = 0;
    int32_t height = 0;
};

class MainConfig {
public:
    // Reads the main configuration file into a freshly defaulted instance.
    using FileReader = void (*)(MainConfig& config);

    // Replacing singleton: an existing instance is deleted without message.
    static MainConfig* createManager();
    static MainConfig* getInstance();
    static void destroyManager();

    // Installed by the engine start-up before the instance is created; the
    // core itself does not know the file format.
    static void setFileReader(FileReader reader);

    // The rate frames are paced and stepped at: fps itself from 1 to 200,
    // else 30.
    static uint16_t pacedFps(uint16_t fps);
    // 1000 / pacedFps(fps) in single precision.
    static double frameTimeFor(uint16_t fps);
    void recomputeFrameTime() { frameTime = frameTimeFor(desiredFps); }

    std::string getWindowName() const { return windowName; }
    std::string getSpriteScaling() const { return spriteScaling; }
    std::string getStartingAct() const { return startingAct; }

    ColorRGBA backgroundColor{128, 128, 128, 255};
    IntPair logicalSize{1280, 720};
    IntPair screenSize{640, 480};
    uint16_t desiredFps = 60;
    double frameTime = frameTimeFor(60);
    int32_t fullscreen = 0;
    int32_t letterbox = 1;
    std::string windowName = "VI'z 2E Vurevu Rere";
    std::string spriteScaling = "nearest";
    uint16_t audioFrequency = 22050;
    uint8_t audioChannels = 2;
    uint16_t audioChunkSize = 4096;
    std::string startingAct;
    // Data file name of the window's icon (an image); empty for none.
    std::string windowIcon;
    DataPlace startingActPlace;  // where startingAct was read

private:
    MainConfig();
};
