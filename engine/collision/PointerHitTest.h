#pragma once
// Whether the pointer lies on an object's hitbox: the left and top edges
// belong to the object, the right and bottom edges do not.
#include "engine/objects/ObjectBase.h"

// `pointerX`, `pointerY`: logical pointer position; `offset`: the integer
// drawing offset of the object's scene. An object without a hitbox is never
// hit.
bool pointerHitsObject(ObjectBase& object, int pointerX, int pointerY, const int offset[2]);
