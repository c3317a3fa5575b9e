#pragma once
// How sharp a captured picture is, for telling a frame drawn at the
// window's real pixel size from one drawn smaller and stretched up.
//
// The measure is the mean squared Laplacian of the luminance. A smooth
// (bilinear) stretch spreads every edge over more pixels and loses most of
// that energy; a blocky (nearest) stretch gains it from its stair steps. A
// frame drawn at its size scores about what a reference drawn at the same
// size scores.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bgra;  // top-down rows
    const unsigned char* at(int x, int y) const { return &bgra[(static_cast<size_t>(y) * width + x) * 4]; }
};

inline double luminance(const unsigned char* bgra) { return 0.114 * bgra[0] + 0.587 * bgra[1] + 0.299 * bgra[2]; }

inline double laplacianEnergy(const Image& image) {
    if (image.width < 3 || image.height < 3) return 0;
    double sum = 0;
    for (int y = 1; y + 1 < image.height; ++y)
        for (int x = 1; x + 1 < image.width; ++x) {
            const double v = 4 * luminance(image.at(x, y)) - luminance(image.at(x - 1, y)) -
                             luminance(image.at(x + 1, y)) - luminance(image.at(x, y - 1)) -
                             luminance(image.at(x, y + 1));
            sum += v * v;
        }
    return sum / (static_cast<double>(image.width - 2) * (image.height - 2));
}

// The picture stretched to width x height the smooth way a system stretches
// the window of a program that does not scale itself.
inline Image stretchBilinear(const Image& from, int width, int height) {
    Image to;
    if (from.width <= 0 || from.height <= 0 || width <= 0 || height <= 0) return to;
    to.width = width;
    to.height = height;
    to.bgra.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const double sy = std::max(0.0, (y + 0.5) * from.height / height - 0.5);
        const int y0 = std::min(static_cast<int>(sy), from.height - 1), y1 = std::min(y0 + 1, from.height - 1);
        const double fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            const double sx = std::max(0.0, (x + 0.5) * from.width / width - 0.5);
            const int x0 = std::min(static_cast<int>(sx), from.width - 1), x1 = std::min(x0 + 1, from.width - 1);
            const double fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                const double top = from.at(x0, y0)[c] * (1 - fx) + from.at(x1, y0)[c] * fx;
                const double bottom = from.at(x0, y1)[c] * (1 - fx) + from.at(x1, y1)[c] * fx;
                to.bgra[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<unsigned char>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    return to;
}
