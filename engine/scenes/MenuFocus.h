#pragma once
// Which button of a menu has the keyboard and controller focus, and where
// the focus goes next. The buttons that can take the focus are the enabled,
// visible and clickable objects of a scene; they are ordered as they are
// read (rows top to bottom, each row left to right), and the arrow keys
// jump to the nearest button in their direction.
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "engine/events/MenuInput.h"

class ObjectBase;

namespace menufocus {

// Indices of `rects` in reading order. A rectangle whose vertical centre
// lies within the height of the topmost rectangle of a row joins that row.
std::vector<size_t> readingOrder(const std::vector<SDL_Rect>& rects);

// Index of the rectangle nearest to rects[from] whose centre lies strictly
// in `direction` (UP, DOWN, LEFT or RIGHT); -1 when there is none. Distance
// off the direction's axis counts twice, so a button straight ahead wins
// over a closer one far to the side; ties go to the earlier index.
int nearestInDirection(const std::vector<SDL_Rect>& rects, size_t from, MenuAction direction);

}  // namespace menufocus

class MenuFocus {
public:
    // The objects that can take the focus, in reading order; `offset` is
    // the scene's drawing offset.
    static std::vector<ObjectBase*> candidates(const std::vector<ObjectBase*>& objects, const int offset[2]);
    static bool canTakeFocus(const ObjectBase& object);
    // The object's place on screen: its hitbox when it has one (what the
    // pointer must hit), else its drawn rectangle.
    static SDL_Rect screenRect(ObjectBase& object, const int offset[2]);

    // The focused object while it is still one of `objects` and can take
    // the focus; otherwise the focus is dropped and null returned.
    ObjectBase* focused(const std::vector<ObjectBase*>& objects);
    // Moves the focus for a movement action (UP .. PREVIOUS). Without a
    // focus, Down, Right and Tab take the first button in reading order and
    // Up, Left and Shift+Tab the last. Returns false for other actions and
    // when there is no button at all.
    bool move(MenuAction action, const std::vector<ObjectBase*>& objects, const int offset[2]);
    void focus(ObjectBase* object) { focused_ = object; }
    void clear() { focused_ = nullptr; }
    // Position of the focus in reading order, -1 without focus.
    int focusIndex(const std::vector<ObjectBase*>& objects, const int offset[2]);
    // Focuses the index-th button in reading order (clamped to the last);
    // clears the focus for a negative index or an empty menu.
    void focusIndexed(int index, const std::vector<ObjectBase*>& objects, const int offset[2]);

private:
    ObjectBase* focused_ = nullptr;
};
