// The real tg-launcher started as a player's desktop may start it: from
// another folder, with its data named on the command line, without data,
// closed while it still starts, and switched to the full screen. Every run
// has folders of its own for the program, its data and its language file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// After the standard headers: Xlib defines macros with common names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/e2e/PrivateDisplay.h"
#include "tests/e2e/WindowTestTools.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string readAll(const fs::path& p) { return e2e::fileText(p); }
std::string shell(const std::string& command) { return e2e::shellLine(command); }

// Folders of this test alone below one root, removed however it ends.
class Folders {
public:
    explicit Folders(const std::string& tag) {
        root_ = fs::temp_directory_path() / ("tg_e2e_places_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~Folders() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path make(const std::string& name) const {
        fs::create_directories(root_ / name);
        return root_ / name;
    }
    // The program in `name`, alone.
    fs::path program(const std::string& name) const {
        const fs::path exe = make(name) / "tg-launcher";
        fs::copy_file(TG_LAUNCHER_PATH, exe, fs::copy_options::overwrite_existing);
        return exe;
    }
    // The bundled data in `name`/resources.
    void data(const std::string& name) const {
        fs::copy(fs::path(std::getenv("TG_REPO_ROOT")) / "resources", make(name) / "resources", fs::copy_options::recursive);
    }

private:
    fs::path root_;
};

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// A shown top-level window of that title (its UTF-8 name too, which
// xdotool does not read), as a decimal id; empty when there is none.
std::string shownWindow(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    XSetErrorHandler(ignoreXError);
    std::string found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    const Atom utf8Name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // Top-level windows, and those a window manager's frames hold.
    std::vector<Window> candidates;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            candidates.push_back(children[i]);
            Window* inner = nullptr;
            unsigned int innerCount = 0;
            if (XQueryTree(display, children[i], &root, &parent, &inner, &innerCount)) {
                for (unsigned int j = 0; j < innerCount; ++j) candidates.push_back(inner[j]);
                if (inner) XFree(inner);
            }
        }
        if (children) XFree(children);
    }
    for (Window window : candidates) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        std::string name;
        if (XGetWindowProperty(display, window, utf8Name, 0, 256, False, utf8, &type, &format, &items, &after, &value) == Success &&
            value) {
            name.assign(reinterpret_cast<char*>(value), items);
            XFree(value);
        } else {
            char* plain = nullptr;
            if (XFetchName(display, window, &plain) && plain) name = plain;
            if (plain) XFree(plain);
        }
        if (name == title) {
            found = std::to_string(window);
            break;
        }
    }
    XCloseDisplay(display);
    return found;
}

class Launcher {
public:
    Launcher(const fs::path& exe, const fs::path& workDir, const std::vector<std::string>& args = {},
             const std::vector<std::string>& env = {}) {
        errFile_ = workDir.parent_path() / ("stderr_" + workDir.filename().string() + ".txt");
        pid_ = ::fork();
        if (pid_ == 0) {
            // A group of its own: what it forks (SDL shows its message box
            // from a child) ends with it.
            ::setpgid(0, 0);
            if (::chdir(workDir.c_str()) != 0) _exit(126);
            ::unsetenv("SDL_VIDEODRIVER");
            ::unsetenv("SDL_RENDER_DRIVER");
            ::unsetenv("TG_LOG_TO_FILE");
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
            if (!std::freopen(errFile_.c_str(), "w", stderr)) _exit(125);
            std::vector<char*> argv{const_cast<char*>(exe.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Launcher() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        if (exitCode_ < 0) ::waitpid(pid_, nullptr, 0);
    }
    // The visible window of that title, or empty after `limit`.
    std::string window(const std::string& title, std::chrono::milliseconds limit = 60s) {
        for (auto waited = 0ms; waited < limit; waited += 50ms) {
            const std::string id = shownWindow(title);
            if (!id.empty()) return id;
            if (ended()) return {};
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }
    bool ended() {
        int status = 0;
        if (exitCode_ < 0 && ::waitpid(pid_, &status, WNOHANG) == pid_)
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitCode_ >= 0;
    }
    // The exit code, or -1 when it still runs after `limit`.
    int waitForExit(std::chrono::milliseconds limit) {
        for (auto waited = 0ms; waited < limit && !ended(); waited += 50ms) std::this_thread::sleep_for(50ms);
        return exitCode_;
    }
    std::string errors() const { return readAll(errFile_); }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    fs::path errFile_;
};

// What a window manager sends when the player closes a window.
void askToClose(Display* display, Window window) {
    XEvent message;
    std::memset(&message, 0, sizeof message);
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
}

void closeWindow(const std::string& id) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XSetErrorHandler(ignoreXError);
    askToClose(display, std::strtoul(id.c_str(), nullptr, 10));
    XCloseDisplay(display);
}

// Watches the display and asks the first window titled `title` to close
// the moment it has its title, shown or not.
class CloseOnFirstSight {
public:
    explicit CloseOnFirstSight(const std::string& title) : title_(title) {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        XSetErrorHandler(ignoreXError);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
        watcher_ = std::thread([this] { watch(); });
    }
    ~CloseOnFirstSight() {
        stop_ = true;
        if (watcher_.joinable()) watcher_.join();
        if (display_) XCloseDisplay(display_);
    }
    bool sent() const { return sent_; }
    bool wasHidden() const { return hidden_; }

private:
    bool titled(Window window) {
        char* name = nullptr;
        const bool match = XFetchName(display_, window, &name) && name && title_ == name;
        if (name) XFree(name);
        return match;
    }
    void watch() {
        while (!stop_ && !sent_) {
            while (!sent_ && XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                Window window = 0;
                if (event.type == CreateNotify) {
                    window = event.xcreatewindow.window;
                    XSelectInput(display_, window, PropertyChangeMask);
                    XSync(display_, False);
                } else if (event.type == PropertyNotify) {
                    window = event.xproperty.window;
                }
                if (!window || !titled(window)) continue;
                XWindowAttributes attributes;
                hidden_ = XGetWindowAttributes(display_, window, &attributes) && attributes.map_state != IsViewable;
                askToClose(display_, window);
                sent_ = true;
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    std::string title_;
    Display* display_ = nullptr;
    std::thread watcher_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> sent_{false};
    std::atomic<bool> hidden_{false};
};

// One pixel of the screen, as the X server shows it.
std::array<int, 3> screenPixel(int x, int y) {
    std::array<int, 3> rgb{-1, -1, -1};
    Display* display = XOpenDisplay(nullptr);
    if (!display) return rgb;
    if (XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap)) {
        const unsigned long pixel = XGetPixel(image, 0, 0);
        rgb = {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)};
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return rgb;
}

// One pixel of a window.
std::array<int, 3> windowPixel(const std::string& window, int x, int y) {
    std::array<int, 3> rgb{-1, -1, -1};
    Display* display = XOpenDisplay(nullptr);
    if (!display) return rgb;
    XSetErrorHandler(ignoreXError);
    if (XImage* image = XGetImage(display, std::strtoul(window.c_str(), nullptr, 10), x, y, 1, 1, AllPlanes, ZPixmap)) {
        const unsigned long pixel = XGetPixel(image, 0, 0);
        rgb = {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)};
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return rgb;
}

bool near(const std::array<int, 3>& p, int r, int g, int b) {
    return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
}

// The failure dialog's gold rim, at the top edge of its frame.
bool dialogShown(const std::string& window) { return near(windowPixel(window, 480, 165), 255, 208, 110); }

std::string geometry(const std::string& window) {
    return shell("xdotool getwindowgeometry " + window + " 2>/dev/null | grep Geometry | sed 's/.*: //'");
}

// Each test on an X server of its own; the tools it drives it with must be
// there (the test command installs them).
#define REQUIRE_WINDOW_TOOLS(xserver)                                                                  \
    ASSERT_TRUE((xserver).ok()) << (xserver).error();                                                  \
    ASSERT_FALSE(shell("command -v xdotool").empty()) << "needs xdotool (the test command installs it)"; \
    ASSERT_NE(std::getenv("TG_REPO_ROOT"), nullptr)

const char* keep() { return std::getenv("TG_SCREENSHOT_DIR"); }

TEST(LauncherPlaces, StartedFromAnotherFolderItUsesTheDataBesideItself) {
    const e2e::PrivateDisplay xserver;
    REQUIRE_WINDOW_TOOLS(xserver);
    Folders folders("beside");
    const fs::path exe = folders.program("program");
    folders.data("program");
    std::ofstream(exe.parent_path() / "language.config") << "[Config]\nlanguage = ENG\n";
    const fs::path work = folders.make("elsewhere");
    {
        Launcher launcher(exe, work);
        const std::string window = launcher.window("Tavik");
        ASSERT_FALSE(window.empty()) << launcher.errors();
        closeWindow(window);
        EXPECT_EQ(launcher.waitForExit(20s), 0) << launcher.errors();
    }
    // The language stays where it was read; nothing lands in the folder the
    // program was started from, and no empty logs folder beside it.
    EXPECT_EQ(readAll(exe.parent_path() / "language.config"), "[Config]\nlanguage = ENG\n\n");
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_FALSE(fs::exists(exe.parent_path() / "logs"));
}

TEST(LauncherPlaces, DataNamedOnTheCommandLineIsUsedAndKeepsTheLanguage) {
    const e2e::PrivateDisplay xserver;
    REQUIRE_WINDOW_TOOLS(xserver);
    Folders folders("named");
    const fs::path exe = folders.program("program");
    folders.data("games");
    const fs::path work = folders.make("elsewhere");
    const fs::path games = exe.parent_path().parent_path() / "games";
    for (const std::string& named : {games.string(), (games / "resources").string()}) {
        SCOPED_TRACE(named);
        fs::remove(games / "language.config");
        Launcher launcher(exe, work, {"--data", named});
        const std::string window = launcher.window("Tavik");
        ASSERT_FALSE(window.empty()) << launcher.errors();
        closeWindow(window);
        EXPECT_EQ(launcher.waitForExit(20s), 0) << launcher.errors();
        EXPECT_EQ(readAll(games / "language.config"), "[Config]\nlanguage = HUN\n\n");
        EXPECT_TRUE(fs::is_empty(work));
        EXPECT_FALSE(fs::exists(exe.parent_path() / "language.config"));
    }
}

// No data anywhere: a message box tells what is missing and where it was
// looked for; closed, the program ends with 1 and the language file is as
// it was. (SDL's own message box on X11 needs a UTF-8 locale that Xlib
// knows, or the plain C one, where its letters stop at the first accent.)
TEST(LauncherPlaces, WithoutDataAMessageSaysWhatIsMissing) {
    const e2e::PrivateDisplay xserver;
    REQUIRE_WINDOW_TOOLS(xserver);
    Folders folders("nodata");
    const fs::path exe = folders.program("program");
    std::ofstream(exe.parent_path() / "language.config") << "[Config]\nlanguage = ENG\n";
    const fs::path work = folders.make("elsewhere");
    const bool english = !shell("locale -a 2>/dev/null | grep -ix 'en_US.utf-\\?8'").empty();
    Launcher launcher(exe, work, {}, {english ? "LC_ALL=en_US.UTF-8" : "LC_ALL=C"});
    const std::string box = launcher.window("tg-launcher", 30s);
    ASSERT_FALSE(box.empty()) << launcher.errors();
    EXPECT_TRUE(shownWindow("Tavik").empty()) << "no empty window beside it";
    if (keep()) shell("timeout 20 import -window root -trim " + std::string(keep()) + "/no_data.png 2>/dev/null");
    EXPECT_EQ(launcher.waitForExit(500ms), -1) << "it waits for the player";
    shell("xdotool windowfocus " + box + " 2>/dev/null; xdotool key Return");
    EXPECT_EQ(launcher.waitForExit(20s), 1) << launcher.errors();
    const std::string told = launcher.errors();
    for (const std::string& part : {std::string("No \"resources\" folder was found. Looked for:"), (work / "resources").string(),
                                    (exe.parent_path() / "resources").string(), std::string("Nem található a \"resources\" mappa")})
        EXPECT_NE(told.find(part), std::string::npos) << part << "\n" << told;
    EXPECT_EQ(readAll(exe.parent_path() / "language.config"), "[Config]\nlanguage = ENG\n");
}

// A game that is not there: a click on it opens the dialog that says so,
// in the menu's language; Escape closes it and the launcher runs on. A
// button held down shows its pressed look.
TEST(LauncherPlaces, AMissingGameIsToldInADialogThatEscapeCloses) {
    const e2e::PrivateDisplay xserver;
    REQUIRE_WINDOW_TOOLS(xserver);
    Folders folders("missing");
    const fs::path exe = folders.program("program");
    folders.data("program");
    for (const char* language : {"HUN", "ENG"}) {
        SCOPED_TRACE(language);
        std::ofstream(exe.parent_path() / "language.config") << "[Config]\nlanguage = " << language << "\n";
        Launcher launcher(exe, exe.parent_path());
        const std::string window = launcher.window("Tavik");
        ASSERT_FALSE(window.empty()) << launcher.errors();
        std::this_thread::sleep_for(500ms);
        const std::string at = " --window " + window + " ";
        // The first entry sits at (290, 195), 380 x 54.
        shell("xdotool mousemove" + at + "480 222; sleep 0.2; xdotool mousemove" + at + "481 222; sleep 0.2; xdotool mousedown 1");
        std::this_thread::sleep_for(400ms);
        if (keep() && std::string(language) == "HUN")
            shell("timeout 20 import -window " + window + " " + std::string(keep()) + "/menu_hun_pressed.png 2>/dev/null");
        EXPECT_TRUE(near(windowPixel(window, 300, 222), 26, 30, 64) || near(windowPixel(window, 300, 222), 40, 46, 90))
            << "the pressed face is darker than the hover one";
        shell("xdotool mouseup 1");
        bool shownThen = false;
        for (int i = 0; i < 100 && !shownThen; ++i, std::this_thread::sleep_for(50ms)) shownThen = dialogShown(window);
        EXPECT_TRUE(shownThen);
        shell("xdotool mousemove 1270 1015");
        std::this_thread::sleep_for(300ms);
        if (keep())
            shell("timeout 20 import -window " + window + " " + std::string(keep()) + "/dialog_" +
                  (std::string(language) == "HUN" ? "hun" : "eng") + ".png 2>/dev/null");
        shell("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key Escape");
        bool gone = false;
        for (int i = 0; i < 100 && !gone; ++i, std::this_thread::sleep_for(50ms)) gone = !dialogShown(window);
        EXPECT_TRUE(gone);
        EXPECT_EQ(launcher.waitForExit(500ms), -1) << "Escape closed the dialog, not the launcher";
        shell("xdotool key Escape");
        EXPECT_EQ(launcher.waitForExit(20s), 0) << launcher.errors();
        EXPECT_NE(launcher.errors().find("Nothing to start, file not found: "), std::string::npos) << launcher.errors();
    }
}

// The check of a resources folder itself says which folder was meant.
TEST(LauncherPlaces, TheCheckOfAResourcesFolderSaysItsParentWasMeant) {
    Folders folders("checkparent");
    folders.data("tree");
    const fs::path data = folders.make("tree");
    const std::string told = shell("'" + std::string(TG_LAUNCHER_PATH) + "' --check '" + (data / "resources").string() + "' 2>&1");
    EXPECT_NE(told.find("this is a \"resources\" folder itself: the folder that holds it was probably meant, " + data.string()),
              std::string::npos)
        << told;
}

// A close sent to the window while the program still starts, before it is
// shown, is acted on: the program ends as if closed later, saving. Before,
// the renderer's set-up replaced that first window and the close was lost
// in most starts.
TEST(LauncherPlaces, ACloseWhileItStartsIsKept) {
    const e2e::PrivateDisplay xserver;
    REQUIRE_WINDOW_TOOLS(xserver);
    Folders folders("closing");
    const fs::path exe = folders.program("program");
    folders.data("program");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        fs::remove(exe.parent_path() / "language.config");
        CloseOnFirstSight closer("Tavik");
        Launcher launcher(exe, exe.parent_path());
        EXPECT_EQ(launcher.waitForExit(30s), 0) << launcher.errors();
        EXPECT_TRUE(closer.sent());
        EXPECT_EQ(readAll(exe.parent_path() / "language.config"), "[Config]\nlanguage = HUN\n\n");
    }
}

// With a window manager (evilwm, which does full screens): F11 fills the
// screen with the picture letterboxed between black bars, Alt+Enter brings
// the window back at its size, and the choice is saved for the next start.
TEST(LauncherPlaces, FullScreenByKeyLetterboxedAndKept) {
    const e2e::PrivateDisplay xserver;
    REQUIRE_WINDOW_TOOLS(xserver);
    ASSERT_FALSE(shell("command -v evilwm").empty()) << "needs evilwm (the test command installs it)";
    const std::string screen = shell("xdotool getdisplaygeometry | tr ' ' x");
    Folders folders("fullscreen");
    const fs::path exe = folders.program("program");
    folders.data("program");
    const pid_t manager = ::fork();
    if (manager == 0) {
        std::freopen("/dev/null", "w", stderr);
        ::execlp("evilwm", "evilwm", "-fn", "fixed", "-bw", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(500ms);
    {
        Launcher launcher(exe, exe.parent_path());
        const std::string window = launcher.window("Tavik");
        ASSERT_FALSE(window.empty()) << launcher.errors();
        EXPECT_EQ(geometry(window), "960x540");
        shell("xdotool mousemove 0 0; xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key F11");
        std::string filled;
        for (int i = 0; i < 100 && filled != screen; ++i, std::this_thread::sleep_for(100ms)) filled = geometry(window);
        EXPECT_EQ(filled, screen);
        std::this_thread::sleep_for(1s);  // the frame at the new scale
        const std::array<int, 3> black{0, 0, 0};
        EXPECT_EQ(screenPixel(5, 5), black) << "a bar above the picture";
        EXPECT_NE(screenPixel(640, 512), black) << "the picture in the middle";
        if (keep()) shell("timeout 20 import -window root " + std::string(keep()) + "/fullscreen.png 2>/dev/null");
        shell("xdotool key alt+Return");
        std::string back;
        for (int i = 0; i < 100 && back != "960x540"; ++i, std::this_thread::sleep_for(100ms)) back = geometry(window);
        EXPECT_EQ(back, "960x540");
        // A window made as large as the screen from outside (a window
        // manager's own full screen) is letterboxed the same way; its picture
        // used to stay in the top left corner.
        shell("xdotool windowmove " + window + " 0 0 windowsize " + window + " " + screen.substr(0, screen.find('x')) + " " +
              screen.substr(screen.find('x') + 1));
        std::string large;
        for (int i = 0; i < 100 && large != screen; ++i, std::this_thread::sleep_for(100ms)) large = geometry(window);
        EXPECT_EQ(large, screen);
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(windowPixel(window, 640, 60), black) << "a bar above the picture";
        EXPECT_NE(windowPixel(window, 640, 512), black) << "the picture in the middle";
        EXPECT_EQ(windowPixel(window, 640, 1000), black) << "a bar below it";
        shell("xdotool windowsize " + window + " 960 540");
        for (int i = 0; i < 100 && back != "960x540"; ++i, std::this_thread::sleep_for(100ms)) back = geometry(window);
        shell("xdotool key F11");
        for (int i = 0; i < 100 && filled != screen; ++i, std::this_thread::sleep_for(100ms)) filled = geometry(window);
        closeWindow(window);
        EXPECT_EQ(launcher.waitForExit(20s), 0) << launcher.errors();
    }
    EXPECT_EQ(readAll(exe.parent_path() / "language.config"), "[Config]\nfullscreen = yes\nlanguage = HUN\n\n");
    {
        Launcher again(exe, exe.parent_path());
        const std::string window = again.window("Tavik");
        ASSERT_FALSE(window.empty()) << again.errors();
        std::string filled;
        for (int i = 0; i < 100 && filled != screen; ++i, std::this_thread::sleep_for(100ms)) filled = geometry(window);
        EXPECT_EQ(filled, screen) << "the next start opens in the full screen";
        closeWindow(window);
        EXPECT_EQ(again.waitForExit(20s), 0) << again.errors();
    }
    ::kill(manager, SIGTERM);
    ::waitpid(manager, nullptr, 0);
}

}  // namespace
