// tg-launcher --watch in a real window under the X server, on a copy of the
// bundled data: edits to a scene file and to an object file show in the
// window's pixels within a second of the save; a broken file leaves the
// program running with the problem panel over the last good picture; and
// mending it brings back exactly the picture of a fresh start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

// After the standard headers: Xlib defines macros with common names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/e2e/WindowTestTools.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 960, kHeight = 540;

// Sanitizer builds run several times slower; the product's limit is for
// the program as it ships.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kShowsWithin = 3s;
#else
constexpr auto kShowsWithin = 1s;
#endif

using e2e::shell;
std::string readAll(const fs::path& p) { return e2e::fileText(p); }

// An editor's save: the whole new text under a temporary name, which then
// replaces the file.
void save(const fs::path& file, const std::string& text) {
    const fs::path temporary = file.string() + ".tmp";
    std::ofstream(temporary, std::ios::binary) << text;
    fs::rename(temporary, file);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

using Picture = e2e::WindowPicture;

bool oneColour(const Picture& p) {
    for (size_t i = 3; i + 2 < p.rgb.size(); i += 3)
        if (p.rgb.compare(i, 3, p.rgb, 0, 3) != 0) return false;
    return true;
}

// The window's pixels, read from the X server directly (no grab).
Picture windowPixels(const std::string& windowId) { return e2e::windowPixels(windowId, kWidth, kHeight); }

class Launcher {
public:
    Launcher(const fs::path& dir, bool watch) : dir_(dir) {
        errFile_ = dir / (watch ? "stderr-watch.txt" : "stderr.txt");
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir_.c_str()) != 0) _exit(126);
            ::unsetenv("SDL_VIDEODRIVER");
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            if (!std::freopen(errFile_.c_str(), "w", stderr)) _exit(125);
            const std::string exe = (dir_ / "tg-launcher").string();
            if (watch)
                ::execl(exe.c_str(), exe.c_str(), "--watch", static_cast<char*>(nullptr));
            else
                ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (const auto giveUpAt = Clock::now() + 60s; window_.empty() && Clock::now() < giveUpAt;) {
            window_ = shell("xdotool search --onlyvisible --name '^Tavik$' 2>/dev/null | head -n 1");
            while (!window_.empty() && (window_.back() == '\n' || window_.back() == '\r')) window_.pop_back();
            if (window_.empty()) std::this_thread::sleep_for(50ms);
        }
    }
    ~Launcher() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool hasWindow() const { return !window_.empty(); }
    // The process's inotify handles (SDL may keep one of its own for input
    // devices) and whether a thread of the name runs in it.
    int inotifyHandles() const {
        int n = 0;
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec))
            if (fs::read_symlink(fd.path(), ec) == "anon_inode:inotify") ++n;
        return n;
    }
    bool hasThread(const std::string& name) const {
        std::error_code ec;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec))
            if (readAll(task.path() / "comm") == name + "\n") return true;
        return false;
    }
    bool running() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    std::string errors() const { return readAll(errFile_); }
    Picture picture() const { return windowPixels(window_); }
    // The picture once two in a row a fifth of a second apart are alike.
    // Two equal pictures in a row, of a drawn frame: a window that has not
    // drawn its first frame yet is one colour, and on a loaded machine it
    // stays so for longer than the pause between two pictures.
    Picture settled() const {
        Picture last = picture();
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(200ms);
            Picture now = picture();
            if (now.valid() && now.rgb == last.rgb && !oneColour(now)) return now;
            last = std::move(now);
        }
        return last;
    }
    // How long after `since` the picture first met `wanted` (polled as fast
    // as the server gives pictures); a negative time when it did not within
    // ten seconds.
    std::chrono::milliseconds shownAfter(Clock::time_point since, const std::function<bool(const Picture&)>& wanted,
                                         Picture* seen = nullptr) const {
        while (Clock::now() - since < 10s) {
            const Picture now = picture();
            const auto at = Clock::now();
            if (now.valid() && wanted(now)) {
                if (seen) *seen = now;
                return std::chrono::duration_cast<std::chrono::milliseconds>(at - since);
            }
        }
        return -1ms;
    }
    int quit() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }

private:
    fs::path dir_, errFile_;
    pid_t pid_ = -1;
    std::string window_;
    bool ended_ = false;
};

// Keeps the pointer off the launcher's window for the whole test: in a
// small window of the test's own in the screen's corner (the server keeps
// the pointer at the screen's centre while no window is shown).
class ParkedPointer {
public:
    ParkedPointer() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        const Window root = DefaultRootWindow(display_);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        window_ = XCreateWindow(display_, root, 1260, 1004, 16, 16, 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect, &attributes);
        XMapWindow(display_, window_);
        XSync(display_, False);
        XWarpPointer(display_, None, root, 0, 0, 0, 0, 1268, 1012);
        XSync(display_, False);
    }
    ~ParkedPointer() {
        if (!display_) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    ParkedPointer(const ParkedPointer&) = delete;
    ParkedPointer& operator=(const ParkedPointer&) = delete;

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

bool near(const std::array<int, 3>& p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

TEST(LiveReloadWindow, EditsShowWithinASecondAndMendingBringsBackAFreshStart) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run the tests through ./dev test)";
    if (shell("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
    const char* root = std::getenv("TG_REPO_ROOT");
    ASSERT_NE(root, nullptr);

    const fs::path dir = fs::temp_directory_path() / ("tg_live_reload_e2e_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(root) / "resources", dir / "resources", fs::copy_options::recursive);
    fs::copy_file(TG_LAUNCHER_PATH, dir / "tg-launcher");
    // The mist stands still, so that pictures taken at any time compare.
    const fs::path sky = dir / "resources/launcher/sky.scene";
    save(sky, replaced(readAll(sky), "velocity = -10, 0", "velocity = 0, 0"));
    const fs::path scene = dir / "resources/launcher/menu_hun.scene";
    const fs::path objects = dir / "resources/launcher/launcher.objects";
    const std::string sceneText = readAll(scene);
    const std::string objectsText = readAll(objects);
    // Nothing hovered or focused.
    const ParkedPointer parked;
    Picture fresh;
    int inotifyWithout = 0;
    {
        Launcher start(dir, false);
        ASSERT_TRUE(start.hasWindow()) << start.errors();
        fresh = start.settled();
        ASSERT_TRUE(fresh.valid());
        // Without --watch nothing of it runs.
        inotifyWithout = start.inotifyHandles();
        EXPECT_FALSE(start.hasThread("DataWatch"));
        EXPECT_EQ(start.quit(), 0);
    }

    Launcher live(dir, true);
    ASSERT_TRUE(live.hasWindow()) << live.errors();
    const Picture watching = live.settled();
    EXPECT_EQ(watching.differences(fresh), 0) << "watching shows nothing of its own";
    EXPECT_TRUE(live.hasThread("DataWatch"));
    EXPECT_EQ(live.inotifyHandles(), inotifyWithout + 1);

    // A scene file: the title moves down. The menu below it stays as it was.
    auto start = Clock::now();
    save(scene, replaced(sceneText, "position = 347, 14", "position = 347, 60"));
    Picture moved;
    const auto sceneShown = live.shownAfter(start, [&](const Picture& p) { return p.differences(watching, 0, 180) > 1000; }, &moved);
    std::cout << "scene edit shown after " << sceneShown.count() << " ms" << std::endl;
    EXPECT_GE(sceneShown.count(), 0) << live.errors();
    EXPECT_LE(sceneShown, kShowsWithin);
    moved = live.settled();
    EXPECT_EQ(moved.differences(watching, 200, kHeight), 0);

    // An object file: the first entry's label becomes longer.
    start = Clock::now();
    save(objects, replaced(objectsText, "label = Tavik\n", "label = Tavik Hunor\n"));
    const auto objectShown =
        live.shownAfter(start, [&](const Picture& p) { return p.differences(moved, 195, 250) > 50; });
    std::cout << "object edit shown after " << objectShown.count() << " ms" << std::endl;
    EXPECT_GE(objectShown.count(), 0) << live.errors();
    EXPECT_LE(objectShown, kShowsWithin);
    const Picture relabelled = live.settled();

    // A broken file: the panel over the last good picture, the program on.
    save(scene, replaced(readAll(scene), "objectName = titleHun", "objectName = titleHux"));
    start = Clock::now();
    Picture broken;
    const auto panelShown = live.shownAfter(
        start, [](const Picture& p) { return near(p.at(9, 20), 210, 48, 48, 20) && near(p.at(480, 12), 16, 16, 20, 24); }, &broken);
    std::cout << "problem panel shown after " << panelShown.count() << " ms" << std::endl;
    ASSERT_GE(panelShown.count(), 0) << live.errors();
    EXPECT_LE(panelShown, kShowsWithin);
    EXPECT_TRUE(live.running());
    EXPECT_EQ(live.settled().differences(relabelled, 100, kHeight), 0) << "the last good data stays below the panel";
    EXPECT_NE(live.errors().find("resources/launcher/menu_hun.scene:9:14: error: [title] objectName: "), std::string::npos)
        << live.errors();

    // Mended: exactly the picture of a fresh start on the same data.
    start = Clock::now();
    save(objects, objectsText);
    save(scene, sceneText);
    const auto mendedShown = live.shownAfter(start, [&](const Picture& p) { return p.differences(fresh) == 0; });
    std::cout << "mended data shown after " << mendedShown.count() << " ms" << std::endl;
    EXPECT_GE(mendedShown.count(), 0) << "the mended picture differs from a fresh start's in "
                                       << live.picture().differences(fresh) << " pixels";
    EXPECT_LE(mendedShown, kShowsWithin);
    EXPECT_EQ(live.quit(), 0) << live.errors();
    fs::remove_all(dir);
}

}  // namespace
