// pngcompare A.png B.png [X Y]: compares B with the same-sized region of A whose top-left corner
// is (X, Y) (default 0, 0). Prints the number of differing pixels and the largest channel
// difference; exit 0 when identical, 1 when they differ, 2 on errors.

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "RgbPicture.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: pngcompare A.png B.png [X Y]\n");
        return 2;
    }
    RgbPicture a, b;
    if (!readPng(argv[1], a) || !readPng(argv[2], b)) {
        std::fprintf(stderr, "pngcompare: cannot read the pictures\n");
        return 2;
    }
    const int ox = argc == 5 ? std::atoi(argv[3]) : 0;
    const int oy = argc == 5 ? std::atoi(argv[4]) : 0;
    if (ox < 0 || oy < 0 || ox + b.width > a.width || oy + b.height > a.height) {
        std::printf("sizes differ: %dx%d at %d,%d in %dx%d\n", b.width, b.height, ox, oy, a.width,
                    a.height);
        return 1;
    }
    long differing = 0;
    int largest = 0;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const uint8_t* pa = &a.rgb[(size_t(y + oy) * a.width + x + ox) * 3];
            const uint8_t* pb = &b.rgb[(size_t(y) * b.width + x) * 3];
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(pa[c] - pb[c]));
            differing += d != 0;
            largest = std::max(largest, d);
        }
    }
    std::printf("%ld differing pixels, largest difference %d\n", differing, largest);
    return differing ? 1 : 0;
}
