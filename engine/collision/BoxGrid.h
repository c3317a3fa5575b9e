#pragma once
// A uniform grid over one scene's placed hitboxes, rebuilt once per pass.
// It answers "which boxes, from this index on, overlap this box?" in index
// order, so a caller walking the answer meets the boxes in the same order as
// a walk over every box would, only without the ones that cannot hit.
#include <cstddef>
#include <cstdint>
#include <vector>

struct PlacedBox {
    float left, top, right, bottom;
};

// Strict overlap on both axes: boxes that only share an edge do not overlap.
inline bool boxesOverlap(const PlacedBox& a, const PlacedBox& b) {
    return a.left < b.right && a.top < b.bottom && b.left < a.right && b.top < a.bottom;
}

class BoxGrid {
public:
    // Fill with clear and add (box i is the i-th added), then build.
    void clear() { boxes_.clear(); }
    void add(const PlacedBox& box) { boxes_.push_back(box); }
    void build();
    // Indices (>= `first`) of the built boxes that overlap `box`, ascending.
    void query(const PlacedBox& box, size_t first, std::vector<uint32_t>& out) const;

    size_t size() const { return boxes_.size(); }

private:
    int column(float x) const;
    int row(float y) const;

    std::vector<PlacedBox> boxes_;
    // Boxes kept out of the cells and compared with every query: boxes with
    // a coordinate that is not finite, turned inside out, or spanning many
    // cells. Ascending.
    std::vector<uint32_t> loose_;
    // Cell c holds cellItems_[cellStart_[c] .. cellStart_[c + 1]), ascending.
    std::vector<uint32_t> cellStart_;
    std::vector<uint32_t> cellItems_;
    // Scratch for the build: each gridded box's cell range.
    struct Span {
        int32_t column0, row0, column1, row1;
    };
    std::vector<Span> spans_;
    float originX_ = 0.0f, originY_ = 0.0f;
    float perCell_ = 1.0f;  // 1 / cell size
    float limitX_ = 0.0f, limitY_ = 0.0f;  // far edge of the gridded boxes
    int columns_ = 0, rows_ = 0;
};
