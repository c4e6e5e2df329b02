// pngdiffbox A.png B.png: the smallest rectangle holding every pixel in which two pictures of one
// size differ, printed as "LEFT TOP RIGHT BOTTOM" (right and bottom exclusive). Exit 0 when
// some differ, 1 when they are identical, 2 on errors or different sizes.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RgbPicture.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pngdiffbox A.png B.png\n");
        return 2;
    }
    RgbPicture a, b;
    if (!readPng(argv[1], a) || !readPng(argv[2], b)) {
        std::fprintf(stderr, "pngdiffbox: cannot read the pictures\n");
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "pngdiffbox: sizes differ\n");
        return 2;
    }
    int left = a.width, top = a.height, right = 0, bottom = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t at = (size_t(y) * size_t(a.width) + size_t(x)) * 3;
            if (std::memcmp(&a.rgb[at], &b.rgb[at], 3) == 0)
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    if (right == 0)
        return 1;
    std::printf("%d %d %d %d\n", left, top, right, bottom);
    return 0;
}
