/*
 * Tests a pointer position against an object's current hitbox, after subtracting the scene's
 * drawing offset from the pointer.
 */
#include "engine/collision/PointerHitTest.h"

#include "engine/collision/ObjectCollisionDetector.h"

bool pointerHitsObject(ObjectBase& object, int pointerX, int pointerY, const int offset[2]) {
    const Hitbox* box = ObjectCollisionDetector::currentHitbox(object);
    if (!box) return false;
    const ObjectPositionInfo info = object.getPositionInfo();
    const int px = pointerX - offset[0];
    const int py = pointerY - offset[1];
    const auto fx = static_cast<float>(px);
    const auto fy = static_cast<float>(py);
    // With a left edge at 10.5, pixel 10 hits because 10.5 < 11, but pixel 9 misses. With a right
    // edge at 20, pixel 19 is the last hit.
    return info.x + box->topLeft.x < fx + 1.0f && info.y + box->topLeft.y < fy + 1.0f && fx < info.x + box->bottomRight.x &&
           fy < info.y + box->bottomRight.y;
}
