// Runs tg-launcher in a real window on a small act of two object scenes
// (tests/data/e2e): both scenes' pictures are on screen, and the program
// idles for seconds with the pointer moving over its window without writing
// a single error line. (A loaded machine may stall a frame for over a
// second, which the loop corrects with a warning; that is not an error.)
#include <gtest/gtest.h>

#include "tests/e2e/LauncherLogFiles.h"
#include "tests/e2e/PrivateDisplay.h"
// After gtest: Xlib's macros (None, Status) would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using e2e::newestLog;
using e2e::readAll;

// The first window below `parent` whose name is `name`, or 0.
Window findWindow(Display* display, Window parent, const std::string& name) {
    char* title = nullptr;
    if (XFetchName(display, parent, &title) && title) {
        const bool match = name == title;
        XFree(title);
        if (match) return parent;
    }
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = findWindow(display, children[i], name);
    if (children) XFree(children);
    return found;
}

// A copy of the bundled test data tree, with the repository's fonts.
class WorkTree {
public:
    WorkTree() {
        dir_ = fs::temp_directory_path() / ("tg_e2e_two_scenes_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path root = std::getenv("TG_REPO_ROOT");
        fs::copy(root / "tests/data/e2e/resources", dir_ / "resources", fs::copy_options::recursive);
        fs::create_directory_symlink(root / "resources/fonts", dir_ / "resources/fonts");
    }
    ~WorkTree() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

uint32_t rgbAt(XImage* image, int x, int y) { return static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffff; }

}  // namespace

TEST(TwoSceneAct, BothScenesAreDrawnAndTheProgramIdlesWithoutErrors) {
    const e2e::PrivateDisplay xserver;
    ASSERT_TRUE(xserver.ok()) << xserver.error();
    ASSERT_NE(std::getenv("TG_REPO_ROOT"), nullptr);
    WorkTree tree;
    // A copy of the program of its own, so its log folder (below the
    // program) is not shared with other runs going on at the same time.
    const fs::path exe = tree.path() / "tg-launcher";
    fs::copy_file(TG_LAUNCHER_PATH, exe);
    const fs::path logDir = tree.path() / "logs";
    fs::create_directories(logDir);
    const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    const fs::path errFile = tree.path() / "stderr.txt";

    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(tree.path().c_str()) != 0) _exit(126);
        ::setenv("TG_LOG_TO_FILE", "1", 1);
        ::unsetenv("SDL_VIDEODRIVER");
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (!std::freopen(errFile.c_str(), "w", stderr)) _exit(125);
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window window = 0;
    fs::path log;
    for (int i = 0; i < 300 && !window; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log = newestLog(logDir, before);
        if (!log.empty() && readAll(log).find("Running Program") != std::string::npos)
            window = findWindow(display, DefaultRootWindow(display), "tg two scenes");
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) FAIL() << "launcher ended early\n" << readAll(errFile) << readAll(log);
    }
    ASSERT_NE(window, 0u) << readAll(log);

    // Several seconds of pointer motion over the window.
    for (int i = 0; i < 80; ++i) {
        XWarpPointer(display, None, window, 0, 0, 0, 0, 40 + (i * 37) % 560, 40 + (i * 23) % 400);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    XImage* image = XGetImage(display, window, 0, 0, 640, 480, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rgbAt(image, 120, 120), 0xff0000u) << "the lower scene's red box";
    EXPECT_EQ(rgbAt(image, 320, 220), 0x00ff00u) << "the upper scene's green box, shifted by its offset";
    EXPECT_EQ(rgbAt(image, 305, 195), 0x808080u) << "the offset moved the box away from its own position";
    EXPECT_EQ(rgbAt(image, 20, 20), 0x808080u) << "background";
    XDestroyImage(image);
    XCloseDisplay(display);

    ::kill(child, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && ::waitpid(child, &status, WNOHANG) != child; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string text = readAll(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(errFile) << text;
    for (const char* line : {"!T! ActManager::processLoadedAct: Processing Scene: Back", "!T! ActManager::processLoadedAct: Processing Scene: Front",
                             "!T! MainLoop::loadAct: === FINISHED Loading Act: acts/two.act ===", "!T! TGLAUNCHER_MainLoop::run: Exiting.."})
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\n" << text;
    // Start-up can take over a second (sanitizer builds); then the first
    // frame rightly reports the platform's start-up events as pending.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("!E! ") != std::string::npos) {
            EXPECT_NE(line.find("EventManager::getNumOfEventsInQueue: Pending Events["), std::string::npos) << line;
        }
}
