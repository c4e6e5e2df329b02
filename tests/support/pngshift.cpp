// pngshift A.png B.png: how far the picture has moved sideways from A to B. Takes the middle half
// of B's columns and finds the horizontal offset D (within a quarter of the width either way)
// at which A's columns match them best, so that B(x) is about A(x - D): D < 0 when the picture
// moved left (the view turned right). Prints "shift D residual R", R the mean absolute channel
// difference at that offset (0 for a pure shift; a perspective view turned about its vertical
// axis is not quite one). Exit 0, or 2 on errors (unreadable pictures, sizes that differ).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "RgbPicture.h"

namespace {

// Mean absolute channel difference between B's columns [left, right) and A's columns moved by
// shift.
double residual(const RgbPicture& a, const RgbPicture& b, int left, int right, int shift)
{
    uint64_t sum = 0;
    for (int y = 0; y < b.height; ++y) {
        const uint8_t* rowA = &a.rgb[size_t(y) * size_t(a.width) * 3];
        const uint8_t* rowB = &b.rgb[size_t(y) * size_t(b.width) * 3];
        for (int x = left * 3; x < right * 3; ++x)
            sum += uint64_t(std::abs(rowB[x] - rowA[x - shift * 3]));
    }
    return double(sum) / (double(right - left) * b.height * 3);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pngshift A.png B.png\n");
        return 2;
    }
    RgbPicture a, b;
    if (!readPng(argv[1], a) || !readPng(argv[2], b)) {
        std::fprintf(stderr, "pngshift: cannot read the pictures\n");
        return 2;
    }
    if (a.width != b.width || a.height != b.height || a.width < 4) {
        std::fprintf(stderr, "pngshift: sizes differ or are too small: %dx%d, %dx%d\n", a.width,
                     a.height, b.width, b.height);
        return 2;
    }
    const int quarter = a.width / 4;
    int best = 0;
    double bestResidual = std::numeric_limits<double>::infinity();
    for (int shift = -quarter; shift <= quarter; ++shift) {
        const double r = residual(a, b, quarter, a.width - quarter, shift);
        // Ties go to the smaller movement: a uniform picture has not moved.
        if (r < bestResidual || (r == bestResidual && std::abs(shift) < std::abs(best))) {
            bestResidual = r;
            best = shift;
        }
    }
    std::printf("shift %d residual %.2f\n", best, bestResidual);
    return 0;
}
