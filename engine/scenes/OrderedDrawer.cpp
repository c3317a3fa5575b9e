#include "engine/scenes/OrderedDrawer.h"

#include <algorithm>
#include <bit>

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

uint32_t OrderedDrawer::findSlot(Queue& q, ObjectBase* object) {
    const uint32_t next = q.lastFound + 1;  // wraps to 0 from kNoSlot
    if (next < q.slots.size() && q.slots[next].object == object) return q.lastFound = next;
    const auto known = q.slotOf.find(object);
    if (known == q.slotOf.end()) return kNoSlot;
    return q.lastFound = known->second;
}

// A fresh stamp puts the object behind every object with its y or less and
// before the first greater one: where a new insertion would go, and also
// where it stands when it passed no neighbour.
void OrderedDrawer::restamp(Queue& q, uint32_t slot) {
    Slot& s = q.slots[slot];
    s.y = s.movable ? s.movable->position.y : static_cast<float>(s.object->destRect.y);
    s.stamp = nextStamp_++;
    q.dirty = 1;
    q.restamped.emplace_back(slot, s.stamp);
    // A queue nobody draws is never sorted: drop superseded changes before
    // the list outgrows the queue.
    if (q.restamped.size() > 2 * q.slots.size() + 16) {
        const std::vector<Slot>& slots = q.slots;
        std::erase_if(q.restamped, [&slots](const std::pair<uint32_t, uint64_t>& change) {
            return slots[change.first].stamp != change.second;
        });
    }
}

namespace {
// The float's order as an unsigned integer's (both zeros alike).
uint32_t orderedBits(float y) {
    if (y == 0.0f) y = 0.0f;
    const uint32_t bits = std::bit_cast<uint32_t>(y);
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}
}  // namespace

void OrderedDrawer::sortQueue(Queue& q) {
    if (!q.dirty) return;
    q.dirty = 0;
    std::vector<uint32_t>& order = q.order;
    const std::vector<Slot>& slots = q.slots;
    const bool many = q.restamped.size() > order.size() / 8;
    if (many) {
        // Most keys changed: one sort over 64-bit keys, y above a rank that
        // orders equal y by stamp. Unchanged objects rank by their place in
        // the old order (sorted, so in stamp order among equal y); changed
        // ones after all of them, by the order of their changes. The keys
        // go in as the old order stood, which objects that moved a little
        // keep nearly sorted.
        const uint32_t count = static_cast<uint32_t>(order.size());
        std::vector<uint32_t>& rankOf = q.scratchRanks;
        rankOf.resize(slots.size());
        for (size_t i = 0; i < q.restamped.size(); ++i) {
            const auto& [slot, stamp] = q.restamped[i];
            if (slots[slot].stamp == stamp) rankOf[slot] = count + static_cast<uint32_t>(i);
        }
        std::vector<SortKey>& keys = q.scratchKeys[0];
        keys.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t slot = order[i];
            const uint32_t rank = slots[slot].stamp < q.firstUnsortedStamp ? i : rankOf[slot];
            keys[i] = {(uint64_t{orderedBits(slots[slot].y)} << 32) | rank, slot};
        }
        sortKeys(q, count);
        for (uint32_t i = 0; i < count; ++i) order[i] = keys[i].slot;
    } else {
        // A few objects moved: insertion sort is linear when they moved little.
        auto before = [&slots](uint32_t a, uint32_t b) {
            return slots[a].y < slots[b].y || (slots[a].y == slots[b].y && slots[a].stamp < slots[b].stamp);
        };
        for (size_t i = 1; i < order.size(); ++i) {
            const uint32_t current = order[i];
            size_t j = i;
            while (j > 0 && before(current, order[j - 1])) {
                order[j] = order[j - 1];
                --j;
            }
            order[j] = current;
        }
    }
    q.restamped.clear();
    q.firstUnsortedStamp = nextStamp_;
    q.listStale = true;
}

// Keys are unique (the rank part differs), so any correct sort gives the one
// order. A radix sort by bytes, least significant first: a byte that is the
// same in every key (most of a float's low bits and the rank's high ones)
// is neither counted nor sorted by. The result ends in scratchKeys[0].
void OrderedDrawer::sortKeys(Queue& q, size_t count) {
    std::vector<SortKey>* from = &q.scratchKeys[0];
    std::vector<SortKey>* to = &q.scratchKeys[1];
    if (count < 64) {
        std::sort(from->begin(), from->begin() + static_cast<std::ptrdiff_t>(count),
                  [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
        return;
    }
    to->resize(count);
    // Only bytes that differ between keys need a pass.
    uint64_t anyBits = 0, allBits = ~uint64_t{0};
    for (size_t i = 0; i < count; ++i) {
        anyBits |= (*from)[i].key;
        allBits &= (*from)[i].key;
    }
    const uint64_t varying = anyBits ^ allBits;
    int shifts[8];
    int passes = 0;
    for (int b = 0; b < 8; ++b)
        if ((varying >> (8 * b)) & 0xFF) shifts[passes++] = 8 * b;
    uint32_t counts[8][256] = {};
    for (size_t i = 0; i < count; ++i) {
        const uint64_t key = (*from)[i].key;
        for (int p = 0; p < passes; ++p) ++counts[p][(key >> shifts[p]) & 0xFF];
    }
    for (int p = 0; p < passes; ++p) {
        const int shift = shifts[p];
        uint32_t next[256];
        uint32_t total = 0;
        for (int d = 0; d < 256; ++d) {
            next[d] = total;
            total += counts[p][d];
        }
        for (size_t i = 0; i < count; ++i) {
            const SortKey& key = (*from)[i];
            (*to)[next[(key.key >> shift) & 0xFF]++] = key;
        }
        std::swap(from, to);
    }
    if (from != &q.scratchKeys[0]) q.scratchKeys[0].swap(q.scratchKeys[1]);
}

void OrderedDrawer::rebuildDrawList(Queue& q) {
    q.drawList.resize(q.order.size());
    for (size_t i = 0; i < q.order.size(); ++i) {
        const Slot& s = q.slots[q.order[i]];
        q.drawList[i] = {s.object, s.movable, s.offset};
    }
    q.listStale = false;
}

void OrderedDrawer::insert(int32_t queueId, ObjectBase* object, const int* offset) {
    if (queueId < 0 || !object) {
        logMessage(LOG_ERROR, "OrderedDrawer::insert", "Invalid draw queue id: %d", queueId);
        return;
    }
    if (static_cast<size_t>(queueId) >= queues_.size()) queues_.resize(static_cast<size_t>(queueId) + 1);
    Queue& q = queues_[static_cast<size_t>(queueId)];
    // An object is in a queue once; inserting it again re-sorts it.
    if (const uint32_t known = findSlot(q, object); known != kNoSlot) {
        q.slots[known].offset = offset;
        q.listStale = true;
        restamp(q, known);
        return;
    }
    uint32_t slot = 0;
    if (!q.freeSlots.empty()) {
        slot = q.freeSlots.back();
        q.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(q.slots.size());
        q.slots.push_back({});
    }
    q.slots[slot].object = object;
    q.slots[slot].movable = dynamic_cast<Object*>(object);
    q.slots[slot].offset = offset;
    q.slotOf.emplace(object, slot);
    q.order.push_back(slot);
    restamp(q, slot);
}

void OrderedDrawer::draw(SDL_Renderer* renderer) {
    for (Queue& q : queues_) {
        if (q.drawn) continue;
        sortQueue(q);
        if (q.listStale) rebuildDrawList(q);
        // Objects lie anywhere in memory: ask for the next ones early.
        constexpr size_t kAhead = 6;
        const size_t count = q.drawList.size();
        for (size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) __builtin_prefetch(q.drawList[i + kAhead].object);
            const DrawItem& s = q.drawList[i];
            if (s.offset && (s.offset[0] != 0 || s.offset[1] != 0))
                drawObjectWithOffset(*s.object, renderer, s.offset);
            else if (s.movable)
                s.movable->draw(renderer);
            else
                drawObject(*s.object, renderer);
        }
        q.drawn = 1;
    }
}

void OrderedDrawer::objectMoved(int32_t queueId, ObjectBase* object) {
    Queue* q = queue(queueId);
    const uint32_t known = q && object ? findSlot(*q, object) : kNoSlot;
    if (known == kNoSlot) {
        logMessage(LOG_ERROR, "OrderedDrawer::objectMoved", "Not all the task have been finished!");
        return;
    }
    restamp(*q, known);
}

void OrderedDrawer::objectDeleted(int32_t queueId, ObjectBase* object) {
    Queue* q = queue(queueId);
    if (!q) return;
    auto known = q->slotOf.find(object);
    if (known == q->slotOf.end()) return;
    const uint32_t slot = known->second;
    q->order.erase(std::find(q->order.begin(), q->order.end(), slot));
    q->slots[slot].object = nullptr;
    q->slots[slot].movable = nullptr;
    q->slots[slot].offset = nullptr;
    // No pending key change may bring the freed slot back into the order.
    q->slots[slot].stamp = UINT64_MAX;
    q->freeSlots.push_back(slot);
    q->listStale = true;
    q->slotOf.erase(known);
}

void OrderedDrawer::sortQueues() {
    for (Queue& q : queues_) sortQueue(q);
}

void OrderedDrawer::resetDrawnFlags() {
    for (Queue& q : queues_) q.drawn = 0;
}

std::vector<ObjectBase*> OrderedDrawer::queueContents(int32_t queueId) {
    std::vector<ObjectBase*> result;
    Queue* q = queue(queueId);
    if (!q) return result;
    sortQueue(*q);
    for (uint32_t slot : q->order) result.push_back(q->slots[slot].object);
    return result;
}

int32_t OrderedDrawer::drawnFlag(int32_t queueId) const {
    if (queueId < 0 || static_cast<size_t>(queueId) >= queues_.size()) return 0;
    return queues_[static_cast<size_t>(queueId)].drawn;
}
