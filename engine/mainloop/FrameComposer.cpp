#include "engine/mainloop/FrameComposer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/mainloop/ScreenMode.h"
#include "engine/media/RenderScale.h"
#include "engine/media/znTexture.h"
#include "engine/profiler/Profiler.h"
#include "engine/scenes/ActManager.h"
#include "engine/scenes/ObjectScene.h"
#include "engine/scenes/OrderedDrawer.h"
#include "engine/scenes/ScreenDamage.h"

FrameComposer::~FrameComposer() { release(); }

void FrameComposer::attach(SDL_Window* window, SDL_Renderer* renderer, int logicalWidth, int logicalHeight) {
    window_ = window;
    renderer_ = renderer;
    logicalWidth_ = logicalWidth;
    logicalHeight_ = logicalHeight;
    presenter_.attach(window, renderer);
    SDL_GetRenderDrawColor(renderer_, nullptr, nullptr, nullptr, &backgroundAlpha_);
    if (!composesInWindow()) createScreenTexture(textureWidth_, textureHeight_);
    redrawAll_ = true;
}

void FrameComposer::release() {
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
    backdropDepth_ = 0;
    if (screenTexture_) SDL_DestroyTexture(screenTexture_);
    screenTexture_ = nullptr;
}

void FrameComposer::createScreenTexture(int atLeastWidth, int atLeastHeight) {
    if (screenTexture_) SDL_DestroyTexture(screenTexture_);
    // At the window's pixel size; the scenes draw into it in logical pixels.
    textureWidth_ = std::max(RenderScale::scaledSide(logicalWidth_), atLeastWidth);
    textureHeight_ = std::max(RenderScale::scaledSide(logicalHeight_), atLeastHeight);
    screenTexture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, textureWidth_, textureHeight_);
    if (!screenTexture_) {
        logMessage(LOG_ERROR, "FrameComposer::createScreenTexture", "Screen texture not created (%d x %d): %s", logicalWidth_,
                   logicalHeight_, SDL_GetError());
        return;
    }
    RenderScale::markScaledTarget(renderer_, screenTexture_);
    SDL_GetTextureScaleMode(screenTexture_, &stretchedScaleMode_);
    // Cleared to an opaque colour, the composed frame stays opaque: it is
    // copied to the window without blending. A translucent background is
    // blended over the cleared window.
    SDL_SetTextureBlendMode(screenTexture_, backgroundAlpha_ == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void FrameComposer::renderTargetsReset(bool deviceLost) {
    logMessage(LOG_TRACE, "FrameComposer::renderTargetsReset", deviceLost ? "Render device reset; pictures are made anew."
                                                                     : "Render targets reset; pictures are made anew.");
    // Whichever reset it was, every texture is made again from its source
    // and every cached picture composed anew: a driver may lose more than
    // it says, and a reset is rare.
    if (renderer_) {
        const size_t remade = znTexture::remakeAll(renderer_);
        logMessage(LOG_TRACE, "FrameComposer::renderTargetsReset", "Textures made again: %u", static_cast<unsigned>(remade));
        if (screenTexture_) createScreenTexture(textureWidth_, textureHeight_);
    }
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
    backdropDepth_ = 0;
    windowHoldsFrame_ = false;
    if (ActManager* acts = ActManager::getInstance()) {
        for (size_t i = 0; i < acts->sceneCount(); ++i)
            if (Scene* scene = acts->sceneAt(i)) scene->renderTargetsReset(true);
    }
    if (overlay_) overlay_->picturesLost();
    redrawAll_ = true;
}

SDL_Point FrameComposer::largestDrawnSize() const {
    SDL_DisplayMode desktop{};
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0) return SDL_Point{0, 0};
    const MainConfig* config = MainConfig::getInstance();
    const float scale =
        ScreenMode::fittedScale(desktop.w, desktop.h, logicalWidth_, logicalHeight_, !config || config->letterbox != 0);
    const auto side = [scale](int logical) {
        return static_cast<int>(std::lround(static_cast<double>(logical) * static_cast<double>(scale)));
    };
    return SDL_Point{side(logicalWidth_), side(logicalHeight_)};
}

SDL_Rect FrameComposer::drawnPart() const {
    return SDL_Rect{0, 0, RenderScale::scaledSide(logicalWidth_), RenderScale::scaledSide(logicalHeight_)};
}

void FrameComposer::outputScaleChanged() {
    if (!renderer_) return;
    // A texture large enough for the new scale is kept, and drawn into in
    // part: a render target of a size not seen before is never given back
    // by SDL's OpenGL renderer (its framebuffer of that size keeps the
    // texture), so the sizes only grow. One that is needed and missing is
    // made when a frame is next composed in it.
    // When they must grow, they grow at once to what the window's display
    // can ever ask for, full screen: one step, not one per larger size.
    const SDL_Rect drawn = drawnPart();
    const SDL_Point largest = largestDrawnSize();
    if (screenTexture_ && (drawn.w > textureWidth_ || drawn.h > textureHeight_))
        createScreenTexture(std::max(textureWidth_, largest.x), std::max(textureHeight_, largest.y));
    if (backdrop_ && (drawn.w > backdropWidth_ || drawn.h > backdropHeight_)) {
        SDL_DestroyTexture(backdrop_);
        backdrop_ = nullptr;
        backdropWidth_ = std::max(backdropWidth_, largest.x);
        backdropHeight_ = std::max(backdropHeight_, largest.y);
    }
    backdropDepth_ = 0;
    windowHoldsFrame_ = false;
    // Their cached pictures have logical sizes: drawn again, not made anew.
    if (ActManager* acts = ActManager::getInstance()) {
        for (size_t i = 0; i < acts->sceneCount(); ++i)
            if (Scene* scene = acts->sceneAt(i)) scene->renderTargetsReset(false);
    }
    redrawAll_ = true;
}

bool FrameComposer::windowHidden() const {
    if (!window_) return true;
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

bool FrameComposer::sceneListChanged() {
    ActManager* acts = ActManager::getInstance();
    const size_t count = acts ? acts->sceneCount() : 0;
    bool changed = count != drawnSceneIds_.size();
    drawnSceneIds_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Scene* scene = acts->sceneAt(i);
        const int32_t id = scene ? scene->sceneId : -1;
        if (drawnSceneIds_[i] != id) changed = true;
        drawnSceneIds_[i] = id;
    }
    return changed;
}

namespace {
// Frames a bottom scene must stay unchanged before it is composed into the
// backdrop.
constexpr uint64_t kSteadyFrames = 30;

// A scene that draws through the ordered queues may draw other scenes'
// objects too: it is never composed into the backdrop.
bool cacheable(Scene* scene) {
    auto* objects = dynamic_cast<ObjectScene*>(scene);
    return !objects || !objects->drawer || objects->drawer->kind() != ObjectDrawerDrawMethodEnum::ORDERED;
}
}  // namespace

size_t FrameComposer::steadyBottomScenes(size_t count) const {
    size_t depth = 0;
    while (depth < count && depth < changedAt_.size() && frameNumber_ - changedAt_[depth] >= kSteadyFrames &&
           cacheable(ActManager::getInstance()->sceneAt(depth)))
        ++depth;
    return depth;
}

void FrameComposer::composeBackdrop(size_t depth) {
    if (!backdrop_) {
        // Grows as the screen texture does (see outputScaleChanged).
        backdropWidth_ = std::max(RenderScale::scaledSide(logicalWidth_), backdropWidth_);
        backdropHeight_ = std::max(RenderScale::scaledSide(logicalHeight_), backdropHeight_);
        backdrop_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, backdropWidth_, backdropHeight_);
        if (!backdrop_) return;
        RenderScale::markScaledTarget(renderer_, backdrop_);
        // Copied over the screen instead of clearing it and drawing those
        // scenes: it replaces what is there, pixel for pixel.
        SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(backdrop_, SDL_ScaleModeNearest);
    }
    ActManager* acts = ActManager::getInstance();
    RenderScale::selectRenderTarget(renderer_, backdrop_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    for (size_t i = 0; i < depth; ++i) {
        Scene* scene = acts->sceneAt(i);
        if (!scene) continue;
        scene->draw();
        scene->drawnVisible = scene->props.isSet(SCENE_VISIBLE) ? 1 : 0;
    }
    backdropDepth_ = depth;
}

void FrameComposer::draw() {
    ++frameNumber_;
    // Nobody sees a hidden window; it is drawn whole when it shows again.
    if (windowHidden()) {
        redrawAll_ = true;
        return;
    }
    ActManager* acts = ActManager::getInstance();
    const size_t count = acts ? acts->sceneCount() : 0;
    Profiler* profiler = Profiler::instanceIfCreated();
    ScreenDamage damage;
    // The frame is composed in the window's back buffer or in the screen
    // texture; whichever was not used last holds an older frame. Without a
    // screen texture (none could be made) the frame is drawn whole into the
    // window, whose content after a present is undefined.
    const bool inWindow = composesInWindow();
    if (!inWindow && !screenTexture_) createScreenTexture(textureWidth_, textureHeight_);
    SDL_Texture* target = inWindow ? nullptr : screenTexture_;
    const bool targetHoldsFrame = inWindow ? windowHoldsFrame_ && composedInWindow_ : screenTexture_ && !composedInWindow_;
    const bool listChanged = sceneListChanged();
    if (listChanged || !changeTracking_ || redrawAll_ || !targetHoldsFrame || (!inWindow && !screenTexture_) ||
        (profiler && profiler->displayOn))
        damage.addAll();
    if (listChanged || changedAt_.size() != count) changedAt_.assign(count, frameNumber_);
    // The lowest scene that changed; everything below it looks as before.
    size_t lowest = damage.all() ? 0 : count;
    for (size_t i = 0; i < count; ++i) {
        Scene* scene = acts->sceneAt(i);
        if (!scene) continue;
        ScreenDamage own;
        const int8_t visible = scene->props.isSet(SCENE_VISIBLE) ? 1 : 0;
        if (scene->drawnVisible != visible)
            own.addAll();
        else
            scene->collectDamage(own);
        if (own.empty()) continue;
        changedAt_[i] = frameNumber_;
        lowest = std::min(lowest, i);
        if (own.all()) {
            damage.addAll();
        } else {
            for (size_t k = 0; k < own.areaCount(); ++k) damage.add(own.area(k));
        }
    }
    if (damage.empty()) return;

    // The areas to draw again, cut to the screen.
    const SDL_Rect screen{0, 0, logicalWidth_, logicalHeight_};
    SDL_Rect areas[ScreenDamage::kMaxAreas];
    size_t areaCount = 0;
    if (damage.all()) areas[areaCount++] = screen;
    for (size_t k = 0; !damage.all() && k < damage.areaCount(); ++k)
        if (SDL_IntersectRect(&damage.area(k), &screen, &areas[areaCount])) ++areaCount;
    if (areaCount == 0) return;  // all of it off screen
    const bool partial = areaCount > 1 || !SDL_RectEquals(&areas[0], &screen);

    // Steady bottom scenes are kept composed in the backdrop: a frame copies
    // it instead of drawing them again.
    if (!changeTracking_ || redrawAll_ || lowest < backdropDepth_) backdropDepth_ = 0;
    if (changeTracking_ && !redrawAll_ && (inWindow || screenTexture_)) {
        const size_t steady = std::min(steadyBottomScenes(count), lowest);
        if (steady > backdropDepth_) composeBackdrop(steady);
    }

    // Cached pictures first: a switch to one and back in the middle of the
    // frame would cost the renderer another flush of the frame so far.
    for (size_t i = backdropDepth_; i < count; ++i)
        if (Scene* scene = acts->sceneAt(i)) scene->prepareDraw();
    RenderScale::selectRenderTarget(renderer_, target);
    for (size_t k = 0; k < areaCount; ++k) {
        // Each pass draws the ordered queues again.
        if (k > 0)
            if (OrderedDrawer* queues = OrderedDrawer::instanceIfAny()) queues->resetDrawnFlags();
        drawArea(areas[k], partial);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (inWindow) {
        SDL_SetRenderTarget(renderer_, nullptr);
        windowHoldsFrame_ = presenter_.presentAreas(areas, areaCount);
    } else if (screenTexture_) {
        presentScreen();
    } else {
        windowHoldsFrame_ = presenter_.present();
    }
    ++presentedFrames_;
    composedInWindow_ = inWindow;
    redrawAll_ = false;
}

void FrameComposer::drawArea(const SDL_Rect& area, bool partial) {
    ActManager* acts = ActManager::getInstance();
    const size_t count = acts ? acts->sceneCount() : 0;
    SDL_RenderSetClipRect(renderer_, partial ? &area : nullptr);
    if (backdropDepth_ > 0) {
        const SDL_Rect drawn = drawnPart();
        const SDL_Rect screen{0, 0, logicalWidth_, logicalHeight_};
        SDL_RenderCopy(renderer_, backdrop_, &drawn, &screen);
    } else if (partial) {
        // A fill that replaces pixels clears as SDL_RenderClear would.
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer_, &blend);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &area);
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    } else {
        SDL_RenderClear(renderer_);
    }
    for (size_t i = backdropDepth_; i < count; ++i) {
        Scene* scene = acts->sceneAt(i);
        if (!scene) continue;
        // A scene that switched targets and back without restoring the clip
        // must not draw over the rest of the frame.
        if (partial) SDL_RenderSetClipRect(renderer_, &area);
        scene->draw();
        scene->drawnVisible = scene->props.isSet(SCENE_VISIBLE) ? 1 : 0;
    }
    // Its display makes every frame whole: one pass.
    if (Profiler* profiler = Profiler::instanceIfCreated()) profiler->draw();
    // An overlay over the scenes, in each area drawn again.
    if (overlay_) {
        if (partial) SDL_RenderSetClipRect(renderer_, &area);
        overlay_->draw(renderer_, logicalWidth_, logicalHeight_);
    }
}

bool FrameComposer::composesInWindow() const {
    int width = 0, height = 0;
    if (!presenter_.presentsAreas() || backgroundAlpha_ != 255 || RenderScale::outputScale() != 1.0f ||
        SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        return false;
    return width == logicalWidth_ && height == logicalHeight_;
}

void FrameComposer::presentScreen() {
    SDL_SetRenderTarget(renderer_, nullptr);
    // The back buffer holds an older frame (or nothing defined): the bars
    // around a letterboxed picture are cleared too.
    SDL_RenderClear(renderer_);
    SDL_SetTextureScaleMode(screenTexture_, stretchedScaleMode_);
    // The part of the screen texture the present scale draws into.
    const SDL_Rect drawn = drawnPart();
    SDL_RenderCopy(renderer_, screenTexture_, &drawn, nullptr);
    windowHoldsFrame_ = presenter_.present();
}
