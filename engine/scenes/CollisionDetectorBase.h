#pragma once
// The detector interface and the collision record live with collision
// detection, below the scenes, so that the detector can walk the scenes.
#include "engine/collision/CollisionScene.h"
