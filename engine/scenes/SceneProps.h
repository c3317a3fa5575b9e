#pragma once
// The kind of a scene and its flag byte.
#include <cstdint>

#include "engine/core/EnumBasedType.h"

enum class SceneTypeEnum : int8_t {
    OBJECT_SCENE = 0,  // ObjectScene and every class derived from it
    STATIC_TILED_SCENE = 1,
    SCROLLABLE_TILED_SCENE = 2,
    NOT_SET = 4,
    LAST = 4,
};
inline const char* enumClassName(SceneTypeEnum) { return "SceneTypeEnum"; }

using SceneType = EnumBasedType<SceneTypeEnum>;

enum ScenePropFlag : uint8_t {
    SCENE_ENABLED = 1,          // updates its objects and reacts to input
    SCENE_VISIBLE = 2,          // is drawn
    SCENE_CATCH_ALL_INPUT = 4,  // input no object took is still consumed
};

class SceneProps {
public:
    // value outside 0..127 is refused. set == 1 sets every bit of value;
    // otherwise the bits are cleared, but only when all of them are set.
    void changeProp(int value, int set);

    bool isSet(uint8_t bits) const { return (flags & bits) == bits; }

    uint8_t flags = SCENE_ENABLED | SCENE_VISIBLE;
};
