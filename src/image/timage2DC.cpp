#include "timage2DC.h"

#include <algorithm>
#include <cmath>

#include "timage.h"

namespace {
constexpr int FRACTION_BITS = 12;
constexpr int64_t ONE_FIXED = int64_t(1) << FRACTION_BITS;
constexpr double ONE = double(ONE_FIXED);
// Far beyond any image, small enough that a block's positions cannot overflow 64 bits.
constexpr double FIXED_LIMIT = 0x1p50;

// A source distance in 12-bit fixed point, truncated toward zero.
int64_t toFixed(double sourcePixels)
{
    return int64_t(std::clamp(sourcePixels * ONE, -FIXED_LIMIT, FIXED_LIMIT));
}
}  // namespace

timage2DC::timage2DC() : tileSurface(TILE_SIZE, TILE_SIZE) {}

void timage2DC::drawImage(const uint32_t* pixels, double srcX, double srcY, int32_t srcWidth,
                          int32_t srcHeight, double zoom, const Rect& destRect, Surface& target)
{
    if (!std::isfinite(srcX) || !std::isfinite(srcY) || !std::isfinite(zoom) || !(zoom > 0.0))
        return;
    const Source source{pixels, srcWidth, srcHeight};
    const int64_t step = int64_t(std::min(ONE / zoom, FIXED_LIMIT));
    for (int64_t ty = destRect.top; ty < destRect.bottom; ty += TILE_SIZE) {
        const int h = int(std::min<int64_t>(TILE_SIZE, destRect.bottom - ty));
        const int64_t fy = toFixed(double(ty - destRect.top) / zoom + srcY);
        for (int64_t tx = destRect.left; tx < destRect.right; tx += TILE_SIZE) {
            const int w = int(std::min<int64_t>(TILE_SIZE, destRect.right - tx));
            const int64_t fx = toFixed(double(tx - destRect.left) / zoom + srcX);
            fillTile(source, fx, fy, step, w, h);
            target.copyFrom(tileSurface, 0, 0, w, h, int(tx), int(ty));
        }
    }
}

// The panel copies frames that its render thread may be writing at the same moment; a frame
// shown half-updated is accepted there (never one from freed memory), so these reads are kept
// out of ThreadSanitizer's view.
__attribute__((no_sanitize("thread")))
void timage2DC::fillTile(const Source& source, int64_t fx, int64_t fy, int64_t step, int w, int h)
{
    const int64_t half = step / 2;
    for (int r = 0; r < h; ++r) {
        uint32_t* out = tileSurface.row(r);
        const int64_t row = (fy + r * step + half) >> FRACTION_BITS;
        if (row < 0 || row >= source.height) {
            std::fill(out, out + w, fillColour);
            continue;
        }
        const uint32_t* in = source.pixels + row * source.width;
        if (step == ONE_FIXED) {
            // One source pixel per tile pixel: columns x0, x0 + 1, ... (the copy of every frame).
            const int64_t x0 = (fx + half) >> FRACTION_BITS;
            const int first = int(std::clamp<int64_t>(-x0, 0, w));
            const int end = int(std::clamp<int64_t>(source.width - x0, first, w));
            std::fill(out, out + first, fillColour);
            copyClearingByte3(in + (x0 + first), out + first, size_t(end - first));
            std::fill(out + end, out + w, fillColour);
            continue;
        }
        int64_t column = fx + half;
        for (int c = 0; c < w; ++c, column += step) {
            const int64_t x = column >> FRACTION_BITS;
            out[c] = x >= 0 && x < source.width ? in[x] & 0x00FFFFFFu : fillColour;
        }
    }
}
