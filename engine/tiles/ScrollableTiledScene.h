#pragma once
// A tiled scene that scrolls at a constant velocity ("velocity", pixels per
// second), wrapping around its maps in both directions. Each frame the
// cached picture's ring is turned by the distance scrolled and only the
// strips that came into view, plus the changed tiles, are drawn.
#include <cstdint>
#include <string>

#include "engine/tiles/StaticTiledScene.h"

class ScrollableTiledScene : public StaticTiledScene {
public:
    // Direction bits, from the velocity.
    enum Direction : int32_t { MOVES_LEFT = 1, MOVES_RIGHT = 2, MOVES_UP = 4, MOVES_DOWN = 8 };

    ScrollableTiledScene();

    // Scrolls by velocity x time, stepping the first visible column and row
    // whenever the offset passes a whole tile, then updates animated tiles.
    void update(uint32_t milliseconds) override;
    void reset() override;
    ReturnCode loadConfig(const std::string& fileName, TiledSceneSource& source) override;

    void setVelocity(int32_t x, int32_t y);
    int32_t getDirection() const { return direction_; }

    int32_t velocity[2] = {0, 0};

protected:
    void paintPicture() override;
    void drawTileRow() override;
    bool scrolledSinceDraw() const override;
    bool smallHorizontalShift(int32_t& dx) const override;
    // A ring on the axes the scene moves along, as wide as the largest
    // tile.
    int32_t ringSpare(int axis) const override;

private:
    void setDirectionFromVelocity();
    // Draws what a scroll since the last picture needs.
    void drawScrolled();
    void drawPass(uint8_t state, int32_t limitX, int32_t limitY);
    // Fills the part of `outer` outside `inner` with the draw colour.
    void fillOutside(const Rect& outer, const Rect& inner);

    int32_t direction_ = 0;
    int32_t previousOrigin_[2] = {0, 0};
    Rect previousArea_;
    // Whole tiles the first column and row moved since the last picture.
    int64_t pendingSteps_[2] = {0, 0};
    bool jumped_ = false;  // scrolled by more than the maps' whole cycle
};
