#pragma once
// What the window tests share: running a shell command (xdotool, import)
// for its output, reading a file whole, and a window's pixels read straight
// from the X server. A screenshot program (import) grabs the server and may
// wait, holding it, for the window to change visibility, which stalls the
// launcher's drawing meanwhile; a plain image request does neither.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {

// The command's standard output.
inline std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
    return out;
}

// The same without the line ends at its end (a window id, a geometry).
inline std::string shellLine(const std::string& command) {
    std::string out = shell(command);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

inline std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A window's picture as RGB bytes, row by row.
struct WindowPicture {
    int width = 0, height = 0;
    std::string rgb;

    bool valid() const { return width > 0 && rgb.size() == static_cast<size_t>(width) * height * 3; }
    std::array<int, 3> at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]), static_cast<unsigned char>(rgb[i + 2])};
    }
    // Pixels that differ from `other` in rows y0 <= y < y1 (y1 < 0: to the end).
    int differences(const WindowPicture& other, int y0 = 0, int y1 = -1) const {
        if (y1 < 0) y1 = height;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) != other.at(x, y)) ++n;
        return n;
    }
    // Near-white pixels in the rectangle.
    int brightIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto p = at(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++n;
            }
        return n;
    }
};

// The top-left `width` x `height` pixels of the window (an id as xdotool
// prints it), read from the X server of DISPLAY; invalid when the window is
// gone or smaller.
inline WindowPicture windowPixels(const std::string& windowId, int width, int height) {
    WindowPicture shot;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return shot;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window window = std::strtoul(windowId.c_str(), nullptr, 10);
    if (XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap)) {
        const auto channel = [](unsigned long pixel, unsigned long mask) {
            if (!mask) return 0;
            while (!(mask & 1)) {
                mask >>= 1;
                pixel >>= 1;
            }
            return static_cast<int>((pixel & mask) * 255 / mask);
        };
        shot.width = width;
        shot.height = height;
        shot.rgb.resize(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const size_t i = (static_cast<size_t>(y) * width + x) * 3;
                shot.rgb[i] = static_cast<char>(channel(pixel, image->red_mask));
                shot.rgb[i + 1] = static_cast<char>(channel(pixel, image->green_mask));
                shot.rgb[i + 2] = static_cast<char>(channel(pixel, image->blue_mask));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return shot;
}

}  // namespace e2e
