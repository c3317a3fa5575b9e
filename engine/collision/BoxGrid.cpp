#include "engine/collision/BoxGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A box spanning more cells than this is compared with every query instead
// of being copied into all of them.
constexpr int kMostCellsPerBox = 16;

bool isRegular(const PlacedBox& box) {
    return std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right) && std::isfinite(box.bottom) &&
           box.left <= box.right && box.top <= box.bottom;
}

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
int BoxGrid::column(float x) const {
    const float f = (x - originX_) * perCell_;
    if (!(f >= 0.0f)) return 0;
    if (f >= static_cast<float>(columns_)) return columns_ - 1;
    return static_cast<int>(f);
}

int BoxGrid::row(float y) const {
    const float f = (y - originY_) * perCell_;
    if (!(f >= 0.0f)) return 0;
    if (f >= static_cast<float>(rows_)) return rows_ - 1;
    return static_cast<int>(f);
}

// The grid's cells for the boxes added: origin, cell side and counts.
// False when no box is regular (no cells then).
bool BoxGrid::layOut() {
    laidOut_ = true;
    columns_ = rows_ = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0, sumW = 0, sumH = 0;
    size_t regular = 0;
    for (const PlacedBox& box : boxes_) {
        if (!isRegular(box)) continue;
        if (regular == 0) {
            minX = box.left, minY = box.top, maxX = box.right, maxY = box.bottom;
        } else {
            minX = std::min(minX, double(box.left)), minY = std::min(minY, double(box.top));
            maxX = std::max(maxX, double(box.right)), maxY = std::max(maxY, double(box.bottom));
        }
        sumW += double(box.right) - box.left;
        sumH += double(box.bottom) - box.top;
        ++regular;
    }
    if (regular == 0) return false;

    // Cells no smaller than the mean box nor than the area per box: most
    // boxes then sit in one to four cells and a cell holds a handful of
    // boxes, whether the scene is crowded or sparse (measured against twice
    // the mean box, which was slower).
    const double width = maxX - minX, height = maxY - minY;
    double cell = std::max({sumW / double(regular), sumH / double(regular),
                            std::sqrt(width * height / double(regular)), 1e-3});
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
    pairs_.clear();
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
        if (cells == 0 || !isRegular(box) || column(box.right) - column(box.left) > 1 || row(box.bottom) - row(box.top) > 1) {
            cornerCell_[i] = UINT32_MAX;
            wide_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        const uint32_t cell = static_cast<uint32_t>(row(box.top)) * static_cast<uint32_t>(columns_) + static_cast<uint32_t>(column(box.left));
        cornerCell_[i] = cell;
        ++cornerStart_[cell];
    }
    cornerItems_.resize(countsToEnds(cornerStart_, cells));
    for (size_t i = count; i-- > 0;)
        if (cornerCell_[i] != UINT32_MAX) cornerItems_[--cornerStart_[cornerCell_[i]]] = static_cast<uint32_t>(i);

    const auto pairUp = [this](uint32_t a, uint32_t b) {
        if (boxesOverlap(boxes_[a], boxes_[b])) pairs_.emplace_back(std::min(a, b), std::max(a, b));
    };
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            const size_t cell = static_cast<size_t>(r) * columns_ + c;
            const uint32_t start = cornerStart_[cell], end = cornerStart_[cell + 1];
            if (start == end) continue;
            for (uint32_t p = start; p < end; ++p)
                for (uint32_t q = p + 1; q < end; ++q) pairUp(cornerItems_[p], cornerItems_[q]);
            const auto withCell = [&](int nc, int nr) {
                if (nc < 0 || nc >= columns_ || nr >= rows_) return;
                const size_t other = static_cast<size_t>(nr) * columns_ + nc;
                for (uint32_t p = start; p < end; ++p)
                    for (uint32_t q = cornerStart_[other], last = cornerStart_[other + 1]; q < last; ++q)
                        pairUp(cornerItems_[p], cornerItems_[q]);
            };
            withCell(c + 1, r);
            withCell(c - 1, r + 1);
            withCell(c, r + 1);
            withCell(c + 1, r + 1);
        }
    }
    // Wide boxes against every box; two wide boxes once.
    for (const uint32_t w : wide_) {
        for (size_t i = 0; i < count; ++i) {
            if (i == w || (cornerCell_[i] == UINT32_MAX && i < w)) continue;
            pairUp(w, static_cast<uint32_t>(i));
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
        // Short runs: insertion sort.
        for (uint32_t* at = first + 1; at < last; ++at)
            for (uint32_t* j = at; j > first && j[-1] > j[0]; --j) std::swap(j[-1], j[0]);
    }
}
