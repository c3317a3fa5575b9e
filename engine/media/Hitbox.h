#pragma once
// A rectangle in sprite pixels, used for collisions and pointer hit tests.

struct HitboxPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct Hitbox {
    HitboxPoint topLeft;
    HitboxPoint bottomRight;

    bool operator==(const Hitbox& other) const {
        return topLeft.x == other.topLeft.x && topLeft.y == other.topLeft.y &&
               bottomRight.x == other.bottomRight.x && bottomRight.y == other.bottomRight.y;
    }
};
