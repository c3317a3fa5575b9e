// Drives tg-launcher.exe from the Windows side for the package test: starts
// it, waits for its window and first frame, captures the window, posts mouse
// clicks and WM_CLOSE, and checks files. Steps come from the command line
// and run in order; each check prints "ok ..." or "FAIL ...", and the run
// ends with "N passed, M failed" (exit code 1 on any failure).
//
//   driver start [EXE] [--OPTION...]
//                                   start EXE (tg-launcher.exe) in the
//                                   current folder with the options; wait
//                                   for its window and its first frame (the
//                                   window's centre no longer black); print
//                                   both times
//   driver shot NAME                save the client area as NAME.bmp
//   driver pixel X Y R G B TOL      client pixel within TOL of R G B
//   driver centre R G B TOL         the same for the client area's centre
//   driver load NAME FILE.bmp       a reference picture (as shot writes it)
//   driver same NAME1 NAME2 PCT     at most PCT % of the pixels differ
//   driver differ NAME1 NAME2 PCT   more than PCT % of the pixels differ
//   driver samefrom NAME1 NAME2 Y PCT  the same for the rows from Y down
//   driver size W H                 the client area is W x H pixels
//   driver sharp NAME REF SMALL     NAME is as sharp as REF (a reference
//                                   drawn at the same size), and SMALL
//                                   stretched smoothly to that size is not
//   driver click X Y                pointer to a client position, left
//                                   button down and up there
//   driver move X Y                 the pointer to a client position, as a
//                                   user moves it (no click)
//   driver key NAME                 a key pressed and let go as input, to
//                                   the window in front: escape, return,
//                                   f11 or alt+return
//   driver sleep MS
//   driver file PATH SECONDS        PATH appears within SECONDS
//   driver contains PATH TEXT       PATH holds TEXT
//   driver save PATH FROM TO        replace the first FROM in PATH by TO as
//                                   an editor saves: the new text under a
//                                   temporary name, which replaces the file
//   driver after-save SECONDS STEP  the check STEP (pixel, same or differ,
//                                   with its arguments) holds within SECONDS
//                                   of the last save; print how long it took
//   driver touch PATH               PATH is created (empty)
//   driver close                    post WM_CLOSE; the program ends with 0
//   driver endsession               send WM_ENDSESSION (the user logs off),
//                                   then end the program at once, as the
//                                   system does once it is answered
//   driver exits SECONDS            the program ends by itself with 0
//
// The driver is DPI aware, so sizes, positions and pictures are in the
// display's real pixels at any display scaling.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Sharpness.h"

namespace {

int passed = 0;
int failed = 0;

void check(bool ok, const std::string& what) {
    (ok ? passed : failed)++;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
}

double seconds() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

PROCESS_INFORMATION program{};
HWND window = nullptr;
std::map<std::string, Image> shots;

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK findWindow(HWND candidate, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(candidate, &owner);
    if (owner == search->processId && IsWindowVisible(candidate)) {
        search->found = candidate;
        return FALSE;
    }
    return TRUE;
}

bool allBlack(const Image& image) {
    for (size_t i = 0; i < image.bgra.size(); i += 4)
        if (image.bgra[i] || image.bgra[i + 1] || image.bgra[i + 2]) return false;
    return true;
}

// The client area as the screen shows it (so that whatever drew it, GDI or
// a 3D device, is captured); from the window's own surface when the screen
// gives nothing.
Image captureFrom(bool screenSource);

Image capture() {
    Image image = captureFrom(true);
    if (allBlack(image)) {
        Image own = captureFrom(false);
        if (!allBlack(own)) return own;
    }
    return image;
}

Image captureFrom(bool screenSource) {
    Image image;
    RECT client{};
    if (!window || !GetClientRect(window, &client)) return image;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    image.width = client.right;
    image.height = client.bottom;
    if (image.width <= 0 || image.height <= 0) return image;
    if (!screenSource) origin = POINT{0, 0};
    HDC screen = GetDC(screenSource ? nullptr : window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, image.width, image.height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    image.bgra.assign(static_cast<unsigned char*>(bits),
                      static_cast<unsigned char*>(bits) + static_cast<size_t>(image.width) * image.height * 4);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(screenSource ? nullptr : window, screen);
    return image;
}

bool saveBmp(const Image& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const unsigned rowBytes = static_cast<unsigned>(image.width) * 4;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER head{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(head);
    file.bfSize = file.bfOffBits + rowBytes * static_cast<unsigned>(image.height);
    head.biSize = sizeof(head);
    head.biWidth = image.width;
    head.biHeight = -image.height;
    head.biPlanes = 1;
    head.biBitCount = 32;
    head.biCompression = BI_RGB;
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&head), sizeof(head));
    out.write(reinterpret_cast<const char*>(image.bgra.data()), static_cast<std::streamsize>(image.bgra.size()));
    return static_cast<bool>(out);
}

// Reads a BMP in the form saveBmp writes (32 bits, top-down rows).
bool loadBmp(const std::string& path, Image& image) {
    const std::string data = [&] {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER head{};
    if (data.size() < sizeof(file) + sizeof(head)) return false;
    std::memcpy(&file, data.data(), sizeof(file));
    std::memcpy(&head, data.data() + sizeof(file), sizeof(head));
    if (file.bfType != 0x4D42 || head.biBitCount != 32 || head.biHeight >= 0 || head.biWidth <= 0) return false;
    image.width = head.biWidth;
    image.height = -head.biHeight;
    const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
    if (file.bfOffBits + bytes > data.size()) return false;
    image.bgra.assign(data.begin() + file.bfOffBits, data.begin() + file.bfOffBits + static_cast<long>(bytes));
    return true;
}

bool centreDrawn(const Image& image) {
    if (image.width == 0) return false;
    const unsigned char* p = image.at(image.width / 2, image.height / 2);
    return p[0] || p[1] || p[2];
}

void start(const std::string& exe, const std::string& options) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    std::string commandLine = exe + options;
    // The pointer stays off the window, so no button shows its hover look.
    SetCursorPos(0, 0);
    const double t0 = seconds();
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &program)) {
        check(false, "start " + exe + " (error " + std::to_string(GetLastError()) + ")");
        return;
    }
    WindowSearch search{program.dwProcessId, nullptr};
    double windowAt = 0;
    while (seconds() - t0 < 180) {
        if (!search.found) {
            EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
            if (search.found) {
                window = search.found;
                windowAt = seconds() - t0;
            }
        }
        if (window && centreDrawn(capture())) break;
        if (WaitForSingleObject(program.hProcess, 10) == WAIT_OBJECT_0) break;
    }
    const double drawnAt = seconds() - t0;
    check(window != nullptr, exe + " opens a window");
    const bool drawn = window && centreDrawn(capture());
    check(drawn, exe + " draws its first frame");
    if (drawn) {
        std::printf("figure: window after %.0f ms, first frame after %.0f ms\n", windowAt * 1000, drawnAt * 1000);
        std::fflush(stdout);
    }
}

void waitForExit(double limit, const std::string& what) {
    if (!program.hProcess) {
        check(false, what + ": no program running");
        return;
    }
    const DWORD result = WaitForSingleObject(program.hProcess, static_cast<DWORD>(limit * 1000));
    DWORD code = 0;
    GetExitCodeProcess(program.hProcess, &code);
    check(result == WAIT_OBJECT_0, what + ": the program ends");
    if (result == WAIT_OBJECT_0) check(code == 0, what + ": exit code " + std::to_string(code));
    else TerminateProcess(program.hProcess, 3);
    CloseHandle(program.hProcess);
    CloseHandle(program.hThread);
    program = PROCESS_INFORMATION{};
    window = nullptr;
}

double differingPercent(const Image& a, const Image& b, int fromRow = 0) {
    if (a.width != b.width || a.height != b.height || a.width == 0 || fromRow >= a.height) return 100.0;
    size_t differing = 0;
    const size_t first = static_cast<size_t>(fromRow < 0 ? 0 : fromRow) * a.width * 4;
    for (size_t i = first; i < a.bgra.size(); i += 4) {
        if (std::abs(a.bgra[i] - b.bgra[i]) > 8 || std::abs(a.bgra[i + 1] - b.bgra[i + 1]) > 8 ||
            std::abs(a.bgra[i + 2] - b.bgra[i + 2]) > 8)
            ++differing;
    }
    return 100.0 * static_cast<double>(differing) / (static_cast<double>(a.bgra.size() - first) / 4);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A frame at most this far from the reference's sharpness counts as drawn
// at its size. Measured on the menu at 150 % (software renderer): a smooth
// stretch of the 100 % frame scores about 0.52 of a frame drawn at 150 %, a
// blocky one 2.2.
constexpr double sharpnessTolerance = 0.15;

void checkSharpness(const std::string& name, const std::string& reference, const std::string& small) {
    const Image& picture = shots[name];
    const Image& sharp = shots[reference];
    const double referenceEnergy = laplacianEnergy(sharp);
    if (picture.width == 0 || sharp.width == 0 || shots[small].width == 0 || referenceEnergy <= 0) {
        check(false, "sharpness of " + name + ": pictures " + name + ", " + reference + " and " + small + " needed");
        return;
    }
    const double ratio = laplacianEnergy(picture) / referenceEnergy;
    const double stretched = laplacianEnergy(stretchBilinear(shots[small], sharp.width, sharp.height)) / referenceEnergy;
    char what[240];
    std::snprintf(what, sizeof what, "%s is as sharp as %s: edge energy %.2f of it (allowed 1 +-%.2f)", name.c_str(),
                  reference.c_str(), ratio, sharpnessTolerance);
    check(std::fabs(ratio - 1) <= sharpnessTolerance, what);
    std::snprintf(what, sizeof what, "the measure tells a stretch: %s stretched smoothly to %dx%d scores %.2f", small.c_str(),
                  sharp.width, sharp.height, stretched);
    check(std::fabs(stretched - 1) > sharpnessTolerance, what);
}

// Sizes and pictures in real pixels: per-monitor awareness where the system
// has it, else the older system-wide form.
void becomeDpiAware() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    void* const address = user32 ? reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")) : nullptr;
    const HANDLE perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
    if (!address || !reinterpret_cast<SetContext>(address)(perMonitorV2)) SetProcessDPIAware();
}

bool known(const std::string& step) {
    for (const char* name : {"start", "shot", "load", "pixel", "centre", "same", "differ", "samefrom", "click", "move", "key",
                             "sleep", "file",
                             "contains", "touch", "close", "endsession", "exits", "size", "sharp", "save", "after-save"})
        if (step == name) return true;
    return false;
}

bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

double lastSaveAt = 0;

bool saveEdited(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = readFile(path);
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text;
        if (!out) return false;
    }
    lastSaveAt = seconds();
    return MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// Whether the window's picture passes one check: "pixel X Y R G B TOL",
// "same NAME PCT" or "differ NAME PCT"; what it found goes to `found`.
bool pictureHolds(const std::vector<std::string>& args, size_t at, std::string& found) {
    const Image image = capture();
    char what[200];
    if (args[at] == "pixel") {
        const int x = std::atoi(args[at + 1].c_str()), y = std::atoi(args[at + 2].c_str());
        const int r = std::atoi(args[at + 3].c_str()), g = std::atoi(args[at + 4].c_str());
        const int b = std::atoi(args[at + 5].c_str()), tolerance = std::atoi(args[at + 6].c_str());
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
            found = "no pixel " + std::to_string(x) + "," + std::to_string(y);
            return false;
        }
        const unsigned char* p = image.at(x, y);
        std::snprintf(what, sizeof what, "pixel %d,%d is %d %d %d (expected %d %d %d +-%d)", x, y, p[2], p[1], p[0], r, g,
                      b, tolerance);
        found = what;
        return std::abs(p[2] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[0] - b) <= tolerance;
    }
    const double percent = differingPercent(image, shots[args[at + 1]]);
    const double limit = std::atof(args[at + 2].c_str());
    std::snprintf(what, sizeof what, "the window and %s differ in %.2f %% of the pixels (%s %.2f %%)", args[at + 1].c_str(),
                  percent, args[at] == "same" ? "at most" : "more than", limit);
    found = what;
    return args[at] == "same" ? percent <= limit : percent > limit;
}

}  // namespace

int main(int argc, char** argv) {
    becomeDpiAware();
    std::vector<std::string> args(argv + 1, argv + argc);
    size_t i = 0;
    auto need = [&](size_t count) {
        if (i + count > args.size()) {
            check(false, "step " + args[i - 1] + " lacks arguments");
            return false;
        }
        return true;
    };
    while (i < args.size()) {
        const std::string step = args[i++];
        if (step == "start") {
            std::string exe = "tg-launcher.exe";
            if (i < args.size() && args[i].find(".exe") != std::string::npos) exe = args[i++];
            std::string options;
            while (i < args.size() && args[i].rfind("--", 0) == 0) options += " " + args[i++];
            start(exe, options);
        } else if (step == "save" && need(3)) {
            const std::string path = args[i], from = args[i + 1], to = args[i + 2];
            i += 3;
            check(saveEdited(path, from, to), path + " saved with \"" + to + "\" for \"" + from + "\"");
        } else if (step == "after-save" && need(2)) {
            const double limit = std::atof(args[i].c_str());
            const std::string kind = args[i + 1];
            const size_t count = kind == "pixel" ? 7 : 3;
            ++i;
            if (!need(count)) break;
            std::string found;
            bool holds = false;
            double took = 0;
            do {
                holds = pictureHolds(args, i, found);
                took = seconds() - lastSaveAt;
                if (!holds) Sleep(20);
            } while (!holds && took < limit);
            i += count;
            char what[320];
            std::snprintf(what, sizeof what, "%.0f ms after the save: %s", took * 1000, found.c_str());
            check(holds, what);
            // What the window showed instead, to look at.
            if (!holds) saveBmp(capture(), "watch-failed-" + std::to_string(failed) + ".bmp");
            if (holds) {
                std::printf("figure: shown %.0f ms after the save\n", took * 1000);
                std::fflush(stdout);
            }
        } else if (step == "shot" && need(1)) {
            const std::string name = args[i++];
            shots[name] = capture();
            check(shots[name].width > 0 && saveBmp(shots[name], name + ".bmp"), "screenshot " + name + ".bmp");
        } else if (step == "load" && need(2)) {
            const std::string name = args[i], path = args[i + 1];
            i += 2;
            check(loadBmp(path, shots[name]), "reference picture " + path + " read as " + name);
        } else if ((step == "pixel" && need(6)) || (step == "centre" && need(4))) {
            const Image image = capture();
            int x = image.width / 2, y = image.height / 2;
            if (step == "pixel") {
                x = std::atoi(args[i].c_str());
                y = std::atoi(args[i + 1].c_str());
                i += 2;
            }
            const int r = std::atoi(args[i].c_str()), g = std::atoi(args[i + 1].c_str());
            const int b = std::atoi(args[i + 2].c_str()), tolerance = std::atoi(args[i + 3].c_str());
            i += 4;
            char what[160];
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
                std::snprintf(what, sizeof what, "pixel %d,%d lies in the %dx%d window", x, y, image.width, image.height);
                check(false, what);
                continue;
            }
            const unsigned char* p = image.at(x, y);
            std::snprintf(what, sizeof what, "pixel %d,%d is %d %d %d (expected %d %d %d +-%d)", x, y, p[2], p[1], p[0],
                          r, g, b, tolerance);
            check(std::abs(p[2] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[0] - b) <= tolerance,
                  what);
        } else if ((step == "same" || step == "differ") && need(3)) {
            const std::string a = args[i], b = args[i + 1];
            const double limit = std::atof(args[i + 2].c_str());
            i += 3;
            const double percent = differingPercent(shots[a], shots[b]);
            char what[200];
            std::snprintf(what, sizeof what, "%s and %s differ in %.1f %% of the pixels (%s %.1f %%)", a.c_str(),
                          b.c_str(), percent, step == "same" ? "at most" : "more than", limit);
            check(step == "same" ? percent <= limit : percent > limit, what);
        } else if (step == "samefrom" && need(4)) {
            const std::string a = args[i], b = args[i + 1];
            const int fromRow = std::atoi(args[i + 2].c_str());
            const double limit = std::atof(args[i + 3].c_str());
            i += 4;
            const double percent = differingPercent(shots[a], shots[b], fromRow);
            char what[200];
            std::snprintf(what, sizeof what, "%s and %s differ in %.2f %% of the pixels from row %d down (at most %.2f %%)",
                          a.c_str(), b.c_str(), percent, fromRow, limit);
            check(percent <= limit, what);
        } else if (step == "touch" && need(1)) {
            const std::string path = args[i++];
            check(static_cast<bool>(std::ofstream(path, std::ios::binary)), path + " created");
        } else if (step == "size" && need(2)) {
            const int w = std::atoi(args[i].c_str()), h = std::atoi(args[i + 1].c_str());
            i += 2;
            RECT client{};
            const bool got = window && GetClientRect(window, &client);
            check(got && client.right == w && client.bottom == h,
                  "client area " + std::to_string(client.right) + "x" + std::to_string(client.bottom) + " (expected " +
                      std::to_string(w) + "x" + std::to_string(h) + ")");
        } else if (step == "sharp" && need(3)) {
            checkSharpness(args[i], args[i + 1], args[i + 2]);
            i += 3;
        } else if (step == "click" && need(2)) {
            const int x = std::atoi(args[i].c_str()), y = std::atoi(args[i + 1].c_str());
            i += 2;
            // The pointer itself goes to the point and the button goes down
            // and up as input, as a user's click does. Messages posted with
            // the pointer elsewhere do not hold: SDL tracks the pointer
            // leaving the window and, while the mouse is captured, takes the
            // button state from the real pointer, so such a click lands
            // outside the window.
            POINT point{x, y};
            bool sent = window && ClientToScreen(window, &point) && SetCursorPos(point.x, point.y);
            Sleep(100);
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            sent = sent && SendInput(1, &input, sizeof input) == 1;
            Sleep(150);
            input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
            sent = sent && SendInput(1, &input, sizeof input) == 1;
            check(sent, "click at " + std::to_string(x) + "," + std::to_string(y) + " (screen " +
                            std::to_string(point.x) + "," + std::to_string(point.y) + ")");
        } else if (step == "move" && need(2)) {
            POINT point{std::atoi(args[i].c_str()), std::atoi(args[i + 1].c_str())};
            i += 2;
            // A relative step after the jump: the program sees the pointer
            // move there as a user's would.
            bool sent = window && ClientToScreen(window, &point) && SetCursorPos(point.x - 1, point.y);
            Sleep(100);
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dx = 1;
            input.mi.dwFlags = MOUSEEVENTF_MOVE;
            sent = sent && SendInput(1, &input, sizeof input) == 1;
            Sleep(100);
            check(sent, "pointer moved to " + std::to_string(point.x) + "," + std::to_string(point.y) + " (screen)");
        } else if (step == "key" && need(1)) {
            const std::string name = args[i++];
            const bool alt = name.rfind("alt+", 0) == 0;
            const std::string key = alt ? name.substr(4) : name;
            const WORD vk = key == "escape" ? VK_ESCAPE : key == "return" ? VK_RETURN : key == "f11" ? VK_F11 : 0;
            std::vector<INPUT> inputs;
            auto press = [&inputs](WORD code, bool up) {
                INPUT input{};
                input.type = INPUT_KEYBOARD;
                input.ki.wVk = code;
                input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(code, 0));
                input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
                inputs.push_back(input);
            };
            if (alt) press(VK_MENU, false);
            press(vk, false);
            press(vk, true);
            if (alt) press(VK_MENU, true);
            if (window) SetForegroundWindow(window);
            bool sent = vk != 0;
            for (INPUT& input : inputs) {
                sent = sent && SendInput(1, &input, sizeof input) == 1;
                Sleep(60);
            }
            check(sent, "key " + name);
        } else if (step == "sleep" && need(1)) {
            Sleep(static_cast<DWORD>(std::atoi(args[i++].c_str())));
        } else if (step == "file" && need(2)) {
            const std::string path = args[i];
            const double limit = std::atof(args[i + 1].c_str());
            i += 2;
            const double t0 = seconds();
            while (!fileExists(path) && seconds() - t0 < limit) Sleep(50);
            check(fileExists(path), path + " appears");
        } else if (step == "contains" && need(2)) {
            const std::string path = args[i], text = args[i + 1];
            i += 2;
            const std::string content = readFile(path);
            // The content on one line, so that the check stays one line of the log.
            std::string shown;
            for (const char c : content) shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
            check(content.find(text) != std::string::npos, path + " holds \"" + text + "\" (it holds \"" + shown + "\")");
        } else if (step == "close") {
            check(window && PostMessageA(window, WM_CLOSE, 0, 0), "WM_CLOSE posted");
            waitForExit(60, "after WM_CLOSE");
        } else if (step == "endsession") {
            DWORD_PTR answer = 0;
            const bool answered =
                window && SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &answer) != 0;
            check(answered, "WM_ENDSESSION answered");
            if (program.hProcess) {
                TerminateProcess(program.hProcess, 0);
                WaitForSingleObject(program.hProcess, 10000);
                CloseHandle(program.hProcess);
                CloseHandle(program.hThread);
                program = PROCESS_INFORMATION{};
                window = nullptr;
            }
        } else if (step == "exits" && need(1)) {
            waitForExit(std::atof(args[i++].c_str()), "after the quit entry");
        } else if (!known(step)) {
            check(false, "unknown step " + step);
        }
    }
    if (program.hProcess) TerminateProcess(program.hProcess, 3);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
