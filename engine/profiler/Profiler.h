#pragma once
// Developer aid: times named sections of a frame, shows the timings in the
// top right corner with the system font, logs one line per frame and draws
// debug outlines (hitboxes, collision checks) on top of the scenes.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/ReturnCode.h"
#include "engine/media/Hitbox.h"
#include "engine/media/znSprite.h"

// A rendered line of text; its sprite owns the texture (made again when the
// render device loses it).
struct ProfilerText {
    znSprite sprite;
    int width = 0;
    int height = 0;

    ProfilerText() = default;
    ProfilerText(const ProfilerText&) = delete;
    ProfilerText& operator=(const ProfilerText&) = delete;
};

struct MeasureRecord {
    int32_t active = 0;
    uint64_t start = 0;
    uint64_t end = 0;  // 0 while running
    ProfilerText* text = nullptr;

    MeasureRecord() = default;
    MeasureRecord(const MeasureRecord&) = delete;
    MeasureRecord& operator=(const MeasureRecord&) = delete;
    ~MeasureRecord() { delete text; }
};

struct DebugRectangle {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    SDL_Color colour{0, 0, 0, 255};
    uint8_t fill = 0;  // 0: outline; otherwise filled with this alpha
};

// Colours as 32-bit values with red in the lowest byte.
inline SDL_Color colourFromValue(uint32_t value) {
    return SDL_Color{static_cast<uint8_t>(value & 0xff), static_cast<uint8_t>((value >> 8) & 0xff),
                     static_cast<uint8_t>((value >> 16) & 0xff), static_cast<uint8_t>((value >> 24) & 0xff)};
}
constexpr uint32_t PROFILER_COLLISION_COLOUR = 0xff00c8c8;  // yellow
constexpr uint32_t PROFILER_HITBOX_COLOUR = 0xffff0000;     // blue

// Outline and filled rectangles between two corners given in any order;
// 20 when a render call failed, else 0.
ReturnCode drawOutlineRectangle(SDL_Renderer* renderer, int x1, int y1, int x2, int y2, SDL_Color colour);
ReturnCode drawFilledRectangle(SDL_Renderer* renderer, int x1, int y1, int x2, int y2, SDL_Color colour);

class Profiler {
public:
    static Profiler* createProfiler();
    static Profiler* getInstance();
    // The instance or null, without a message: for per-frame callers that
    // also run where no profiler was created (tools, tests).
    static Profiler* instanceIfCreated();
    static void destroyProfiler();

    // The section's record, or null when measuring is off.
    MeasureRecord* startMeasure(const std::string& name);
    // " name: 1.2345 " with the milliseconds; empty when measuring is off or
    // the section was never started.
    std::string stopMeasure(const std::string& name);
    void cycleEnded();
    void draw();

    void addDebugRectangle(int x1, int y1, int x2, int y2, uint32_t colour, uint8_t fill);
    void addHitboxOutline(int x, int y, const Hitbox& hitbox);

    SDL_Renderer* renderer = nullptr;
    ProfilerText* headerText = nullptr;
    std::map<std::string, MeasureRecord> measurements;
    std::vector<DebugRectangle> debugRectangles;
    float textX = 0.0f;
    int32_t measuringOn = 1;
    int32_t displayOn = 0;
    int32_t logCycleText = 1;
    uint64_t cycleStart = 0;
    float drawPosition[2] = {0.0f, 0.0f};
    uint64_t frameCounter = 0;
    std::string cycleText;
    int32_t showHitboxes = 0;

private:
    Profiler();
    ~Profiler();
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    ProfilerText* renderText(const std::string& text);
    void drawText(const ProfilerText& text);
};
