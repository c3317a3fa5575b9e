#include "engine/collision/BoxGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A box spanning more cells than this is compared with every query instead
// of being copied into all of them.
constexpr int kMostCellsPerBox = 16;

// Counting sort, middle step: per-slot counts in starts[0 .. slots) become
// running ends, starts[slots] the total; filling each slot from its end down
// then leaves starts[k] at slot k's first entry.
uint32_t countsToEnds(std::vector<uint32_t>& starts, size_t slots) {
    uint32_t total = 0;
    for (size_t k = 0; k < slots; ++k) {
        total += starts[k];
        starts[k] = total;
    }
    starts[slots] = total;
    return total;
}

}  // namespace

// Clamped to the grid, so that boxes reaching outside it meet the edge
// cells; rounding keeps the mapping monotonic, which is all the queries need.
// Written as selects (NaN counts as 0) so that the compiler makes no
// branches of them.
int BoxGrid::column(float x) const {
    float f = (x - originX_) * perCell_;
    f = f > 0.0f ? f : 0.0f;
    f = f < lastColumn_ ? f : lastColumn_;
    return static_cast<int>(f);
}

int BoxGrid::row(float y) const {
    float f = (y - originY_) * perCell_;
    f = f > 0.0f ? f : 0.0f;
    f = f < lastRow_ ? f : lastRow_;
    return static_cast<int>(f);
}

// The grid's cells for the boxes added: origin, cell side and counts.
// False when no box is regular (no cells then).
bool BoxGrid::layOut() {
    laidOut_ = true;
    columns_ = rows_ = 0;
    const size_t regular = boxes_.size() - irregular_;
    if (regular == 0) return false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0, sumW = 0, sumH = 0;
    bool first = true;
    for (const PlacedBox& box : boxes_) {
        if (irregular_ != 0 && !isRegular(box)) continue;
        if (first) {
            minX = box.left, minY = box.top, maxX = box.right, maxY = box.bottom;
            first = false;
        } else {
            minX = std::min(minX, double(box.left)), minY = std::min(minY, double(box.top));
            maxX = std::max(maxX, double(box.right)), maxY = std::max(maxY, double(box.bottom));
        }
        sumW += double(box.right) - box.left;
        sumH += double(box.bottom) - box.top;
    }

    // Cells the size of the mean box: most boxes then sit in one to four
    // cells, and a box meets few others that it does not overlap. A sparse
    // scene gets larger cells from the cap on their number below. (Measured
    // against cells no smaller than the area per box, which made more
    // comparisons, and against twice the mean box, which was slower.)
    const double width = maxX - minX, height = maxY - minY;
    double cell = std::max({sumW / double(regular), sumH / double(regular), 1e-3});
    const double mostCells = 2.0 * double(regular) + 64.0;
    for (;;) {
        const double columns = std::floor(width / cell) + 1.0, rows = std::floor(height / cell) + 1.0;
        if (columns * rows <= mostCells) {
            columns_ = static_cast<int>(columns);
            rows_ = static_cast<int>(rows);
            break;
        }
        cell *= 1.5;
    }
    originX_ = static_cast<float>(minX);
    originY_ = static_cast<float>(minY);
    limitX_ = static_cast<float>(maxX);
    limitY_ = static_cast<float>(maxY);
    perCell_ = static_cast<float>(1.0 / cell);
    lastColumn_ = static_cast<float>(columns_ - 1);
    lastRow_ = static_cast<float>(rows_ - 1);
    return true;
}

void BoxGrid::build() {
    const size_t count = boxes_.size();
    loose_.clear();
    cellItems_.clear();
    if (!layOut()) {
        cellStart_.assign(1, 0);
        spans_.assign(count, Span{-1, -1, -1, -1});
        for (size_t i = 0; i < count; ++i) loose_.push_back(static_cast<uint32_t>(i));
        return;
    }

    // Counting sort into the cells; filling from the last box down leaves
    // every cell in ascending order.
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    cellStart_.assign(cells + 1, 0);
    spans_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const PlacedBox& box = boxes_[i];
        Span& span = spans_[i];
        span.column0 = -1;
        if (!isRegular(box)) {
            loose_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        const int c0 = column(box.left), c1 = column(box.right), r0 = row(box.top), r1 = row(box.bottom);
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMostCellsPerBox) {
            loose_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        span = Span{c0, r0, c1, r1};
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) ++cellStart_[static_cast<size_t>(r) * columns_ + c];
    }
    cellItems_.resize(countsToEnds(cellStart_, cells));
    for (size_t i = count; i-- > 0;) {
        const Span& span = spans_[i];
        if (span.column0 < 0) continue;
        for (int r = span.row0; r <= span.row1; ++r)
            for (int c = span.column0; c <= span.column1; ++c)
                cellItems_[--cellStart_[static_cast<size_t>(r) * columns_ + c]] = static_cast<uint32_t>(i);
    }
}

void BoxGrid::query(const PlacedBox& box, size_t first, std::vector<uint32_t>& out) const {
    out.clear();
    const size_t count = boxes_.size();
    if (first >= count) return;
    const auto scanAll = [&] {
        for (size_t i = first; i < count; ++i)
            if (boxesOverlap(box, boxes_[i])) out.push_back(static_cast<uint32_t>(i));
    };
    if (!isRegular(box)) return scanAll();

    bool sorted = true;
    // A gridded box lies inside the grid's bounds, so a box beyond them can
    // only meet loose ones.
    if (columns_ > 0 && box.right >= originX_ && box.bottom >= originY_ && box.left <= limitX_ && box.top <= limitY_) {
        const int c0 = column(box.left), c1 = column(box.right), r0 = row(box.top), r1 = row(box.bottom);
        const size_t touched = size_t(c1 - c0 + 1) * size_t(r1 - r0 + 1);
        if (touched > count) return scanAll();
        if (touched == 1) {
            const size_t cell = static_cast<size_t>(r0) * columns_ + c0;
            for (uint32_t k = cellStart_[cell], end = cellStart_[cell + 1]; k < end; ++k) {
                const uint32_t i = cellItems_[k];
                if (i >= first && boxesOverlap(box, boxes_[i])) out.push_back(i);
            }
        } else {
            // A pair sharing several cells is taken only in the cell that
            // holds the top-left corner of its overlap: that corner lies
            // inside both boxes, so the cell is in both ranges. The mapping
            // to cells is monotonic, so that cell is the larger of the two
            // boxes' first column and first row: whole numbers compared
            // before any coordinate.
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    const size_t cell = static_cast<size_t>(r) * columns_ + c;
                    for (uint32_t k = cellStart_[cell], end = cellStart_[cell + 1]; k < end; ++k) {
                        const uint32_t i = cellItems_[k];
                        if (i < first) continue;
                        const Span& span = spans_[i];
                        if (std::max(c0, span.column0) != c || std::max(r0, span.row0) != r) continue;
                        if (boxesOverlap(box, boxes_[i])) out.push_back(i);
                    }
                }
            }
            sorted = out.size() < 2;
        }
    }
    if (!loose_.empty()) {
        const size_t before = out.size();
        for (uint32_t i : loose_)
            if (i >= first && boxesOverlap(box, boxes_[i])) out.push_back(i);
        if (before > 0 && out.size() > before) sorted = false;
    }
    if (!sorted) std::sort(out.begin(), out.end());
}

void BoxGrid::findPairs() {
    const size_t count = boxes_.size();
    wide_.clear();
    if (!laidOut_) layOut();
    // Each box reaching over at most two cells each way goes into the one
    // cell holding its top-left corner. Two such boxes that overlap have
    // corner cells that are the same or neighbours (the cell mapping is
    // monotonic, so b.left < a.right puts b's column at most one past a's),
    // so each cell is compared with itself and with four of its eight
    // neighbours (the other four compare with it). Wider boxes, and
    // irregular ones, are compared with every box.
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    cornerStart_.assign(cells + 1, 0);
    cornerCell_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const PlacedBox& box = boxes_[i];
        const int c0 = column(box.left), r0 = row(box.top);
        if (cells == 0 || (irregular_ != 0 && !isRegular(box)) || column(box.right) - c0 > 1 || row(box.bottom) - r0 > 1) {
            cornerCell_[i] = UINT32_MAX;
            wide_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        const uint32_t cell = static_cast<uint32_t>(r0) * static_cast<uint32_t>(columns_) + static_cast<uint32_t>(c0);
        cornerCell_[i] = cell;
        ++cornerStart_[cell];
    }
    // The cells' boxes side by side, so that the comparisons read memory in
    // order.
    cornerItems_.resize(countsToEnds(cornerStart_, cells));
    cornerBoxes_.resize(cornerItems_.size());
    for (size_t i = count; i-- > 0;) {
        if (cornerCell_[i] == UINT32_MAX) continue;
        const uint32_t at = --cornerStart_[cornerCell_[i]];
        cornerItems_[at] = static_cast<uint32_t>(i);
        cornerBoxes_[at] = boxes_[i];
    }

    pairs_.clear();
    const auto compare = [this](uint32_t p, uint32_t q) {
        if (!boxesOverlap(cornerBoxes_[p], cornerBoxes_[q])) return;
        const uint32_t a = cornerItems_[p], b = cornerItems_[q];
        pairs_.emplace_back(std::min(a, b), std::max(a, b));
    };
    for (int r = 0; r < rows_; ++r) {
        const size_t rowStart = static_cast<size_t>(r) * columns_;
        const bool rowBelow = r + 1 < rows_;
        for (int c = 0; c < columns_; ++c) {
            const size_t cell = rowStart + c;
            const uint32_t start = cornerStart_[cell], end = cornerStart_[cell + 1];
            if (start == end) continue;
            // The cell with itself, then with its right neighbour: the
            // neighbour's boxes follow the cell's own.
            const uint32_t rightEnd = c + 1 < columns_ ? cornerStart_[cell + 2] : end;
            for (uint32_t p = start; p < end; ++p)
                for (uint32_t q = p + 1; q < rightEnd; ++q) compare(p, q);
            if (!rowBelow) continue;
            // The three cells below, side by side as well.
            const size_t below = cell + static_cast<size_t>(columns_);
            const uint32_t belowStart = cornerStart_[c > 0 ? below - 1 : below];
            const uint32_t belowEnd = cornerStart_[c + 1 < columns_ ? below + 2 : below + 1];
            for (uint32_t p = start; p < end; ++p)
                for (uint32_t q = belowStart; q < belowEnd; ++q) compare(p, q);
        }
    }
    // Wide boxes against every box; two wide boxes once.
    for (const uint32_t w : wide_) {
        for (size_t i = 0; i < count; ++i) {
            if (i == w || (cornerCell_[i] == UINT32_MAX && i < w)) continue;
            if (boxesOverlap(boxes_[w], boxes_[i])) pairs_.emplace_back(std::min<uint32_t>(w, i), std::max<uint32_t>(w, i));
        }
    }
    // Grouped by the first box, each group ascending.
    partnerStart_.assign(count + 1, 0);
    for (const auto& [a, b] : pairs_) ++partnerStart_[a];
    partners_.resize(countsToEnds(partnerStart_, count));
    for (const auto& [a, b] : pairs_) partners_[--partnerStart_[a]] = b;
    for (size_t i = 0; i < count; ++i) {
        uint32_t* first = partners_.data() + partnerStart_[i];
        uint32_t* last = partners_.data() + partnerStart_[i + 1];
        // Short runs: insertion sort, each element moved to its place once.
        for (uint32_t* at = first + 1; at < last; ++at) {
            const uint32_t value = *at;
            uint32_t* hole = at;
            for (; hole > first && hole[-1] > value; --hole) *hole = hole[-1];
            *hole = value;
        }
    }
}
