// Object drawers on the software renderer.
//
// 1. A static scene of 2,000 objects of 32x32 pixels on a 640x480 screen: one steady frame through the
//    render-to-texture drawer (one texture copy, nothing changed) against the
//    same scene on the normal drawer (every object drawn). The cache exists
//    to make the first a small fraction of the second.
// 2. 10,000 objects whose y changes every frame: OrderedDrawer objectMoved
//    for each plus its draw, against the plain way, sorting a vector of the
//    objects by y every frame and drawing it. Also both without the draw, to
//    show the ordering cost alone (moves and re-sorting).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/MainConfig.h"
#include "engine/media/znSprite.h"
#include "engine/objects/BasicObject.h"
#include "engine/scenes/ObjectDrawerRenderToTexture.h"
#include "engine/scenes/ObjectDrawers.h"
#include "engine/scenes/OrderedDrawer.h"

namespace {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr int kSprite = 8;
// The static scene's pictures: 2,000 of them cover the screen a few times.
constexpr int kBigSprite = 32;

struct Screen {
    Screen() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // The format of the main loop's screen texture, which scenes draw into.
        surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGBA8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, kBigSprite, kBigSprite, 32, SDL_PIXELFORMAT_RGBA8888);
        SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 200, 120, 40, 255));
        texture = SDL_CreateTextureFromSurface(renderer, image);
        SDL_FreeSurface(image);
        sprite.texture = texture;
        sprite.srcRect = SDL_Rect{0, 0, kSprite, kSprite};
        bigSprite.texture = texture;
        bigSprite.srcRect = SDL_Rect{0, 0, kBigSprite, kBigSprite};
        MainConfig::createManager()->logicalSize = {kScreenW, kScreenH};
    }
    ~Screen() {
        MainConfig::destroyManager();
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    // `count` objects at random places, owned by the caller.
    std::vector<std::unique_ptr<BasicObject>> makeObjects(int count, unsigned seed, znSprite* picture = nullptr) {
        if (!picture) picture = &sprite;
        const int size = picture->srcRect.w;
        std::srand(seed);
        std::vector<std::unique_ptr<BasicObject>> objects;
        for (int i = 0; i < count; ++i) {
            auto object = std::make_unique<BasicObject>();
            object->typeName = "BasicObject";
            object->setSprite(picture, 0);
            object->setPosition(static_cast<float>(std::rand() % (kScreenW - size)),
                                static_cast<float>(std::rand() % (kScreenH - size)));
            objects.push_back(std::move(object));
        }
        return objects;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    znSprite sprite;
    znSprite bigSprite;
};

Screen& screen() {
    static Screen instance;
    return instance;
}

constexpr int kStatic = 2000;

template <typename Drawer>
void steadyFrame(benchmark::State& state, std::unique_ptr<Drawer> drawer) {
    Screen& s = screen();
    auto objects = s.makeObjects(kStatic, 3, &s.bigSprite);
    for (auto& object : objects) drawer->objects.push_back(object.get());
    drawer->drawAll(s.renderer);  // the cache's first paint is not a steady frame
    for (auto _ : state) {
        drawer->drawAll(s.renderer);
        benchmark::ClobberMemory();
    }
    drawer->objects.clear();
    state.counters["objects"] = kStatic;
}

void BM_Static2000_NormalDrawer(benchmark::State& state) { steadyFrame(state, std::make_unique<ObjectDrawerNormal>()); }
void BM_Static2000_RenderToTexture(benchmark::State& state) {
    steadyFrame(state, std::make_unique<ObjectDrawerRenderToTexture>(0, 0));
}

constexpr int kMoving = 10000;

// Moves every object vertically, wrapping at the screen edges.
void moveAll(std::vector<std::unique_ptr<BasicObject>>& objects, int frame) {
    for (size_t i = 0; i < objects.size(); ++i) {
        BasicObject& o = *objects[i];
        const float step = static_cast<float>(static_cast<int>((i + static_cast<size_t>(frame)) % 7) - 3);
        float y = o.position.y + step;
        if (y < 0.0f) y += kScreenH - kSprite;
        if (y > kScreenH - kSprite) y -= kScreenH - kSprite;
        o.setPosition(o.position.x, y);
    }
}

void orderedFrames(benchmark::State& state, bool draw) {
    Screen& s = screen();
    auto objects = s.makeObjects(kMoving, 5);
    OrderedDrawer* queues = OrderedDrawer::createManager();
    for (auto& object : objects) queues->insert(0, object.get());
    int frame = 0;
    for (auto _ : state) {
        moveAll(objects, frame++);
        for (auto& object : objects) queues->objectMoved(0, object.get());
        if (draw) {
            queues->resetDrawnFlags();
            queues->draw(s.renderer);
        } else {
            queues->sortQueues();
        }
        benchmark::ClobberMemory();
    }
    OrderedDrawer::destroyManager();
    state.counters["objects"] = kMoving;
}

void sortedFrames(benchmark::State& state, bool draw) {
    Screen& s = screen();
    auto objects = s.makeObjects(kMoving, 5);
    std::vector<BasicObject*> order;
    for (auto& object : objects) order.push_back(object.get());
    int frame = 0;
    for (auto _ : state) {
        moveAll(objects, frame++);
        std::stable_sort(order.begin(), order.end(), [](const BasicObject* a, const BasicObject* b) { return a->position.y < b->position.y; });
        if (draw)
            for (BasicObject* object : order) object->draw(s.renderer);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = kMoving;
}

void BM_Moving10000_OrderedDrawer_MovedAndDraw(benchmark::State& state) { orderedFrames(state, true); }
void BM_Moving10000_SortVector_SortAndDraw(benchmark::State& state) { sortedFrames(state, true); }
void BM_Moving10000_OrderedDrawer_MovedOnly(benchmark::State& state) { orderedFrames(state, false); }
void BM_Moving10000_SortVector_SortOnly(benchmark::State& state) { sortedFrames(state, false); }

}  // namespace

BENCHMARK(BM_Static2000_NormalDrawer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Static2000_RenderToTexture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Moving10000_OrderedDrawer_MovedAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Moving10000_SortVector_SortAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Moving10000_OrderedDrawer_MovedOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Moving10000_SortVector_SortOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
