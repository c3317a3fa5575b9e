#pragma once
// The process-wide ordered draw queues: objects sorted by their y position
// (lower objects cover higher ones), drawn across scenes once per frame.
// Objects are not owned. Equal y keeps insertion order; a moved object goes
// behind every object with its new y or less, as a fresh insertion would.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class Object;
class ObjectBase;

class OrderedDrawer {
public:
    // A second creation warns and replaces the old instance.
    static OrderedDrawer* createManager();
    static OrderedDrawer* getInstance();
    // The instance, or null without a message (for clean-up paths that run
    // after the queues are gone).
    static OrderedDrawer* instanceIfAny();
    static void destroyManager();

    OrderedDrawer(const OrderedDrawer&) = delete;
    OrderedDrawer& operator=(const OrderedDrawer&) = delete;

    // Grows the queues to queueId + 1 when needed; a negative id is refused.
    // `offset` (kept, not copied: the owning drawer's, which a slide moves)
    // shifts the object where it is drawn; null draws it where it stands.
    void insert(int32_t queueId, ObjectBase* object, const int* offset = nullptr);
    // Every queue not drawn yet this frame, front (smallest y) to back.
    void draw(SDL_Renderer* renderer);
    // Re-sorts one object whose y changed.
    void objectMoved(int32_t queueId, ObjectBase* object);
    // Takes the object out of its queue; unknown objects are ignored.
    void objectDeleted(int32_t queueId, ObjectBase* object);
    void resetDrawnFlags();
    // Brings every queue into draw order now (draw does it by itself).
    void sortQueues();

    size_t queueCount() const { return queues_.size(); }
    // The queue's objects in draw order (empty for an unknown queue).
    std::vector<ObjectBase*> queueContents(int32_t queueId);
    int32_t drawnFlag(int32_t queueId) const;

    // The y an object is sorted by.
    static float sortKeyOf(const ObjectBase& object);

private:
    OrderedDrawer();
    ~OrderedDrawer();

    struct SortKey {
        uint64_t key;
        uint32_t slot;
    };
    struct DrawItem {
        ObjectBase* object;
        Object* movable;
        const int* offset;
    };
    // One object of a queue; its slot number stays while it is queued.
    struct Slot {
        float y;
        uint64_t stamp;  // insertion order among equal y
        ObjectBase* object;
        Object* movable;  // the same object when it is an Object, else null
        const int* offset;  // its scene's drawing offset, or null
    };
    struct Queue {
        std::vector<Slot> slots;
        std::vector<uint32_t> freeSlots;
        std::unordered_map<ObjectBase*, uint32_t> slotOf;
        // Slot numbers in draw order, once `dirty` is 0. Moves only change
        // keys; the order is repaired before the next draw, mostly by short
        // shifts since objects move a little per frame.
        std::vector<uint32_t> order;
        int32_t dirty = 0;
        // Key changes since the last sort, oldest first, each with the stamp
        // it gave (a later change of the same slot supersedes it).
        std::vector<std::pair<uint32_t, uint64_t>> restamped;
        uint64_t firstUnsortedStamp = 0;  // stamps from here on came after the last sort
        std::vector<uint32_t> scratchRanks;  // per slot, reused by each sort
        std::vector<SortKey> scratchKeys[2];  // the key sort's two buffers
        // What draw() needs of each object, in draw order: one pass over
        // adjacent memory. Rebuilt when `listStale` after a change.
        std::vector<DrawItem> drawList;
        bool listStale = true;
        int32_t drawn = 0;
        // The slot found last: objects are mostly moved in the order they
        // were queued, so the next slot is tried before the hash lookup.
        uint32_t lastFound = UINT32_MAX;
    };
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    static uint32_t findSlot(Queue& q, ObjectBase* object);
    Queue* queue(int32_t queueId);
    void restamp(Queue& q, uint32_t slot);
    void sortQueue(Queue& q);
    static void sortKeys(Queue& q, size_t count);
    static void rebuildDrawList(Queue& q);

    std::vector<Queue> queues_;
    uint64_t nextStamp_ = 0;
};
