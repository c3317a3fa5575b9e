#include "engine/scenes/OrderedDrawer.h"

#include "engine/core/Log.h"
#include "engine/objects/Object.h"
#include "engine/scenes/ObjectDrawers.h"

namespace {
OrderedDrawer* instance = nullptr;
}

OrderedDrawer* OrderedDrawer::createManager() {
    if (instance) {
        logMessage(LOG_WARNING, "OrderedDrawer::createManager", "OrderedDrawer was already instantinated.");
        delete instance;
    }
    instance = new OrderedDrawer();
    return instance;
}

OrderedDrawer* OrderedDrawer::getInstance() {
    if (!instance) logMessage(LOG_ERROR, "OrderedDrawer::getInstance", "Not yet created!");
    return instance;
}

OrderedDrawer* OrderedDrawer::instanceIfAny() { return instance; }

void OrderedDrawer::destroyManager() {
    logMessage(LOG_TRACE, "OrderedDrawer::destroyManager", "Destroying OrderedDrawer...");
    if (!instance) {
        logMessage(LOG_ERROR, "OrderedDrawer::destroyManager", "OrderedDrawer instance is NULL, but how?");
        return;
    }
    delete instance;
    instance = nullptr;
    logMessage(LOG_TRACE, "OrderedDrawer::destroyManager", "OrderedDrawer destroyed.");
}

OrderedDrawer::OrderedDrawer() { logMessage(LOG_TRACE, "OrderedDrawer::OrderedDrawer", "OrderedDrawer created."); }

OrderedDrawer::~OrderedDrawer() { logMessage(LOG_TRACE, "OrderedDrawer::~OrderedDrawer", "OrderedDrawer destroyed."); }

float OrderedDrawer::sortKeyOf(const ObjectBase& object) {
    if (const auto* movable = dynamic_cast<const Object*>(&object)) return movable->position.y;
    return static_cast<float>(object.destRect.y);
}

OrderedDrawer::Queue* OrderedDrawer::queue(int32_t queueId) {
    if (queueId < 0 || static_cast<size_t>(queueId) >= queues_.size()) return nullptr;
    return &queues_[static_cast<size_t>(queueId)];
}

void OrderedDrawer::place(Queue& q, ObjectBase* object) {
    auto placed = q.order.insert(Entry{sortKeyOf(*object), nextStamp_++, object}).first;
    q.where[object] = placed;
}

void OrderedDrawer::insert(int32_t queueId, ObjectBase* object) {
    if (queueId < 0 || !object) {
        logMessage(LOG_ERROR, "OrderedDrawer::insert", "Invalid draw queue id: %d", queueId);
        return;
    }
    if (static_cast<size_t>(queueId) >= queues_.size()) queues_.resize(static_cast<size_t>(queueId) + 1);
    Queue& q = queues_[static_cast<size_t>(queueId)];
    // An object is in a queue once; inserting it again re-sorts it.
    auto known = q.where.find(object);
    if (known != q.where.end()) q.order.erase(known->second);
    place(q, object);
}

void OrderedDrawer::draw(SDL_Renderer* renderer) {
    for (Queue& q : queues_) {
        if (q.drawn) continue;
        for (const Entry& entry : q.order) drawObject(*entry.object, renderer);
        q.drawn = 1;
    }
}

void OrderedDrawer::objectMoved(int32_t queueId, ObjectBase* object) {
    Queue* q = queue(queueId);
    auto known = q ? q->where.find(object) : std::unordered_map<ObjectBase*, std::set<Entry>::iterator>::iterator{};
    if (!q || known == q->where.end()) {
        logMessage(LOG_ERROR, "OrderedDrawer::objectMoved", "Not all the task have been finished!");
        return;
    }
    // A fresh insertion puts it behind every object with its new y or less
    // and before the first greater one, which is also where it stands when
    // it passed no neighbour.
    q->order.erase(known->second);
    place(*q, object);
}

void OrderedDrawer::objectDeleted(int32_t queueId, ObjectBase* object) {
    Queue* q = queue(queueId);
    if (!q) return;
    auto known = q->where.find(object);
    if (known == q->where.end()) return;
    q->order.erase(known->second);
    q->where.erase(known);
}

void OrderedDrawer::resetDrawnFlags() {
    for (Queue& q : queues_) q.drawn = 0;
}

std::vector<ObjectBase*> OrderedDrawer::queueContents(int32_t queueId) const {
    std::vector<ObjectBase*> result;
    if (queueId < 0 || static_cast<size_t>(queueId) >= queues_.size()) return result;
    for (const Entry& entry : queues_[static_cast<size_t>(queueId)].order) result.push_back(entry.object);
    return result;
}

int32_t OrderedDrawer::drawnFlag(int32_t queueId) const {
    if (queueId < 0 || static_cast<size_t>(queueId) >= queues_.size()) return 0;
    return queues_[static_cast<size_t>(queueId)].drawn;
}
