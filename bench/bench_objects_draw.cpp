// One frame of 10,000 BasicObjects sharing one texture on the software
// renderer (update plus draw), against the floor: a plain SDL_RenderCopyEx
// loop over the same rectangles. The ratio of the two is the overhead of the
// object layer (tint set and reset, flag checks, position bookkeeping).
// Also reports the memory one instance takes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/media/znSprite.h"
#include "engine/objects/BasicObject.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr int kSprite = 16;

struct Scene {
    Scene() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, kSprite, kSprite, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 200, 120, 40, 255));
        texture = SDL_CreateTextureFromSurface(renderer, image);
        SDL_FreeSurface(image);
        sprite.texture = texture;
        sprite.srcRect = SDL_Rect{0, 0, kSprite, kSprite};
        std::srand(7);
        for (int i = 0; i < kObjects; ++i) {
            auto object = std::make_unique<BasicObject>();
            object->typeName = "BasicObject";
            object->setSprite(&sprite, 0);
            object->setPosition(static_cast<float>(std::rand() % (kScreenW - kSprite)),
                                static_cast<float>(std::rand() % (kScreenH - kSprite)));
            // Slow enough to stay on screen for the whole run.
            object->velocity = {0.5f, -0.5f};
            rects.push_back(object->destRect);
            objects.push_back(std::move(object));
        }
    }
    ~Scene() {
        objects.clear();
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    znSprite sprite;
    std::vector<std::unique_ptr<BasicObject>> objects;
    std::vector<SDL_Rect> rects;
};

Scene& scene() {
    static Scene instance;
    return instance;
}

void BM_Floor_RenderCopyEx(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        for (const SDL_Rect& rect : s.rects)
            SDL_RenderCopyEx(s.renderer, s.texture, &s.sprite.srcRect, &rect, 0.0, nullptr, SDL_FLIP_NONE);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = kObjects;
}

void BM_BasicObjects_UpdateAndDraw(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        for (auto& object : s.objects) object->update(16);
        for (auto& object : s.objects) object->draw(s.renderer);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = kObjects;
}

// Heap bytes in use per instance (malloc's own bookkeeping included), with
// the type name every registered object carries.
void BM_BasicObject_Memory(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<BasicObject*> made;
        made.reserve(kObjects);
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < kObjects; ++i) {
            auto* object = new BasicObject();
            object->typeName = "BasicObject";
            made.push_back(object);
        }
        const size_t after = mallinfo2().uordblks;
        state.counters["heap_bytes_per_instance"] = static_cast<double>(after - before) / kObjects;
        for (BasicObject* object : made) delete object;
    }
    state.counters["sizeof_BasicObject"] = sizeof(BasicObject);
}

}  // namespace

BENCHMARK(BM_Floor_RenderCopyEx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasicObjects_UpdateAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasicObject_Memory)->Iterations(3);
BENCHMARK_MAIN();
