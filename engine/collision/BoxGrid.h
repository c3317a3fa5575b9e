#pragma once
// A uniform grid over one scene's placed hitboxes, rebuilt once per pass.
// It answers "which boxes, from this index on, overlap this box?" in index
// order, so a caller walking the answer meets the boxes in the same order as
// a walk over every box would, only without the ones that cannot hit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct PlacedBox {
    float left, top, right, bottom;
};

// Strict overlap on both axes: boxes that only share an edge do not overlap.
inline bool boxesOverlap(const PlacedBox& a, const PlacedBox& b) {
    return a.left < b.right && a.top < b.bottom && b.left < a.right && b.top < a.bottom;
}

// Finite, and not inside out.
inline bool isRegular(const PlacedBox& box) {
    return std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right) && std::isfinite(box.bottom) &&
           box.left <= box.right && box.top <= box.bottom;
}

class BoxGrid {
public:
    // Fill with clear and add (box i is the i-th added), then build for
    // queries or findPairs for pairs (or both).
    void clear() {
        boxes_.clear();
        laidOut_ = false;
        irregular_ = 0;
    }
    void add(const PlacedBox& box) {
        boxes_.push_back(box);
        irregular_ += isRegular(box) ? 0 : 1;
    }
    void build();
    // Indices (>= `first`) of the built boxes that overlap `box`, ascending.
    // Needs build(); findPairs() does not.
    void query(const PlacedBox& box, size_t first, std::vector<uint32_t>& out) const;

    size_t size() const { return boxes_.size(); }
    const PlacedBox& box(size_t index) const { return boxes_[index]; }
    const PlacedBox* boxes() const { return boxes_.data(); }

    // Every overlapping pair among the added boxes at once, for a caller that
    // will ask about each box against the ones after it: each pair of nearby
    // boxes is compared once, instead of once from each side. After it,
    // partnersAfter(a) is what query(box a, a + 1) would give.
    void findPairs();
    struct Range {
        const uint32_t* first;
        const uint32_t* last;
        const uint32_t* begin() const { return first; }
        const uint32_t* end() const { return last; }
    };
    Range partnersAfter(size_t a) const {
        return Range{partners_.data() + partnerStart_[a], partners_.data() + partnerStart_[a + 1]};
    }

private:
    bool layOut();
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
    // Each gridded box's cell range (from build).
    struct Span {
        int32_t column0, row0, column1, row1;
    };
    std::vector<Span> spans_;
    // findPairs: box a's later partners are partners_[partnerStart_[a] ..
    // partnerStart_[a + 1]), ascending.
    std::vector<uint32_t> partnerStart_;
    std::vector<uint32_t> partners_;
    std::vector<std::pair<uint32_t, uint32_t>> pairs_;  // scratch
    // findPairs: each box's top-left cell (UINT32_MAX: a wide box) and the
    // cells' boxes, ascending; wide boxes are compared with all.
    std::vector<uint32_t> cornerCell_;
    std::vector<uint32_t> cornerStart_;
    std::vector<uint32_t> cornerItems_;
    std::vector<PlacedBox> cornerBoxes_;  // parallel to cornerItems_
    std::vector<uint32_t> wide_;
    size_t irregular_ = 0;  // counted by add
    bool laidOut_ = false;
    float originX_ = 0.0f, originY_ = 0.0f;
    float perCell_ = 1.0f;  // 1 / cell size
    float limitX_ = 0.0f, limitY_ = 0.0f;  // far edge of the gridded boxes
    int columns_ = 0, rows_ = 0;
    float lastColumn_ = 0.0f, lastRow_ = 0.0f;  // columns_ - 1, rows_ - 1
};
