/*
 * Decides which button holds the menu focus and where a movement action takes it. Each call
 * filters the object list it is given and sorts the survivors by their screen rectangles, so
 * moved, hidden or disabled buttons are taken into account without any cached order. The focused
 * pointer is the only state kept between calls, and it is checked against the current list before
 * it is used. Next and previous step through the reading order and wrap around, while the four
 * directions compare distances between rectangle centres and do not wrap.
 */
#include "engine/scenes/MenuFocus.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "engine/core/ClampedInt.h"
#include "engine/objects/ObjectBase.h"

namespace menufocus {

namespace {
// Doubled centres keep the arithmetic in whole numbers.
int64_t centreX2(const SDL_Rect& r) { return 2 * static_cast<int64_t>(r.x) + r.w; }
int64_t centreY2(const SDL_Rect& r) { return 2 * static_cast<int64_t>(r.y) + r.h; }
}  // namespace

// Sorts by top edge, cuts the result into rows, then sorts each row by left edge. If a row opens
// with a rectangle at y 10 and height 20, its bottom doubled is 60: one at y 18 with height 20 has
// doubled centre 56 and joins, one at y 20 has 60 and opens the next row.
std::vector<size_t> readingOrder(const std::vector<SDL_Rect>& rects) {
    std::vector<size_t> byTop(rects.size());
    std::iota(byTop.begin(), byTop.end(), size_t{0});
    std::stable_sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) {
        if (rects[a].y != rects[b].y) return rects[a].y < rects[b].y;
        return rects[a].x < rects[b].x;
    });
    std::vector<size_t> order;
    order.reserve(rects.size());
    size_t rowStart = 0;
    while (rowStart < byTop.size()) {
        const SDL_Rect& first = rects[byTop[rowStart]];
        // The opening rectangle always belongs to its row, so the loop advances even when its
        // height is zero.
        size_t rowEnd = rowStart + 1;
        while (rowEnd < byTop.size() && centreY2(rects[byTop[rowEnd]]) < 2 * (static_cast<int64_t>(first.y) + first.h)) ++rowEnd;
        std::vector<size_t> row(byTop.begin() + static_cast<std::ptrdiff_t>(rowStart), byTop.begin() + static_cast<std::ptrdiff_t>(rowEnd));
        std::stable_sort(row.begin(), row.end(), [&](size_t a, size_t b) { return rects[a].x < rects[b].x; });
        order.insert(order.end(), row.begin(), row.end());
        rowStart = rowEnd;
    }
    return order;
}

// Going down from centre (50, 50), a button centred at (50, 110) scores 120 in doubled units,
// while one at (80, 80) scores 60 + 2 * 60 = 180, so the first wins although the second is nearer.
int nearestInDirection(const std::vector<SDL_Rect>& rects, size_t from, MenuAction direction) {
    if (from >= rects.size()) return -1;
    const int64_t x = centreX2(rects[from]);
    const int64_t y = centreY2(rects[from]);
    int best = -1;
    int64_t bestScore = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (i == from) continue;
        const int64_t dx = centreX2(rects[i]) - x;
        const int64_t dy = centreY2(rects[i]) - y;
        int64_t ahead = 0;
        int64_t aside = 0;
        switch (direction) {
            case MenuAction::UP: ahead = -dy; aside = dx; break;
            case MenuAction::DOWN: ahead = dy; aside = dx; break;
            case MenuAction::LEFT: ahead = -dx; aside = dy; break;
            case MenuAction::RIGHT: ahead = dx; aside = dy; break;
            default: return -1;
        }
        // Drops buttons behind the start as well as those exactly level with it, which lie in no
        // forward direction.
        if (ahead <= 0) continue;
        const int64_t score = ahead + 2 * std::llabs(aside);
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

}  // namespace menufocus

bool MenuFocus::canTakeFocus(const ObjectBase& object) { return object.props.isSet(OBJECT_ENABLED | VISIBLE | CLICKABLE); }

// Hitbox corners are relative to the object's position: position 100, left corner 5, right corner
// 45 and offset 10 give left 115 and width 40. Both branches add the offset, so rectangles of
// either kind can be compared.
SDL_Rect MenuFocus::screenRect(ObjectBase& object, const int offset[2]) {
    if (const Hitbox* box = object.activeHitbox()) {
        const ObjectPositionInfo info = object.getPositionInfo();
        const float left = info.x + box->topLeft.x + static_cast<float>(offset[0]);
        const float top = info.y + box->topLeft.y + static_cast<float>(offset[1]);
        return SDL_Rect{clampedInt(left), clampedInt(top), clampedInt(box->bottomRight.x - box->topLeft.x),
                        clampedInt(box->bottomRight.y - box->topLeft.y)};
    }
    return SDL_Rect{object.destRect.x + offset[0], object.destRect.y + offset[1], object.destRect.w, object.destRect.h};
}

std::vector<ObjectBase*> MenuFocus::candidates(const std::vector<ObjectBase*>& objects, const int offset[2]) {
    std::vector<ObjectBase*> usable;
    // Runs parallel to usable, so an index from readingOrder fits both; null entries are left out
    // of both.
    std::vector<SDL_Rect> rects;
    for (ObjectBase* object : objects) {
        if (!object || !canTakeFocus(*object)) continue;
        usable.push_back(object);
        rects.push_back(screenRect(*object, offset));
    }
    std::vector<ObjectBase*> ordered;
    ordered.reserve(usable.size());
    for (size_t i : menufocus::readingOrder(rects)) ordered.push_back(usable[i]);
    return ordered;
}

// Looking up the focus can also clear it. A button found disabled or hidden here does not regain
// the focus when it becomes usable again.
ObjectBase* MenuFocus::focused(const std::vector<ObjectBase*>& objects) {
    if (!focused_) return nullptr;
    // The pointer is only compared, never followed, until it is found among
    // the scene's live objects.
    if (std::find(objects.begin(), objects.end(), focused_) == objects.end() || !canTakeFocus(*focused_)) focused_ = nullptr;
    return focused_;
}

int MenuFocus::focusIndex(const std::vector<ObjectBase*>& objects, const int offset[2]) {
    ObjectBase* current = focused(objects);
    if (!current) return -1;
    const std::vector<ObjectBase*> order = candidates(objects, offset);
    const auto it = std::find(order.begin(), order.end(), current);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// Counterpart of focusIndex: index 5 in a menu of three buttons focuses the third. Negative values
// are caught before the cast to size_t, which would turn them into huge numbers and select the
// last button.
void MenuFocus::focusIndexed(int index, const std::vector<ObjectBase*>& objects, const int offset[2]) {
    const std::vector<ObjectBase*> order = candidates(objects, offset);
    if (index < 0 || order.empty()) {
        focused_ = nullptr;
        return;
    }
    focused_ = order[std::min(static_cast<size_t>(index), order.size() - 1)];
}

bool MenuFocus::move(MenuAction action, const std::vector<ObjectBase*>& objects, const int offset[2]) {
    const bool forward = action == MenuAction::DOWN || action == MenuAction::RIGHT || action == MenuAction::NEXT;
    const bool backward = action == MenuAction::UP || action == MenuAction::LEFT || action == MenuAction::PREVIOUS;
    if (!forward && !backward) return false;
    const std::vector<ObjectBase*> order = candidates(objects, offset);
    if (order.empty()) {
        focused_ = nullptr;
        return false;
    }
    ObjectBase* current = focused(objects);
    const auto at = std::find(order.begin(), order.end(), current);
    if (!current || at == order.end()) {
        focused_ = forward ? order.front() : order.back();
        return true;
    }
    const size_t index = static_cast<size_t>(at - order.begin());
    if (action == MenuAction::NEXT) {
        focused_ = order[(index + 1) % order.size()];
        return true;
    }
    if (action == MenuAction::PREVIOUS) {
        // Adding the size before subtracting keeps the unsigned index from wrapping below zero:
        // with three buttons, index 0 gives (0 + 3 - 1) % 3 = 2, the last.
        focused_ = order[(index + order.size() - 1) % order.size()];
        return true;
    }
    // Built in reading order, so index and the result of the search refer to the same buttons as
    // order.
    std::vector<SDL_Rect> rects;
    rects.reserve(order.size());
    for (ObjectBase* object : order) rects.push_back(screenRect(*object, offset));
    const int next = menufocus::nearestInDirection(rects, index, action);
    // With no button in that direction the focus stays put, and the call still returns true.
    if (next >= 0) focused_ = order[static_cast<size_t>(next)];
    return true;
}
