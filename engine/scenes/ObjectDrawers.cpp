/*
 * Draws a scene's list of objects and works out which areas look different since the last draw.
 * drawAll ends in noteDrawn, which stores each object's area and clears its changed flag;
 * collectDamage compares those areas with the present ones, so it must run before the frame's
 * draw. Both measure with drawOffset(), which has to match the shift the drawer really draws with.
 * The ordered drawer shares its objects with outside queues and must take them out before they are
 * deleted.
 */
#include "engine/scenes/ObjectDrawers.h"

#include <cmath>

#include "engine/objects/ButtonObject.h"
#include "engine/objects/Object.h"
#include "engine/scenes/OrderedDrawer.h"

void drawObject(ObjectBase& object, SDL_Renderer* renderer) {
    if (auto* movable = dynamic_cast<Object*>(&object)) {
        movable->draw(renderer);
        return;
    }
    const int at[2]{object.destRect.x, object.destRect.y};
    object.draw(renderer, at);
}

void drawObjectWithOffset(ObjectBase& object, SDL_Renderer* renderer, const int offset[2]) {
    if (auto* movable = dynamic_cast<Object*>(&object)) {
        movable->drawWithOffset(renderer, offset);
        return;
    }
    const int x = object.destRect.x, y = object.destRect.y;
    const int at[2]{x + offset[0], y + offset[1]};
    object.draw(renderer, at);
    // The place is put back so that the shift cannot add up: with x 10 and offset 5, a draw that
    // left 15 behind would make the next one land at 20.
    object.destRect.x = x;
    object.destRect.y = y;
}

SDL_Rect drawnAreaOf(const ObjectBase& object, const int offset[2]) {
    if (!object.props.isSet(VISIBLE)) return SDL_Rect{0, 0, 0, 0};
    SDL_Rect area = object.destRect;
    if (object.rotation != 0.0) {
        // Any turn stays inside the circle through the corners (around the
        // centre, or around a rotation centre inside the rectangle).
        const int radius = static_cast<int>(std::ceil(std::hypot(area.w, area.h)));
        const int cx = area.x + area.w / 2, cy = area.y + area.h / 2;
        area = SDL_Rect{cx - radius, cy - radius, 2 * radius, 2 * radius};
    }
    if (const auto* button = dynamic_cast<const ButtonObject*>(&object)) {
        if (button->labelObject && button->labelObject->props.isSet(VISIBLE)) {
            const SDL_Rect label = button->labelObject->destRect;
            SDL_Rect joined;
            SDL_UnionRect(&area, &label, &joined);
            area = joined;
        }
    }
    // Tested before the padding, which would turn an empty area into one of 2 by 2 pixels.
    if (area.w <= 0 || area.h <= 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{area.x + offset[0] - 1, area.y + offset[1] - 1, area.w + 2, area.h + 2};
}

void ObjectDrawerBase::collectDamage(ScreenDamage& damage) {
    // Areas pair with objects by index, so a differing count, as before the first draw, leaves
    // nothing to compare.
    if (drawnAreas_.size() != objects.size()) {
        damage.addAll();
        return;
    }
    const int* shift = drawOffset();
    for (size_t i = 0; i < objects.size(); ++i) {
        const SDL_Rect now = drawnAreaOf(*objects[i], shift);
        // The flag catches a new look in the same place; the rectangles catch a move, and an
        // object shown or hidden, since a hidden one has an empty area.
        if (!objects[i]->props.isSet(CHANGED) && SDL_RectEquals(&now, &drawnAreas_[i])) continue;
        damage.add(drawnAreas_[i]);
        damage.add(now);
    }
}

void ObjectDrawerBase::noteDrawn() {
    const int* shift = drawOffset();
    drawnAreas_.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        drawnAreas_[i] = drawnAreaOf(*objects[i], shift);
        // Cleared only after a draw, so a change stays reported until drawAll has run.
        objects[i]->props.flags = static_cast<uint8_t>(objects[i]->props.flags & ~CHANGED);
    }
}

void ObjectDrawerBase::renderTargetsReset(bool) {}

void ObjectDrawerBase::objectMoved(ObjectBase*) {}
void ObjectDrawerBase::objectDeleted(ObjectBase*) {}
void ObjectDrawerBase::advance(uint32_t) {}

// objectDeleted is virtual and must get the object while it still exists, so this has to run
// before the drawer's own destructor starts.
void ObjectDrawerBase::deleteObjects() {
    for (ObjectBase* object : objects) {
        objectDeleted(object);
        delete object;
    }
    objects.clear();
}

ObjectDrawerNormal::ObjectDrawerNormal() { kind_ = static_cast<int8_t>(ObjectDrawerDrawMethodEnum::NORMAL); }

void ObjectDrawerBase::prepareDraw(SDL_Renderer*) {}

void ObjectDrawerNormal::drawAll(SDL_Renderer* renderer) {
    for (ObjectBase* object : objects) drawObject(*object, renderer);
    noteDrawn();
}

// Objects are drawn at their own place even if a slide moves `offset`, so the damage areas must
// not be shifted either.
const int* ObjectDrawerNormal::drawOffset() const {
    static const int none[2]{0, 0};
    return none;
}

void ObjectDrawerNormal::drawOne(uint32_t index, SDL_Renderer* renderer) {
    if (index < objects.size()) drawObject(*objects[index], renderer);
}

ObjectDrawerPosOffset::ObjectDrawerPosOffset(int x, int y) {
    kind_ = static_cast<int8_t>(ObjectDrawerDrawMethodEnum::POS_OFFSET);
    offset[0] = x;
    offset[1] = y;
}

void ObjectDrawerPosOffset::drawAll(SDL_Renderer* renderer) {
    for (ObjectBase* object : objects) drawObjectWithOffset(*object, renderer, offset);
    noteDrawn();
}

void ObjectDrawerPosOffset::drawOne(uint32_t index, SDL_Renderer* renderer) {
    if (index < objects.size()) drawObjectWithOffset(*objects[index], renderer, offset);
}

ObjectDrawerOrdered::ObjectDrawerOrdered() { kind_ = static_cast<int8_t>(ObjectDrawerDrawMethodEnum::ORDERED); }

// A drawer that goes while its objects are still queued (a scene whose load
// failed half way) takes them out, so no queue keeps a pointer to them.
ObjectDrawerOrdered::~ObjectDrawerOrdered() {
    for (ObjectBase* object : objects) objectDeleted(object);
}

void ObjectDrawerOrdered::objectMoved(ObjectBase* object) {
    if (OrderedDrawer* queues = OrderedDrawer::instanceIfAny()) queues->objectMoved(drawQueueId, object);
}

void ObjectDrawerOrdered::drawAll(SDL_Renderer* renderer) {
    if (OrderedDrawer* queues = OrderedDrawer::getInstance()) queues->draw(renderer);
    // Another ordered scene may have drawn the queues already; this scene's own areas and flags
    // still need the update.
    noteDrawn();
}

void ObjectDrawerOrdered::objectDeleted(ObjectBase* object) {
    if (OrderedDrawer* queues = OrderedDrawer::instanceIfAny()) queues->objectDeleted(drawQueueId, object);
}

void ObjectDrawerOrdered::registerObjects() {
    OrderedDrawer* queues = OrderedDrawer::getInstance();
    if (!queues || drawQueueId < 0) return;
    // The queue draws each object at its own scene's offset (a slide).
    for (ObjectBase* object : objects) queues->insert(drawQueueId, object, offset);
}
