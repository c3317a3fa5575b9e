/*
 * Paints a group of objects into a texture of its own and copies that texture to the current
 * target with a tint, which lets the whole group fade as one picture. The texture survives between
 * frames: paintTexture repaints it fully or just the areas that changed, judged by the CHANGED
 * flags, the rectangles in painted_ and the offset of the last full paint. Painting may happen
 * early through prepareDraw; drawAll then only copies. collectDamage reads the same records, so it
 * has to run before the paint that resets them.
 */
#include "engine/scenes/ObjectDrawerRenderToTexture.h"

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/media/RenderTarget.h"
#include "engine/media/RenderScale.h"
#include "engine/objects/ObjectBase.h"

ObjectDrawerRenderToTexture::ObjectDrawerRenderToTexture(int x, int y) : ObjectDrawerPosOffset(x, y) {
    kind_ = static_cast<int8_t>(ObjectDrawerDrawMethodEnum::RENDER_TO_TEXTURE);
    useOffset = (x != 0 || y != 0) ? 1 : 0;
}

ObjectDrawerRenderToTexture::~ObjectDrawerRenderToTexture() {
    if (texture) SDL_DestroyTexture(texture);
}

// A duration of 0 or less leaves a running fade as it is. A fade-out over 500 ms loses 0.51 per
// millisecond, so a 16 ms step takes 8.16 and the alpha goes from 255 to 246.84, used as 246.
void ObjectDrawerRenderToTexture::setFade(int out, int durationMs) {
    if (durationMs <= 0) return;
    fadeOut = out ? 1 : 0;
    fadeStep = static_cast<double>(255.0f / static_cast<float>(durationMs));
    fadeAlpha = fadeOut ? 255.0 : 0.0;
    textureTint.a = static_cast<uint8_t>(fadeAlpha);
    fading = 1;
}

// The fraction stays in fadeAlpha between steps, otherwise slow fades would lose it to rounding
// each time. Clamping at both ends also keeps the value within what the conversion to uint8_t can
// hold.
void ObjectDrawerRenderToTexture::advance(uint32_t milliseconds) {
    if (!fading) return;
    const double change = fadeStep * static_cast<double>(milliseconds);
    // The step is a single-precision quotient: the whole duration may fall
    // a hair short of the end value.
    constexpr double slack = 1e-3;
    if (fadeOut) {
        fadeAlpha -= change;
        if (fadeAlpha <= slack) {
            fadeAlpha = 0.0;
            fading = 0;
        }
    } else {
        fadeAlpha += change;
        if (fadeAlpha >= 255.0 - slack) {
            fadeAlpha = 255.0;
            fading = 0;
        }
    }
    textureTint.a = static_cast<uint8_t>(fadeAlpha);
}

void ObjectDrawerRenderToTexture::createTexture(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (MainConfig* config = MainConfig::getInstance()) {
        w = config->logicalSize.width;
        h = config->logicalSize.height;
    } else {
        SDL_GetRendererOutputSize(renderer, &w, &h);
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        logMessage(LOG_ERROR, "ObjectDrawerRenderToTexture::drawAll", "Couldn't create texture: %s", SDL_GetError());
        return;
    }
    // Cleared parts of the texture have alpha 0; with blending they let the picture below show
    // through when drawAll copies it.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    RenderScale::sampleNearestWhenUnscaled(texture);
}

void ObjectDrawerRenderToTexture::switchToTexture(SDL_Renderer* renderer) {
    // Several areas may ask for the switch during one paint. A second pass would save the texture
    // itself as the target to return to.
    if (targetSwitched) return;
    savedState_ = currentRenderTarget(renderer);
    savedTarget = savedState_.target;
    SDL_GetRenderDrawBlendMode(renderer, &savedBlendMode);
    SDL_GetRenderDrawColor(renderer, &savedDrawColor.r, &savedDrawColor.g, &savedDrawColor.b, &savedDrawColor.a);
    // Without blending, the clear and the fills write the transparent colour over the old pixels;
    // blended in, a colour with alpha 0 would leave them standing.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 0);
    SDL_SetRenderTarget(renderer, texture);
    targetSwitched = 1;
}

SDL_Rect ObjectDrawerRenderToTexture::areaOf(const ObjectBase& object) const {
    SDL_Rect area = object.destRect;
    if (appliesOffset()) {
        area.x += offset[0];
        area.y += offset[1];
    }
    return area;
}

// Drawing with an offset moves the object there and back, which raises
// `changed`; a paint must not make the object look changed.
void ObjectDrawerRenderToTexture::paint(ObjectBase& object, SDL_Renderer* renderer) {
    const bool wasChanged = object.props.isSet(CHANGED);
    if (appliesOffset())
        drawObjectWithOffset(object, renderer, offset);
    else
        drawObject(object, renderer);
    if (!wasChanged) object.props.changeProp(CHANGED, 0);
}

// The result tells drawAll to skip its own paint. After a false one, drawAll tries again.
void ObjectDrawerRenderToTexture::prepareDraw(SDL_Renderer* renderer) { prepared_ = paintTexture(renderer); }

bool ObjectDrawerRenderToTexture::paintTexture(SDL_Renderer* renderer) {
    if (!texture) createTexture(renderer);
    if (!texture) return false;
    if (objects.empty()) {
        // Forgetting the rectangles makes the counts differ once objects return, which forces a
        // full repaint.
        painted_.clear();
        return false;
    }
    targetSwitched = 0;
    // A slide moves the offset: the painted picture no longer fits.
    if (offset[0] != paintedOffset_[0] || offset[1] != paintedOffset_[1]) redrawMode = REDRAW_ALL;
    // Objects added or removed since the last paint.
    if (painted_.size() != objects.size()) redrawMode = REDRAW_ALL;

    if (redrawMode == REDRAW_ALL) {
        switchToTexture(renderer);
        SDL_RenderClear(renderer);
        painted_.clear();
        for (ObjectBase* object : objects) {
            paint(*object, renderer);
            // paint leaves the flag as it found it, so it is cleared here; otherwise the object
            // would be repainted next time without need.
            object->props.changeProp(CHANGED, 0);
            painted_.push_back(areaOf(*object));
        }
        paintedOffset_[0] = offset[0];
        paintedOffset_[1] = offset[1];
        clearedAreas.clear();
    } else {
        for (const SDL_Rect& area : clearedAreas) {
            switchToTexture(renderer);
            repaintArea(area, renderer);
        }
        clearedAreas.clear();
        redrawChanged(renderer);
    }

    // When nothing needed painting, the target was not switched and there is no state to put back.
    if (targetSwitched) {
        restoreRenderTarget(renderer, savedState_);
        SDL_SetRenderDrawBlendMode(renderer, savedBlendMode);
        SDL_SetRenderDrawColor(renderer, savedDrawColor.r, savedDrawColor.g, savedDrawColor.b, savedDrawColor.a);
        targetSwitched = 0;
    }
    redrawMode = REDRAW_CHANGED;
    return true;
}

void ObjectDrawerRenderToTexture::drawAll(SDL_Renderer* renderer) {
    const bool ready = prepared_ || paintTexture(renderer);
    prepared_ = false;
    if (!ready) return;
    SDL_GetRenderDrawBlendMode(renderer, &savedBlendMode);
    SDL_GetRenderDrawColor(renderer, &savedDrawColor.r, &savedDrawColor.g, &savedDrawColor.b, &savedDrawColor.a);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 0);
    activateColorModifications();
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    // Remembered so that collectDamage can tell when a fade or tint makes the picture on screen
    // outdated.
    copiedTint_ = textureTint;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetRenderDrawBlendMode(renderer, savedBlendMode);
    SDL_SetRenderDrawColor(renderer, savedDrawColor.r, savedDrawColor.g, savedDrawColor.b, savedDrawColor.a);
}

void ObjectDrawerRenderToTexture::repaintArea(const SDL_Rect& area, SDL_Renderer* renderer) {
    if (area.w <= 0 || area.h <= 0) return;
    // An object that only overlaps the area is drawn in full, so the clip keeps it off its
    // surroundings. For the area 0,0 sized 50x50, an object at 40,40 sized 30x30 repaints just its
    // 10x10 corner. Going through the objects in list order keeps their overlaps.
    SDL_RenderSetClipRect(renderer, &area);
    SDL_RenderFillRect(renderer, &area);
    for (size_t i = 0; i < objects.size(); ++i) {
        const SDL_Rect now = areaOf(*objects[i]);
        if (!SDL_HasIntersection(&now, &area)) continue;
        paint(*objects[i], renderer);
        painted_[i] = now;
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void ObjectDrawerRenderToTexture::redrawChanged(SDL_Renderer* renderer) {
    // Collected completely before the first repaint, because repaintArea overwrites entries of
    // painted_. An object recorded at x 10 and now at x 40 adds both rectangles, the first to
    // remove its old image.
    std::vector<SDL_Rect> dirty;
    for (size_t i = 0; i < objects.size(); ++i) {
        ObjectBase& object = *objects[i];
        if (!object.props.isSet(CHANGED)) continue;
        const SDL_Rect now = areaOf(object);
        if (i < painted_.size() && !SDL_RectEquals(&painted_[i], &now)) dirty.push_back(painted_[i]);
        dirty.push_back(now);
        object.props.changeProp(CHANGED, 0);
    }
    if (dirty.empty()) return;
    switchToTexture(renderer);
    for (const SDL_Rect& area : dirty) repaintArea(area, renderer);
}

void ObjectDrawerRenderToTexture::collectDamage(ScreenDamage& damage) {
    if (objects.empty()) {
        // The objects are gone, but their last picture may still be on screen.
        if (!painted_.empty()) damage.addAll();
        return;
    }
    const bool tintMoved = textureTint.r != copiedTint_.r || textureTint.g != copiedTint_.g || textureTint.b != copiedTint_.b ||
                           textureTint.a != copiedTint_.a;
    if (!texture || redrawMode == REDRAW_ALL || painted_.size() != objects.size() || tintMoved ||
        offset[0] != paintedOffset_[0] || offset[1] != paintedOffset_[1]) {
        damage.addAll();
        return;
    }
    for (const SDL_Rect& area : clearedAreas) damage.add(area);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]->props.isSet(CHANGED)) continue;
        // The counts were compared above, so painted_ has an entry for this index.
        damage.add(painted_[i]);
        damage.add(areaOf(*objects[i]));
    }
}

// A reset target keeps its texture but loses the contents, so a full repaint is enough. After a
// lost device the texture goes too, and the next paint creates another.
void ObjectDrawerRenderToTexture::renderTargetsReset(bool deviceLost) {
    if (deviceLost && texture) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    redrawMode = REDRAW_ALL;
}

void ObjectDrawerRenderToTexture::activateColorModifications() {
    if (!texture) return;
    if (SDL_SetTextureColorMod(texture, textureTint.r, textureTint.g, textureTint.b) != 0)
        logMessage(LOG_ERROR, "ObjectDrawerRenderToTexture::activateColorModifications",
                   "Couldn't set color modifications: r/g/b: %d/%d/%d", textureTint.r, textureTint.g, textureTint.b);
    if (SDL_SetTextureAlphaMod(texture, textureTint.a) != 0)
        logMessage(LOG_ERROR, "ObjectDrawerRenderToTexture::activateColorModifications", "Couldn't set color alphamodification: %d",
                   textureTint.a);
}
