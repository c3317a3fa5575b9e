/*
 * Times named sections and draws the results over the finished frame. startMeasure stamps a record
 * in a map keyed by name, stopMeasure completes it and appends its text to the cycle line, and
 * cycleEnded logs that line, advances the frame counter and opens the next cycle. A stop therefore
 * has to come before cycleEnded to appear in that frame's line. Textures are made in stopMeasure
 * on refresh frames only, and draw merely copies them. Text and drawing both need the renderer
 * member to be set first.
 */
#include "engine/profiler/Profiler.h"

#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/media/FontManager.h"

namespace {
Profiler* instance = nullptr;

// Shown numbers refresh, and unused sections are dropped, every this many
// frames: rendering text into a texture is costly.
constexpr uint64_t REFRESH_FRAMES = 13;

double millisecondsBetween(uint64_t start, uint64_t end) {
    // The subtraction is done on the 64-bit counters before narrowing to float, so large counter
    // values cost no precision. With a frequency of 10,000,000, a difference of 25,000 gives 2.5
    // ms.
    return static_cast<double>(static_cast<float>(end - start) / static_cast<float>(SDL_GetPerformanceFrequency()) * 1000.0f);
}

void setColour(SDL_Renderer* renderer, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

// Corners as the platform's 16-bit coordinates, ordered top-left first.
SDL_Rect orderedRect(int x1, int y1, int x2, int y2) {
    // Each axis is ordered on its own, so any two opposite corners work: (10,20) and (4,5) give x
    // 4, y 5, width 6, height 15.
    int16_t a = static_cast<int16_t>(x1), b = static_cast<int16_t>(y1);
    int16_t c = static_cast<int16_t>(x2), d = static_cast<int16_t>(y2);
    if (a > c) std::swap(a, c);
    if (b > d) std::swap(b, d);
    return SDL_Rect{a, b, c - a, d - b};
}

ReturnCode drawRectangle(SDL_Renderer* renderer, int x1, int y1, int x2, int y2, SDL_Color colour, bool filled) {
    setColour(renderer, colour);
    const int16_t a = static_cast<int16_t>(x1), b = static_cast<int16_t>(y1);
    const int16_t c = static_cast<int16_t>(x2), d = static_cast<int16_t>(y2);
    int result;
    // Corners that share a coordinate would give a rectangle of zero width or height, so they are
    // drawn as a point or a line and `filled` has no effect. (10,20)-(10,50) becomes a vertical
    // line.
    if (a == c && b == d) {
        result = SDL_RenderDrawPoint(renderer, a, b);
    } else if (a == c || b == d) {
        result = SDL_RenderDrawLine(renderer, a, b, c, d);
    } else {
        const SDL_Rect r = orderedRect(x1, y1, x2, y2);
        result = filled ? SDL_RenderFillRect(renderer, &r) : SDL_RenderDrawRect(renderer, &r);
    }
    return result == 0 ? rc::OK : 20;
}
}  // namespace

ReturnCode drawOutlineRectangle(SDL_Renderer* renderer, int x1, int y1, int x2, int y2, SDL_Color colour) {
    return drawRectangle(renderer, x1, y1, x2, y2, colour, false);
}

ReturnCode drawFilledRectangle(SDL_Renderer* renderer, int x1, int y1, int x2, int y2, SDL_Color colour) {
    return drawRectangle(renderer, x1, y1, x2, y2, colour, true);
}

Profiler::Profiler() {
    float width = 1280.0f;
    if (MainConfig* c = MainConfig::getInstance()) width = static_cast<float>(c->logicalSize.width);
    // The text column starts at 76% of the logical width: 1280 gives 972.8, which drawText
    // truncates to 972.
    textX = width - 0.24f * width;
}

// The header text is owned here; the section texts are freed by their records when the map goes.
Profiler::~Profiler() { delete headerText; }

Profiler* Profiler::createProfiler() {
    if (instance) {
        logMessage(LOG_ERROR, "Profiler::createProfiler", "Profiler already created.");
        return instance;
    }
    instance = new Profiler();
    return instance;
}

Profiler* Profiler::getInstance() {
    if (!instance) logMessage(LOG_ERROR, "Profiler::getInstance", "createProfiler() should be called before using the Profiler!");
    return instance;
}

Profiler* Profiler::instanceIfCreated() { return instance; }

void Profiler::destroyProfiler() {
    if (!instance) {
        logMessage(LOG_ERROR, "Profiler::destroyProfiler", "Profiler already destroyed/not yet created!");
        return;
    }
    logMessage(LOG_TRACE, "Profiler::destroyProfiler", "Destroying Profiler.");
    delete instance;
    // Cleared so that instanceIfCreated reports null and createProfiler can make a new instance.
    instance = nullptr;
    logMessage(LOG_TRACE, "Profiler::destroyProfiler", "Profiler destroyed.");
}

MeasureRecord* Profiler::startMeasure(const std::string& name) {
    if (measuringOn == 0) return nullptr;
    // Creates the record on first use and otherwise restarts it, keeping its rendered text on
    // screen. The returned pointer stays valid until cycleEnded drops the section, as map entries
    // don't move.
    MeasureRecord& record = measurements[name];
    record.start = SDL_GetPerformanceCounter();
    record.end = 0;
    record.active = 1;
    return &record;
}

std::string Profiler::stopMeasure(const std::string& name) {
    if (measuringOn != 1) return {};
    auto it = measurements.find(name);
    if (it == measurements.end()) return {};
    MeasureRecord& record = it->second;
    // A second stop without a new start keeps the first end time, so the reported duration doesn't
    // grow.
    if (record.end == 0) record.end = SDL_GetPerformanceCounter();
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, " %s: %.04f ", name.c_str(), millisecondsBetween(record.start, record.end));
    std::string text = buffer;
    // The counter advances in cycleEnded, so texts are rendered during frames 0, 13, 26 and so on.
    // Between those the old texture stays, while the returned string and the cycle line carry the
    // new number.
    if (displayOn == 1 && frameCounter % REFRESH_FRAMES == 0) {
        delete record.text;
        record.text = renderText(text);
    }
    cycleText += text;
    return text;
}

void Profiler::cycleEnded() {
    ++frameCounter;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (!cycleText.empty()) {
        char buffer[80];
        std::snprintf(buffer, sizeof buffer, " Whole Cycle Ticks: %.04f ", millisecondsBetween(cycleStart, now));
        cycleText += buffer;
        if (logCycleText == 1) logMessage(LOG_TRACE, "Profiler::cycleEnded", "%s", cycleText.c_str());
        cycleText.clear();
    }
    // A section survives a refresh only if it was started since the previous one. One last started
    // at counter 5 is marked inactive when the counter reaches 13 and erased at 26, which also
    // frees its text.
    if (frameCounter % REFRESH_FRAMES == 0) {
        for (auto it = measurements.begin(); it != measurements.end();) {
            if (it->second.active == 0) {
                it = measurements.erase(it);
            } else {
                it->second.active = 0;
                ++it;
            }
        }
        // draw empties this list only while the display is on; clearing it here keeps it from
        // growing when the display is off.
        debugRectangles.clear();
    }
    // The counter is read again instead of reusing `now`, so the time spent on logging and cleanup
    // isn't charged to the next cycle.
    cycleStart = SDL_GetPerformanceCounter();
}

void Profiler::addDebugRectangle(int x1, int y1, int x2, int y2, uint32_t colour, uint8_t fill) {
    debugRectangles.push_back(DebugRectangle{x1, y1, x2, y2, colourFromValue(colour), fill});
}

void Profiler::addHitboxOutline(int x, int y, const Hitbox& hitbox) {
    if (showHitboxes != 1) return;
    // The position is added before truncating, which matters for negative offsets: 10 with -0.5
    // gives 9, whereas truncating the offset first would give 10.
    addDebugRectangle(static_cast<int>(static_cast<float>(x) + hitbox.topLeft.x), static_cast<int>(static_cast<float>(y) + hitbox.topLeft.y),
                      static_cast<int>(static_cast<float>(x) + hitbox.bottomRight.x),
                      static_cast<int>(static_cast<float>(y) + hitbox.bottomRight.y), PROFILER_HITBOX_COLOUR, 0);
}

// Returns a new text owned by the caller, or null without a font manager, a renderer or a texture;
// draw skips sections whose text is null.
ProfilerText* Profiler::renderText(const std::string& text) {
    FontManager* fonts = FontManager::getInstance();
    if (!fonts || !renderer) return nullptr;
    std::unique_ptr<znSprite> sprite(fonts->renderTextToSprite(text, &fonts->systemFont));
    if (!sprite || !sprite->texture) return nullptr;
    auto* result = new ProfilerText();
    result->sprite = std::move(*sprite);
    SDL_QueryTexture(result->sprite.texture, nullptr, nullptr, &result->width, &result->height);
    // Drawn in logical pixels: text rendered at the output scale is larger.
    const float density = fonts->systemFont.openedScale;
    // Only the drawn size shrinks and the texture keeps its full resolution: at a scale of 2, a
    // texture 300 wide is drawn 150 wide.
    if (density > 1.0f) {
        result->width = static_cast<int>(static_cast<float>(result->width) / density);
        result->height = static_cast<int>(static_cast<float>(result->height) / density);
    }
    return result;
}

void Profiler::drawText(const ProfilerText& text) {
    const SDL_Rect dest{static_cast<int>(drawPosition[0]), static_cast<int>(drawPosition[1]), text.width, text.height};
    SDL_RenderCopy(renderer, text.sprite.texture, nullptr, &dest);
    // Moves down by the height of this line, so successive calls stack without overlapping.
    drawPosition[1] += static_cast<float>(text.height);
}

void Profiler::draw() {
    if (!renderer) return;
    SDL_Color saved{};
    // The colour and blend mode are renderer-wide state that the rectangles change, so both are
    // saved here and put back at the end for whatever draws next.
    SDL_GetRenderDrawColor(renderer, &saved.r, &saved.g, &saved.b, &saved.a);
    SDL_BlendMode savedBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &savedBlend);
    drawPosition[0] = textX;
    drawPosition[1] = 0.0f;
    if (headerText && headerText->sprite.texture) drawText(*headerText);
    if (displayOn != 0) {
        // Lines appear in name order, as the map is sorted, so a section keeps its place relative
        // to the others from frame to frame.
        for (const auto& [name, record] : measurements)
            if (record.text && record.text->sprite.texture) drawText(*record.text);
        if (showHitboxes == 1) {
            for (const DebugRectangle& r : debugRectangles) {
                if (r.fill == 0) {
                    drawOutlineRectangle(renderer, r.x1, r.y1, r.x2, r.y2, r.colour);
                } else {
                    // The stored colour's own alpha is replaced by `fill`, so 128 gives a
                    // half-transparent area and 255 an opaque one.
                    drawFilledRectangle(renderer, r.x1, r.y1, r.x2, r.y2, SDL_Color{r.colour.r, r.colour.g, r.colour.b, r.fill});
                }
            }
        }
        debugRectangles.clear();
    }
    SDL_SetRenderDrawBlendMode(renderer, savedBlend);
    SDL_SetRenderDrawColor(renderer, saved.r, saved.g, saved.b, saved.a);
}
