// The launcher on its bundled data in a real window, driven with real mouse
// and keyboard input through the X server (xdotool) and checked on
// screenshots.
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
#include <iostream>
#include <string>
#include <thread>
#include <vector>

// After the standard headers: Xlib defines macros with common names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/e2e/LauncherFolder.h"
#include "tests/e2e/PrivateDisplay.h"
#include "tests/e2e/WindowTestTools.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 960, kHeight = 540;
// How long the menu may take to show what a step asked for (start-up, a
// click, a key; sanitizer builds beside other tests are slow). A step that
// does not get there fails the test at once, saying what it waited for.
constexpr auto kSettle = 10s;

using e2e::shell;
using Screenshot = e2e::WindowPicture;
std::string readAll(const fs::path& p) { return e2e::fileText(p); }

bool near(const std::array<int, 3>& p, int r, int g, int b) {
    return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
}

// The language the screenshot shows, from the switch button in the corner
// (the Hungarian menu offers English with its flag, the English menu offers
// Hungarian with the red-white-green one) and the width of the quit label
// ("Kilépés" is wider than "Quit").
std::string languageShown(const Screenshot& s) {
    const auto flagLeft = s.at(817, 514), flagRight = s.at(840, 514);
    const int quitLabelLeft = s.brightIn(430, 455, 456, 485);
    if (near(flagLeft, 255, 255, 255) && near(flagRight, 200, 16, 46) && quitLabelLeft > 0) return "HUN";
    if (near(flagLeft, 71, 112, 80) && near(flagRight, 71, 112, 80) && quitLabelLeft == 0) return "ENG";
    return "unknown";
}

// Layout of the bundled menu (logical pixels = window pixels): the five
// entries' top edges, and where the focused look (a gold frame) shows.
constexpr int kEntryTop[5] = {201, 263, 325, 387, 449};
constexpr int kEntryFrameX = 480, kSwitchFrameX = 870, kSwitchFrameY = 494;

// Which button shows the focused look: 0-4 the entries, 5 the language
// switch, -1 none, -2 more than one.
int focusShown(const Screenshot& s) {
    int found = -1;
    auto check = [&](int index, int x, int y) {
        if (!near(s.at(x, y), 255, 208, 110)) return;
        found = found == -1 ? index : -2;
    };
    for (int i = 0; i < 5; ++i) check(i, kEntryFrameX, kEntryTop[i] + 1);
    check(5, kSwitchFrameX, kSwitchFrameY);
    return found;
}

// The window's pixels; invalid when the window is gone or not kWidth x
// kHeight.
Screenshot windowPixels(const std::string& windowId) { return e2e::windowPixels(windowId, kWidth, kHeight); }

class LauncherWindow {
public:
    explicit LauncherWindow(const fs::path& dir) : dir_(dir) {
        errFile_ = dir / "stderr.txt";
        start();
        if (window_.empty()) {
            // Once, on a heavily loaded machine, a start showed no window in
            // a minute. Where the program was then is printed, and it is
            // started once more; a second miss fails the test.
            std::cerr << "the launcher showed no window in 60 s; starting it once more. Its state:" << startState()
                      << "\nits error output:\n"
                      << errors() << std::endl;
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            start();
        }
        std::this_thread::sleep_for(700ms);  // a few frames
    }
    ~LauncherWindow() {
        if (pid_ > 0 && exitCode_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool hasWindow() const { return !window_.empty(); }
    std::string errors() const { return readAll(errFile_); }
    // What the program and the X server show when no window was found:
    // whether the process still runs and where it waits, and every window
    // of that name, visible or not.
    std::string startState() const {
        std::string state = "\nprocess " + std::to_string(pid_) + ": ";
        const std::string proc = "/proc/" + std::to_string(pid_);
        if (::kill(pid_, 0) != 0) {
            state += "gone";
        } else {
            const std::string status = shell("grep -E '^(State|Threads):' " + proc + "/status 2>/dev/null | tr '\\n' ' '");
            state += status + "waiting in " + readAll(proc + "/wchan");
            state += "\nthreads waiting in: " + shell("for t in " + proc + "/task/*; do cat $t/wchan 2>/dev/null; printf ' '; done; echo");
        }
        // Its threads' stacks, where a debugger is at hand.
        if (::kill(pid_, 0) == 0 && !shell("command -v gdb").empty())
            state += "\n" + shell("timeout 30 gdb -p " + std::to_string(pid_) +
                                  " -batch -ex 'thread apply all bt 12' 2>/dev/null | grep -E '^(Thread|#)'");
        state += "\nwindows named Tavik: " + shell("xdotool search --name '^Tavik$' 2>&1 | tr '\\n' ' '; echo");
        state += shell("for w in $(xdotool search --name '^Tavik$' 2>/dev/null); do xwininfo -id $w 2>&1 | grep -E 'Map State|geometry'; done");
        return state;
    }

    void click(int x, int y) {
        refreshWindow();
        shell("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y));
        std::this_thread::sleep_for(150ms);
        shell("xdotool mousemove --window " + window_ + " " + std::to_string(x + 1) + " " + std::to_string(y));
        std::this_thread::sleep_for(150ms);
        shell("xdotool click 1");
        std::this_thread::sleep_for(400ms);
    }
    // Presses keys (xdotool names, e.g. "Down" or "shift+Tab") with the
    // keyboard focus on the window.
    void keys(const std::string& names) {
        refreshWindow();
        shell("xdotool windowfocus --sync " + window_ + " 2>/dev/null; xdotool key --delay 120 " + names);
        std::this_thread::sleep_for(200ms);
    }
    void movePointerAway() { shell("xdotool mousemove 1270 1015"); }
    // The focus shown once the menu has settled; -3 when no screenshot
    // could be taken within kSettle.
    int settledFocus(int expected, const std::string& keepAs = "") const {
        int shown = -3;
        for (const auto giveUpAt = std::chrono::steady_clock::now() + kSettle; std::chrono::steady_clock::now() < giveUpAt;
             std::this_thread::sleep_for(100ms)) {
            const Screenshot shot = screenshot();
            shown = shot.valid() ? focusShown(shot) : -3;
            if (shown == expected) break;
        }
        if (!keepAs.empty()) screenshot(keepAs);
        return shown;
    }
    // The launcher's visible window. A slow start (sanitizer builds) can
    // show a window that is then replaced, so a lost window is looked up
    // again.
    void findWindow() const {
        window_ = shell("xdotool search --onlyvisible --name '^Tavik$' 2>/dev/null | head -n 1");
        while (!window_.empty() && (window_.back() == '\n' || window_.back() == '\r')) window_.pop_back();
    }
    // Input goes to the window visible now; the last one found is kept
    // while none is.
    void refreshWindow() const {
        const std::string known = window_;
        findWindow();
        if (window_.empty()) window_ = known;
    }
    Screenshot screenshot(const std::string& keepAs = "") const {
        Screenshot shot = windowPixels(window_);
        if (!shot.valid()) {
            findWindow();
            shot = windowPixels(window_);
        }
        if (!keepAs.empty()) shell("timeout 20 import -window " + window_ + " " + keepAs + " 2>/dev/null");
        return shot;
    }
    // The language shown once the menu has settled; "unknown" when it did
    // not show within kSettle.
    std::string settledLanguage(const std::string& expected, const std::string& keepAs = "") const {
        std::string shown = "unknown";
        for (const auto giveUpAt = std::chrono::steady_clock::now() + kSettle; std::chrono::steady_clock::now() < giveUpAt;
             std::this_thread::sleep_for(100ms)) {
            const Screenshot shot = screenshot();
            shown = shot.valid() ? languageShown(shot) : "unknown";
            if (shown == expected) break;
        }
        if (!keepAs.empty()) screenshot(keepAs);
        return shown;
    }
    // Waits for the program to end by itself; -1 when it did not.
    int waitForExit(std::chrono::milliseconds limit) {
        int status = 0;
        for (auto waited = 0ms; waited < limit; waited += 50ms) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return exitCode_;
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }

private:
    void start() {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir_.c_str()) != 0) _exit(126);
            ::unsetenv("SDL_VIDEODRIVER");
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            if (!std::freopen(errFile_.c_str(), "w", stderr)) _exit(125);
            const std::string exe = (dir_ / "tg-launcher").string();
            ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // A sanitizer build beside other test programs can take many
        // seconds to show its window.
        const auto giveUpAt = std::chrono::steady_clock::now() + 60s;
        while (window_.empty() && std::chrono::steady_clock::now() < giveUpAt) {
            findWindow();
            if (window_.empty()) std::this_thread::sleep_for(50ms);
        }
    }

    fs::path dir_, errFile_;
    pid_t pid_ = -1;
    mutable std::string window_;  // looked up again when lost
    int exitCode_ = -1;
};

// Layout of the bundled menu (logical pixels = window pixels).
constexpr int kFirstGameX = 480, kFirstGameY = 222;
constexpr int kQuitX = 480, kQuitY = 470;
constexpr int kSwitchX = 870, kSwitchY = 508;

// What a window test needs before it starts: its own X server and the
// tools that drive it. Missing tools fail the test (the test command
// installs them).
#define REQUIRE_WINDOW_TOOLS(xserver)                                                                  \
    ASSERT_TRUE((xserver).ok()) << (xserver).error();                                                  \
    ASSERT_FALSE(shell("command -v xdotool").empty()) << "needs xdotool (the test command installs it)"; \
    ASSERT_FALSE(shell("command -v import").empty()) << "needs ImageMagick (the test command installs it)"; \
    ASSERT_NE(std::getenv("TG_REPO_ROOT"), nullptr)

TEST(LauncherMenuWindow, LanguagesGamesAndQuitWithRealInput) {
    const e2e::PrivateDisplay xserver;
    REQUIRE_WINDOW_TOOLS(xserver);
    // The program beside a copy of its data, as it ships, and a stand-in
    // for the first English game that notes how it was started.
    const e2e::LauncherFolder folder("menu", fs::path(std::getenv("TG_REPO_ROOT")) / "resources");
    const fs::path& dir = folder.dir();
    folder.addGame("EngTavikGame/TavikGame.EXE");
    const char* keep = std::getenv("TG_SCREENSHOT_DIR");  // where docs screenshots are made

    {
        LauncherWindow launcher(dir);
        ASSERT_TRUE(launcher.hasWindow()) << launcher.errors() << launcher.startState();
        ASSERT_EQ(launcher.settledLanguage("HUN", keep ? std::string(keep) + "/menu_hun.png" : ""), "HUN")
            << "waited for the Hungarian menu, which shows without a language file";

        launcher.click(kSwitchX, kSwitchY);
        ASSERT_EQ(launcher.settledLanguage("ENG", keep ? std::string(keep) + "/menu_eng.png" : ""), "ENG")
            << "waited for the English menu after a click on the switch";

        launcher.click(kFirstGameX, kFirstGameY);
        for (const auto giveUpAt = std::chrono::steady_clock::now() + kSettle;
             !fs::exists(dir / "started.txt") && std::chrono::steady_clock::now() < giveUpAt;)
            std::this_thread::sleep_for(50ms);
        ASSERT_EQ(readAll(dir / "started.txt"), "EngTavikGame/TavikGame.EXE\n") << "waited for the first English game to start";

        launcher.click(kQuitX, kQuitY);
        ASSERT_EQ(launcher.waitForExit(kSettle), 0) << "waited for the quit entry to end the program\n" << launcher.errors();
    }
    EXPECT_EQ(readAll(dir / "language.config"), "[Config]\nlanguage = ENG\n\n");

    {
        LauncherWindow again(dir);
        ASSERT_TRUE(again.hasWindow()) << again.errors() << again.startState();
        ASSERT_EQ(again.settledLanguage("ENG"), "ENG") << "waited for the saved language's menu at the next start";
        again.click(kQuitX, kQuitY);
        ASSERT_EQ(again.waitForExit(kSettle), 0) << "waited for the quit entry to end the program\n" << again.errors();
    }
}

// The whole menu without the mouse: arrows, Tab and Shift+Tab move the
// focus (the language switch included), Return, keypad Enter and Space
// choose, Escape quits as the quit entry does and saves the language.
TEST(LauncherMenuWindow, KeyboardOnly) {
    const e2e::PrivateDisplay xserver;
    REQUIRE_WINDOW_TOOLS(xserver);
    const e2e::LauncherFolder folder("keys", fs::path(std::getenv("TG_REPO_ROOT")) / "resources");
    const fs::path& dir = folder.dir();
    // Stand-ins for every game of both menus, each noting how it was started.
    for (const char* program : {"TavikGame/TavikGame.EXE", "TavikMolvarPelodin/Pelodin.EXE", "TavikMolvar/TavikMolvar.EXE",
                                "EngTavikGame/TavikGame.EXE", "EngTavikMolvarPelodin/Pelodin.EXE", "EngTavikMolvar/TavikMolvar.EXE"})
        folder.addGame(program);
    auto waitForStart = [&](const std::string& expected) {
        for (const auto giveUpAt = std::chrono::steady_clock::now() + kSettle;
             readAll(dir / "started.txt") != expected && std::chrono::steady_clock::now() < giveUpAt;)
            std::this_thread::sleep_for(50ms);
        return readAll(dir / "started.txt");
    };

    {
        LauncherWindow launcher(dir);
        ASSERT_TRUE(launcher.hasWindow()) << launcher.errors() << launcher.startState();
        launcher.movePointerAway();
        ASSERT_EQ(launcher.settledLanguage("HUN"), "HUN") << "waited for the Hungarian menu";
        ASSERT_EQ(launcher.settledFocus(-1), -1) << "nothing is focused before the first key";

        launcher.keys("Down");
        ASSERT_EQ(launcher.settledFocus(0), 0) << "waited for the first Down to focus the first entry";
        launcher.keys("Down");
        ASSERT_EQ(launcher.settledFocus(1), 1) << "waited for Down to focus the second entry";
        launcher.keys("Return");
        ASSERT_EQ(waitForStart("TavikMolvarPelodin/Pelodin.EXE\n"), "TavikMolvarPelodin/Pelodin.EXE\n")
            << "waited for Return to start the second game";

        // Tab walks on to the language switch and around; Shift+Tab back.
        launcher.keys("Tab Tab Tab Tab");
        ASSERT_EQ(launcher.settledFocus(5), 5) << "waited for Tab to reach the language switch";
        launcher.keys("Tab");
        ASSERT_EQ(launcher.settledFocus(0), 0) << "waited for Tab to go round to the first entry";
        launcher.keys("shift+Tab");
        ASSERT_EQ(launcher.settledFocus(5), 5) << "waited for Shift+Tab to go back to the switch";

        // Keypad Enter on the switch: the English menu, the switch still
        // focused there.
        launcher.keys("KP_Enter");
        ASSERT_EQ(launcher.settledLanguage("ENG"), "ENG") << "waited for keypad Enter on the switch to show English";
        const char* keep = std::getenv("TG_SCREENSHOT_DIR");
        ASSERT_EQ(launcher.settledFocus(5, keep ? std::string(keep) + "/menu_eng_keys.png" : ""), 5)
            << "waited for the switch to stay focused in the English menu";

        // Left from the switch reaches the quit entry, Up twice the third
        // game, which Space starts.
        launcher.keys("Left");
        ASSERT_EQ(launcher.settledFocus(4), 4) << "waited for Left to focus the quit entry";
        launcher.keys("Up Up");
        ASSERT_EQ(launcher.settledFocus(2), 2) << "waited for Up twice to focus the third entry";
        launcher.keys("space");
        ASSERT_EQ(waitForStart("TavikMolvarPelodin/Pelodin.EXE\nEngTavikMolvar/TavikMolvar.EXE\n"),
                  "TavikMolvarPelodin/Pelodin.EXE\nEngTavikMolvar/TavikMolvar.EXE\n")
            << "waited for Space to start the third English game";

        launcher.keys("Escape");
        ASSERT_EQ(launcher.waitForExit(kSettle), 0) << "waited for Escape to end the program\n" << launcher.errors();
    }
    EXPECT_EQ(readAll(dir / "language.config"), "[Config]\nlanguage = ENG\n\n") << "Escape saves the language as quitting does";
}

}  // namespace
