// One collision detection pass over N participating objects of one scene
// (N = 250 .. 2,000, 16 x 16 hitboxes scattered over a 1280 x 720 area, one
// group that collides with itself), against two hand-written floors over
// plain arrays with the same masks and the same strict overlap test:
//   AllPairs  - every pair once, as the detector compares them;
//   Grid      - a uniform grid broad phase (64-pixel cells), what a broad
//               phase would bring the detector to.
// Every floor counts the hits it would report, so all three do the same
// observable work; the counters show the hit numbers agree.
// The *Density runs keep the number of objects per pixel of the N = 2,000
// scene and grow the area with N (N = 500 .. 8,000), for the growth exponent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/collision/CollisionScene.h"
#include "engine/collision/ObjectCollisionDetector.h"
#include "engine/objects/BasicObject.h"

namespace {

constexpr float kAreaW = 1280.0f;
constexpr float kAreaH = 720.0f;
constexpr float kBox = 16.0f;

constexpr int kDensityCount = 2000;

struct Layout {
    // `fixedDensity`: the area grows with the count, as many objects per
    // pixel as kDensityCount in the base area.
    explicit Layout(int count, bool fixedDensity = false)
        : scale(fixedDensity ? std::sqrt(float(count) / float(kDensityCount)) : 1.0f), areaW(kAreaW * scale), areaH(kAreaH * scale) {
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> x(0.0f, areaW - kBox);
        std::uniform_real_distribution<float> y(0.0f, areaH - kBox);
        for (int i = 0; i < count; ++i) positions.push_back({x(random), y(random)});
    }
    float scale;
    float areaW, areaH;
    std::vector<std::pair<float, float>> positions;
};

class CountingScene : public CollisionScene {
public:
    explicit CountingScene(const Layout& layout) {
        shared.groupMask = 1;
        shared.collidesWithMask = 1;
        shared.hitbox = &box;
        shared.idleTimeAfterCollision = 0;
        for (const auto& [x, y] : layout.positions) {
            auto object = std::make_unique<BasicObject>();
            object->collisionProps = &shared;
            object->props.changeProp(OBJECT_ENABLED | COLLISION_POSSIBLE | COLLISION_ENABLED, 1);
            object->setPosition(x, y);
            objects.push_back(std::move(object));
        }
    }
    int collisionSceneKind() const override { return COLLISION_SCENE_OBJECTS; }
    bool collisionSceneEnabled() const override { return true; }
    const CollisionProps* sceneCollisionProps() const override { return &masks; }
    uint32_t getObjectCount() override { return static_cast<uint32_t>(objects.size()); }
    ObjectPositionInfo getObjectInfo(uint32_t index) override {
        ObjectPositionInfo info = objects[index]->getPositionInfo();
        info.index = static_cast<int32_t>(index);
        return info;
    }
    void onObjectCollision(const CollisionRecord&) override { ++hits; }

    Hitbox box{{0.0f, 0.0f}, {kBox, kBox}};
    ObjCollisionProps shared;
    CollisionProps masks{1, 1};
    std::vector<std::unique_ptr<BasicObject>> objects;
    int64_t hits = 0;
};

// The plain arrays the floors work on.
struct Boxes {
    explicit Boxes(const Layout& layout) {
        for (const auto& [x, y] : layout.positions) {
            left.push_back(x);
            top.push_back(y);
            right.push_back(x + kBox);
            bottom.push_back(y + kBox);
            group.push_back(1);
            collides.push_back(1);
        }
    }
    bool overlap(size_t a, size_t b) const {
        return left[a] < right[b] && top[a] < bottom[b] && left[b] < right[a] && top[b] < bottom[a];
    }
    // Both directions of one pair, as the detector reports them.
    int64_t hitsOfPair(size_t a, size_t b) const {
        const bool ab = (collides[a] & group[b]) != 0;
        const bool ba = (collides[b] & group[a]) != 0;
        if (!(ab || ba) || !overlap(a, b)) return 0;
        return int64_t(ab) + int64_t(ba);
    }
    std::vector<float> left, top, right, bottom;
    std::vector<uint32_t> group, collides;
};

void runDetector(benchmark::State& state, bool fixedDensity) {
    const Layout layout(static_cast<int>(state.range(0)), fixedDensity);
    CountingScene scene(layout);
    std::vector<CollisionScene*> scenes{&scene};
    ObjectCollisionDetector detector(scenes);
    for (auto _ : state) {
        scene.hits = 0;
        detector.detectCollisions(16);
        benchmark::DoNotOptimize(scene.hits);
    }
    state.counters["hits"] = static_cast<double>(scene.hits);
}

void BM_Detector(benchmark::State& state) { runDetector(state, false); }
void BM_DetectorDensity(benchmark::State& state) { runDetector(state, true); }

void BM_FloorAllPairs(benchmark::State& state) {
    const Layout layout(static_cast<int>(state.range(0)));
    const Boxes boxes(layout);
    const size_t n = boxes.left.size();
    int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (size_t a = 0; a < n; ++a)
            for (size_t b = a + 1; b < n; ++b) hits += boxes.hitsOfPair(a, b);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void runFloorGrid(benchmark::State& state, bool fixedDensity) {
    const Layout layout(static_cast<int>(state.range(0)), fixedDensity);
    const Boxes boxes(layout);
    const size_t n = boxes.left.size();
    constexpr float kCell = 64.0f;
    const int columns = static_cast<int>(layout.areaW / kCell) + 1;
    const int rows = static_cast<int>(layout.areaH / kCell) + 1;
    std::vector<std::vector<uint32_t>> cells(static_cast<size_t>(columns * rows));
    int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        // Rebuilt every pass: objects move between passes in a real scene.
        for (auto& cell : cells) cell.clear();
        for (size_t i = 0; i < n; ++i) {
            const int x0 = static_cast<int>(boxes.left[i] / kCell), x1 = static_cast<int>(boxes.right[i] / kCell);
            const int y0 = static_cast<int>(boxes.top[i] / kCell), y1 = static_cast<int>(boxes.bottom[i] / kCell);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) cells[static_cast<size_t>(y * columns + x)].push_back(static_cast<uint32_t>(i));
        }
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const auto& cell = cells[static_cast<size_t>(y * columns + x)];
                for (size_t p = 0; p < cell.size(); ++p) {
                    for (size_t q = p + 1; q < cell.size(); ++q) {
                        const uint32_t a = cell[p], b = cell[q];
                        // A pair sharing several cells counts only in the
                        // cell holding the top-left corner of its overlap.
                        const int ox = static_cast<int>(std::max(boxes.left[a], boxes.left[b]) / kCell);
                        const int oy = static_cast<int>(std::max(boxes.top[a], boxes.top[b]) / kCell);
                        if (ox != x || oy != y) continue;
                        hits += boxes.hitsOfPair(a, b);
                    }
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_FloorGrid(benchmark::State& state) { runFloorGrid(state, false); }
void BM_FloorGridDensity(benchmark::State& state) { runFloorGrid(state, true); }

}  // namespace

BENCHMARK(BM_Detector)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorAllPairs)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorGrid)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetectorDensity)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorGridDensity)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
