// Loading a media data tree: 200 sprites cut from 10 images (with hitbox
// files), 50 animations, 20 sounds (half decoded at once) and 5 fonts.
// Compared in one run:
//   FirstLoad   - fresh registries, every file parsed, images and samples decoded;
//   SecondLoad  - the same file list again: the loaded-files registry turns
//                 every file into a no-op;
//   ReadBytes   - floor: only reading every file of the tree into memory.
// Counters: heap held by the loaded tree (decoded images and samples
// included) and the peak resident memory of the whole process.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainConfig.h"
#include "engine/data/LoadedFiles.h"
#include "engine/loaders/AnimsFileLoader.h"
#include "engine/loaders/FontsFileLoader.h"
#include "engine/loaders/SoundsFileLoader.h"
#include "engine/loaders/SpritesFileLoader.h"
#include "engine/media/AudioManager.h"
#include "engine/media/FontManager.h"
#include "engine/media/SpriteManager.h"
#include "tests/engine/media/MediaTestSupport.h"

namespace {

constexpr int kImages = 10;
constexpr int kSpritesPerImage = 20;
constexpr int kAnimFiles = 5;
constexpr int kAnimsPerFile = 10;
constexpr int kSoundFiles = 2;
constexpr int kSoundsPerFile = 10;
constexpr int kFonts = 5;

// glibc keeps large blocks that come straight from mmap in hblkhd, apart from uordblks. Both are
// needed, or big buffers such as decoded images could be missed.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A high-water mark in kilobytes on Linux. It never falls during the process, so it also covers
// the building of the tree and the benchmarks that ran earlier.
long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Creates missing parent folders first, since fopen does not. If the file cannot be opened it
// returns without a report and the file is simply absent from the tree.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

// The tree lives in a temporary folder that is the working directory while
// the benchmarks run; the loaders see it below "resources/".
struct MediaTree {
    MediaTree() {
        // mkdtemp writes the final name into this array, so it has to be a writable copy and not a
        // string literal.
        char pattern[] = "/tmp/tg-bench-media-XXXXXX";
        root = mkdtemp(pattern);
        // Taken before the folder changes, because the destructor returns to it.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
        const std::filesystem::path res = root / "resources";

        for (int i = 0; i < kImages; ++i) {
            const std::string image = "bench/img/sheet" + std::to_string(i) + ".png";
            std::filesystem::create_directories((res / image).parent_path());
            mediatest::writePng((res / image).string(), 128, 128);
            const std::string hitboxes = "bench/hitboxes/sheet" + std::to_string(i) + ".hitboxes";
            writeText(res / hitboxes, "[feet" + std::to_string(i) + "]\ntopLeft = 2, 10\nbottomRight = 14, 16\n[head" +
                                          std::to_string(i) + "]\ntopLeft = 4, 0\nbottomRight = 12, 6\n");
            std::string sprites = "[TextureMapData]\nhitboxFiles = " + hitboxes + "\nfilename = " + image + "\n";
            // Sprites fill the 128-pixel image in rows of eight. Sprite 19 sits at 19 % 8 * 16 =
            // 48 across and 19 / 8 * 16 = 32 down, still inside the image. Sprites 0, 4, 8, 12 and
            // 16 get a hitbox.
            for (int s = 0; s < kSpritesPerImage; ++s) {
                sprites += "\n[sprite" + std::to_string(i) + "_" + std::to_string(s) + "]\ntopLeft = " +
                           std::to_string(s % 8 * 16) + ", " + std::to_string(s / 8 * 16) + "\nwidthHeight = 16, 16\n";
                if (s % 4 == 0) sprites += "hitbox = feet" + std::to_string(i) + "\n";
            }
            spriteFiles.push_back("bench/sprites/sheet" + std::to_string(i) + ".sprites");
            writeText(res / spriteFiles.back(), sprites);
        }
        // Each animation file draws on the sprite file with the same index, so kAnimFiles must not
        // exceed kImages.
        for (int f = 0; f < kAnimFiles; ++f) {
            std::string anims = "[SpriteSource]\nfilename = " + spriteFiles[static_cast<size_t>(f)] + "\n";
            for (int a = 0; a < kAnimsPerFile; ++a) {
                std::string names;
                for (int s = 0; s < 4; ++s) {
                    // Four neighbouring sprites, shifted by one per animation: animation 9 uses 9,
                    // 10, 11 and 12. The remainder keeps the names within the existing sprites
                    // should kAnimsPerFile grow.
                    names += (s ? ", sprite" : "sprite") + std::to_string(f) + "_" + std::to_string((a + s) % kSpritesPerImage);
                }
                // Animations 0, 3, 6 and 9 of each file also carry a colour tint, so both kinds of
                // frame list get parsed.
                anims += "\n[anim" + std::to_string(f) + "_" + std::to_string(a) + "]\nsprites = " + names +
                         "\nframes = 0 t100, 1, 2, 3 t50, goto 0" + (a % 3 == 0 ? ", colorTint 255 255 255 0:0 0 0 400" : "") +
                         "\n";
            }
            animFiles.push_back("bench/anims/set" + std::to_string(f) + ".anims");
            writeText(res / animFiles.back(), anims);
        }
        for (int f = 0; f < kSoundFiles; ++f) {
            std::string sounds;
            for (int s = 0; s < kSoundsPerFile; ++s) {
                const std::string wav = "bench/sfx/fx" + std::to_string(f) + "_" + std::to_string(s) + ".wav";
                std::filesystem::create_directories((res / wav).parent_path());
                mediatest::writeWav((res / wav).string(), 22050, 2205, 3000);
                // The odd-numbered sounds ask to be loaded now, which makes five of the ten in
                // each file.
                sounds += "[fx" + std::to_string(f) + "_" + std::to_string(s) + "]\nfilename = " + wav +
                          "\nvolume = 96\n" + (s % 2 ? "loadNow = yes\n" : "") + "\n";
            }
            soundFiles.push_back("bench/sounds/fx" + std::to_string(f) + ".sounds");
            writeText(res / soundFiles.back(), sounds);
        }
        std::filesystem::create_directories(res / "bench/fonts");
        // The five fonts share this one link and differ in size: 10, 12, 14, 16 and 18.
        std::filesystem::create_symlink(mediatest::systemTtf(), res / "bench/fonts/sans.ttf");
        std::string fonts;
        for (int f = 0; f < kFonts; ++f) {
            fonts += "[font" + std::to_string(f) + "]\nfilename = bench/fonts/sans.ttf\nsize = " + std::to_string(10 + 2 * f) +
                     "\nfont color = 255 255 255 255\nquality = nice\n\n";
        }
        fontFile = "bench/fonts/ui.fonts";
        writeText(res / fontFile, fonts);

        // Must come after the last file is written. is_regular_file follows links, so the font is
        // listed and its bytes are part of the reading floor. The paths are absolute, as root is,
        // while the loaders get theirs relative to "resources/".
        for (const auto& entry : std::filesystem::recursive_directory_iterator(res)) {
            if (entry.is_regular_file()) allFiles.push_back(entry.path().string());
        }
    }
    // The working directory is restored before the folder it pointed to is deleted. remove_all
    // deletes the link but not the system font behind it, and the error_code form does not throw
    // on a failed removal, which in a destructor would end the process.
    ~MediaTree() {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Everything an act's objects would name, in load order.
    void load() const {
        // Sprites go first because the animation files name a sprite file as their source and
        // refer to its sprites.
        for (const auto& f : spriteFiles) SpritesFileLoader().processFile(f);
        for (const auto& f : animFiles) AnimsFileLoader().processFile(f);
        for (const auto& f : soundFiles) SoundsFileLoader().processFile(f);
        FontsFileLoader().processFile(fontFile);
    }

    std::filesystem::path root;
    std::filesystem::path previous;
    std::vector<std::string> spriteFiles, animFiles, soundFiles, allFiles;
    std::string fontFile;
};

// Fresh registries, as at start-up. The audio device stays open across
// engines (closing it waits for the audio thread's next wake-up, about a
// second per engine with the dummy driver); its sound registry is emptied.
struct Engine {
    explicit Engine(SDL_Renderer* renderer) {
        LoadedFiles::init();
        SpriteManager::createManager()->initialize(renderer);
        // Only the first engine creates the audio manager; later ones find it in place, which is
        // why main() has to destroy it at the end.
        if (!AudioManager::getInstance()) AudioManager::createManager()->initialize();
        FontManager::createManager()->setRenderer(renderer);
    }
    ~Engine() {
        FontManager::destroyManager();
        if (AudioManager* audio = AudioManager::getInstance(); audio && audio->isInitialized()) audio->destroyAllSounds(1);
        SpriteManager::destroyManager();
        // Dropping this registry is what makes the next engine's load() parse the files again and
        // not skip them as already loaded.
        LoadedFiles::destroy();
    }
};

// Set by main() around the benchmark run, since benchmark functions take no arguments of their
// own. Both point to locals there and are null outside that block.
MediaTree* tree = nullptr;
mediatest::SoftwareRenderer* screen = nullptr;

void BM_FirstLoad(benchmark::State& state) {
    size_t heldBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap so that it can be deleted while the timer is paused; a local would be
        // destroyed at the end of the loop body, after timing resumes.
        auto* engine = new Engine(screen->renderer);
        // Taken after the engine is built, so the difference holds what load() added and not the
        // managers themselves. The largest value over the iterations is reported.
        const size_t heapBefore = heapInUse();
        state.ResumeTiming();
        tree->load();
        state.PauseTiming();
        heldBytes = std::max(heldBytes, heapInUse() - heapBefore);
        benchmark::DoNotOptimize(SpriteManager::getInstance()->sprites.size());
        delete engine;
        state.ResumeTiming();
    }
    state.counters["heap_held_kb"] = static_cast<double>(heldBytes) / 1024.0;
    state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}

void BM_SecondLoad(benchmark::State& state) {
    Engine engine(screen->renderer);
    // This untimed load fills the registries, so the loop below meets files that are already
    // known. The sprite count is compared afterwards to catch a repeat that added or removed
    // entries.
    tree->load();
    const size_t sprites = SpriteManager::getInstance()->sprites.size();
    for (auto _ : state) tree->load();
    if (SpriteManager::getInstance()->sprites.size() != sprites) state.SkipWithError("second load changed the registry");
    state.counters["sprites"] = static_cast<double>(sprites);
    state.counters["anims"] = static_cast<double>(SpriteManager::getInstance()->animSprites.size());
    state.counters["sounds"] = static_cast<double>(AudioManager::getInstance()->sounds.size());
    state.counters["fonts"] = static_cast<double>(FontManager::getInstance()->fonts.size());
}

void BM_ReadBytes(benchmark::State& state) {
    // Kept across files and passes: once it has grown to the largest file, resizing no longer
    // allocates and the loop is left with opening, reading and closing.
    std::vector<char> buffer;
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& file : tree->allFiles) {
            SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
            if (!in) continue;
            buffer.resize(static_cast<size_t>(SDL_RWsize(in)));
            total += SDL_RWread(in, buffer.data(), 1, buffer.size());
            SDL_RWclose(in);
        }
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 leaves a driver already chosen in the environment untouched.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    logToFile = 0;
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    MainConfig::setFileReader(nullptr);
    MainConfig::createManager();
    benchmark::Initialize(&argc, argv);
    {
        // Declared before the renderer, so the tree is deleted last, after the renderer is gone.
        MediaTree media;
        mediatest::SoftwareRenderer renderer(64, 64);
        tree = &media;
        screen = &renderer;
        benchmark::RunSpecifiedBenchmarks();
        // The engines left the audio device open, so it is closed here, once, before SDL_Quit.
        AudioManager::destroyManager();
        tree = nullptr;
        screen = nullptr;
    }
    benchmark::Shutdown();
    MainConfig::destroyManager();
    SDL_Quit();
    return 0;
}
