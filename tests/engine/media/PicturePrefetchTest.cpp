/*
 * Checks that pictures decoded ahead of time by a worker equal those decoded on the spot, and that
 * they are handed out only for matching bytes. Each fixture test writes small files into its own
 * scratch folder, starts a prefetch with a list of paths and waits for the worker. It then asks
 * for pictures through the static take, which needs both path and file contents, or indirectly
 * through texture loads. Only one prefetch can be active at a time. A separate test at the end
 * covers silencing the log for a single thread.
 */
#include "engine/media/PicturePrefetch.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/media/znTexture.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

using mediatest::rgba;

namespace {

// Binary mode keeps the bytes exactly as they are on disk, which matters because take compares
// contents.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The surface the decoder makes of the bytes on the spot.
SDL_Surface* decodedNow(const std::string& bytes) {
    // The final 1 makes SDL_image close the stream itself. The caller frees the surface, which is
    // null if the bytes are not a picture.
    return IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

// The same size and pixels, whatever the layouts.
bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    // A missing surface counts as different, so two failed decodes do not pass as equal.
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    // Both go to one common layout first, since the prefetch may hand over another pixel format
    // than the decoder does.
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0);
    bool same = ca && cb;
    // Compared row by row because rows may end in padding with undefined contents; a picture 5
    // pixels wide compares 20 bytes a row.
    for (int y = 0; same && y < a->h; ++y)
        same = std::memcmp(static_cast<const char*>(ca->pixels) + static_cast<size_t>(y) * ca->pitch,
                           static_cast<const char*>(cb->pixels) + static_cast<size_t>(y) * cb->pitch, static_cast<size_t>(a->w) * 4) == 0;
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
    return same;
}

// An opaque bitmap of 24 bits a pixel.
bool writeBmp(const std::string& path, int w, int h) {
    // No alpha channel, which makes this the case where the prefetch changes the layout.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
    if (!surface) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are found through the pitch, since 5 pixels of 3 bytes make 15 bytes and SDL
            // may pad that.
            auto* p = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch + x * 3;
            // At the 5 by 4 size used here the largest values are 160 and 150, so nothing wraps
            // around.
            p[0] = uint8_t(x * 40);
            p[1] = uint8_t(y * 50);
            p[2] = uint8_t(x * y);
        }
    const bool ok = SDL_SaveBMP(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

class PicturePrefetchTest : public ::testing::Test {
protected:
    // Declared first because the paths below are built from it. The test's name goes into the
    // folder name, so tests do not share files.
    mediatest::ScratchResources files{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::string opaque = files.path("opaque.png");
    std::string translucent = files.path("translucent.png");
    std::string bitmap = files.path("opaque.bmp");
    std::string notAPicture = files.path("text.png");
    std::string missing = files.path("missing.png");
    void SetUp() override {
        ASSERT_TRUE(mediatest::writePng(opaque, 7, 3, [](int x, int y) { return rgba(uint8_t(x * 30), uint8_t(y * 60), 9); }));
        // Alpha runs over 0, 60, 120 and 180 from left to right, so no pixel is fully opaque.
        ASSERT_TRUE(mediatest::writePng(translucent, 4, 4, [](int x, int y) { return rgba(200, uint8_t(x), uint8_t(y), uint8_t(x * 60)); }));
        ASSERT_TRUE(writeBmp(bitmap, 5, 4));
        // Named like a PNG but holding text, so it can be read but not decoded. The file behind
        // `missing` is deliberately never written.
        files.write("text.png", "[Config]\nnot = a picture\n");
    }
    // A prefetch of the files, gone through.
    void startAndWait(PicturePrefetch& prefetch, std::vector<std::string> listed) {
        // The list is captured by value, so the function stays valid whenever it is called. A
        // failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE(prefetch.start([listed] { return listed; }));
        prefetch.waitForWorker();
    }
};

TEST_F(PicturePrefetchTest, HandsOverWhatTheDecoderMakesOfTheSameBytes) {
    PicturePrefetch prefetch;
    startAndWait(prefetch, {opaque, translucent, bitmap, notAPicture, missing});
    // Three of the five files are pictures; the text file and the missing one are passed over
    // without stopping the worker.
    EXPECT_EQ(prefetch.decoded(), 3u);
    for (const std::string& path : {opaque, translucent, bitmap}) {
        SCOPED_TRACE(path);
        const std::string bytes = bytesOf(path);
        // Whoever takes a surface owns it and has to free it.
        SDL_Surface* ahead = PicturePrefetch::take(path, bytes);
        SDL_Surface* now = decodedNow(bytes);
        EXPECT_TRUE(samePixels(ahead, now));
        // With alpha as the decoder has it; an opaque one in the layout of
        // its texture.
        if (ahead && now) {
            // Only the bitmap lacks alpha and arrives as RGB888. The opaque PNG was saved with an
            // alpha channel, so it keeps the decoder's format even though each pixel is opaque.
            EXPECT_EQ(ahead->format->format, path == bitmap ? Uint32{SDL_PIXELFORMAT_RGB888} : now->format->format);
        }
        SDL_FreeSurface(ahead);
        SDL_FreeSurface(now);
        // Each picture once: a second load decodes for itself.
        EXPECT_EQ(PicturePrefetch::take(path, bytes), nullptr);
    }
    EXPECT_EQ(prefetch.taken(), 3u);
}

TEST_F(PicturePrefetchTest, LeavesToTheCallerWhatItDidNotDecodeFromTheseBytes) {
    PicturePrefetch prefetch;
    startAndWait(prefetch, {opaque, notAPicture, missing});
    // Serves twice: as the right contents for a path that was not listed, and as the wrong
    // contents for one that was.
    const std::string changed = bytesOf(translucent);
    // Not listed; not a picture; not there; listed, but the file the caller
    // read is another than the one the worker decoded.
    EXPECT_EQ(PicturePrefetch::take(translucent, changed), nullptr);
    EXPECT_EQ(PicturePrefetch::take(notAPicture, bytesOf(notAPicture)), nullptr);
    EXPECT_EQ(PicturePrefetch::take(missing, ""), nullptr);
    EXPECT_EQ(PicturePrefetch::take(opaque, changed), nullptr);
    // Only pictures really handed over are counted, not requests that came away empty.
    EXPECT_EQ(prefetch.taken(), 0u);
}

TEST_F(PicturePrefetchTest, APipeIsNotRead) {
    const std::string pipe = files.path("pipe.png");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    PicturePrefetch prefetch;
    // A reader of the pipe would wait for a writer that never comes.
    startAndWait(prefetch, {pipe, opaque});
    // The pipe stands first in the list, so the decoded picture shows that the worker got past it.
    EXPECT_EQ(prefetch.decoded(), 1u);
    EXPECT_EQ(PicturePrefetch::take(pipe, ""), nullptr);
}

TEST_F(PicturePrefetchTest, OnlyTheActivePrefetchIsAskedAndFinishingEndsIt) {
    PicturePrefetch prefetch;
    startAndWait(prefetch, {opaque});
    PicturePrefetch second;
    // The first worker is already done, yet its prefetch stays the active one until finish is
    // called.
    EXPECT_FALSE(second.start([] { return std::vector<std::string>{}; }));
    prefetch.finish();
    EXPECT_FALSE(prefetch.running());
    EXPECT_EQ(PicturePrefetch::take(opaque, bytesOf(opaque)), nullptr);
    // Started again, with nothing left of the first.
    startAndWait(prefetch, {});
    // The picture was decoded in the first round but never taken, so null here shows that finish
    // dropped it.
    EXPECT_EQ(PicturePrefetch::take(opaque, bytesOf(opaque)), nullptr);
}

TEST_F(PicturePrefetchTest, TheWorkerLogsNothingAndTextureLoadsLogAsWithout) {
    mediatest::SoftwareRenderer screen;
    // What the loads log, and the pixels they give, without a prefetch.
    // Each texture's format, blend mode and pixels.
    const auto describe = [&](const znTexture& texture) {
        Uint32 format = 0;
        SDL_QueryTexture(texture.texture, &format, nullptr, nullptr, nullptr);
        SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
        // Must be read before drawAndRead, which sets the texture's blend mode to none.
        SDL_GetTextureBlendMode(texture.texture, &blend);
        // 4 by 3 is the area that fits in all three pictures, which measure 7 by 3, 4 by 4 and 5
        // by 4.
        std::vector<SDL_Color> seen = screen.drawAndRead(texture.texture, 4, 3);
        // Format and blend mode are packed into extra colour entries, so one comparison covers
        // them along with the pixels. That makes 12 pixels plus 2 entries per texture.
        seen.push_back(SDL_Color{uint8_t(format), uint8_t(format >> 8), uint8_t(format >> 16), uint8_t(format >> 24)});
        seen.push_back(SDL_Color{uint8_t(blend), 0, 0, 0});
        return seen;
    };
    const auto loadAll = [&](std::vector<std::string>& lines, std::vector<std::vector<SDL_Color>>& pictures) {
        tgtest::LogCapture log;
        for (const std::string& path : {opaque, translucent, bitmap, notAPicture, missing}) {
            znTexture texture;
            // Failed loads add no picture and leave their trace only in the log lines.
            if (texture.loadTexture(screen.renderer, path, 0) == 0) pictures.push_back(describe(texture));
            znTexture streaming;
            if (streaming.loadStreamingTexture(screen.renderer, path, 0) == 0) pictures.push_back(describe(streaming));
        }
        for (const auto& line : log.lines()) lines.push_back(line.line);
    };
    std::vector<std::string> without, with;
    std::vector<std::vector<SDL_Color>> picturesWithout, picturesWith;
    // Runs while no prefetch is active, so it gives the reference for lines and pictures.
    loadAll(without, picturesWithout);
    {
        tgtest::LogCapture workerLog;
        PicturePrefetch prefetch;
        // Each picture twice: the static and the streaming load take one.
        startAndWait(prefetch, {opaque, opaque, translucent, translucent, bitmap, bitmap, notAPicture, missing});
        // Checked before the loads below, which log lines of their own.
        EXPECT_EQ(workerLog.lines().size(), 0u) << workerLog.dump();
        loadAll(with, picturesWith);
        // Three pictures, each loaded twice. Without this count the comparison could pass with the
        // loads decoding everything themselves.
        EXPECT_EQ(prefetch.taken(), 6u);
    }
    EXPECT_EQ(with, without);
    // The two bad files have to log something, or the equality above would compare two empty
    // lists.
    EXPECT_FALSE(without.empty());
    // These have to stop the test, because the loop indexes both lists by the same position.
    ASSERT_EQ(picturesWith.size(), 6u);
    ASSERT_EQ(picturesWithout.size(), 6u);
    for (size_t i = 0; i < picturesWith.size(); ++i)
        EXPECT_EQ(std::memcmp(picturesWith[i].data(), picturesWithout[i].data(), picturesWith[i].size() * sizeof(SDL_Color)), 0) << i;
}

TEST(LogQuietScopeTest, SilencesItsOwnThreadOnly) {
    tgtest::LogCapture log;
    {
        const LogQuietScope quiet;
        logMessage(LOG_ERROR, "Test", "quiet");
        // Logs while this thread is silenced, so its line gets through only if the silence is kept
        // per thread.
        SDL_Thread* other = SDL_CreateThread(
            [](void*) {
                logMessage(LOG_ERROR, "Test", "heard");
                return 0;
            },
            "other", nullptr);
        // Waiting inside the scope makes sure the other thread logs before the silence ends.
        SDL_WaitThread(other, nullptr);
    }
    // The scope has closed, so this thread must be heard again.
    logMessage(LOG_ERROR, "Test", "after");
    EXPECT_EQ(log.count("quiet"), 0);
    EXPECT_EQ(log.count("heard"), 1);
    EXPECT_EQ(log.count("after"), 1);
}

}  // namespace
