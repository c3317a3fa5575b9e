/*
 * Keeps a stack of current data places per thread: scopes push in their constructors and pop in
 * their destructors, and each push is stamped from a counter that also belongs to the thread.
 */
#include "engine/core/DataPlace.h"

#include <vector>

namespace {
struct Entry {
    const DataPlace* place;
    uint64_t stamp;
};

std::vector<Entry>& placeStack() {
    thread_local std::vector<Entry> stack;
    return stack;
}

uint64_t& clock() {
    thread_local uint64_t now = 0;
    return now;
}
}  // namespace

// The first stamp is 1. Stamps from different threads cannot be compared.
uint64_t nextDataPlaceStamp() { return ++clock(); }

DataPlaceScope::DataPlaceScope(const DataPlace& place) {
    if (place.empty()) return;
    placeStack().push_back({&place, nextDataPlaceStamp()});
    pushed_ = true;
}

DataPlaceScope::DataPlaceScope(DataPlace&& place) : own_(std::move(place)) {
    if (own_.empty()) return;
    // Points at the scope's own member, which stays put because scopes cannot be copied.
    placeStack().push_back({&own_, nextDataPlaceStamp()});
    pushed_ = true;
}

DataPlaceScope::DataPlaceScope(const DataPlace* place) {
    if (!place || place->empty()) return;
    placeStack().push_back({place, nextDataPlaceStamp()});
    pushed_ = true;
}

DataPlaceScope::~DataPlaceScope() {
    // Removes whatever is on top, so scopes must end in reverse order on the thread that created
    // them.
    if (pushed_) placeStack().pop_back();
}

const DataPlace* currentDataPlace(uint64_t* since) {
    const std::vector<Entry>& stack = placeStack();
    if (stack.empty()) return nullptr;
    // Left unwritten when no place is current.
    if (since) *since = stack.back().stamp;
    return stack.back().place;
}
