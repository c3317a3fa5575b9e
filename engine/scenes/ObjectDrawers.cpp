#include "engine/scenes/ObjectDrawers.h"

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
    object.destRect.x = x;
    object.destRect.y = y;
}

void ObjectDrawerBase::objectMoved(ObjectBase*) {}
void ObjectDrawerBase::objectDeleted(ObjectBase*) {}
void ObjectDrawerBase::advance(uint32_t) {}

void ObjectDrawerBase::deleteObjects() {
    for (ObjectBase* object : objects) {
        objectDeleted(object);
        delete object;
    }
    objects.clear();
}

ObjectDrawerNormal::ObjectDrawerNormal() { kind_ = static_cast<int8_t>(ObjectDrawerDrawMethodEnum::NORMAL); }

void ObjectDrawerNormal::drawAll(SDL_Renderer* renderer) {
    for (ObjectBase* object : objects) drawObject(*object, renderer);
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
}

void ObjectDrawerOrdered::objectDeleted(ObjectBase* object) {
    if (OrderedDrawer* queues = OrderedDrawer::instanceIfAny()) queues->objectDeleted(drawQueueId, object);
}

void ObjectDrawerOrdered::registerObjects() {
    OrderedDrawer* queues = OrderedDrawer::getInstance();
    if (!queues || drawQueueId < 0) return;
    for (ObjectBase* object : objects) queues->insert(drawQueueId, object);
}
