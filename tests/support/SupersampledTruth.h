#pragma once
// What a destination pixel should show when it covers many source pixels: the mean of n x n
// exact projections spread evenly over the pixel, each sampled bilinearly, channel by channel,
// rounded to the nearest level. Zoomed-out frames are measured against it: how close they come
// (PSNR) and how much they flicker while the view pans, against how much it does.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ExactProjection.h"

namespace truth {

// The record's view (interpolate set) with n x n samples a pixel, into a width x height image.
inline std::vector<uint32_t> render(const _renderImageParams& p, int32_t n)
{
    std::vector<uint32_t> frame(size_t(p.destWidth) * p.destHeight);
    for (int32_t y = 0; y < p.destHeight; ++y)
        for (int32_t x = 0; x < p.destWidth; ++x) {
            uint32_t sums[3] = {};
            for (int32_t i = 0; i < n; ++i)
                for (int32_t j = 0; j < n; ++j) {
                    const double dx = (j + 0.5) / n - 0.5, dy = (i + 0.5) / n - 0.5;
                    const uint32_t pixel = exact::sample(p, exact::project(p, x + dx, y + dy));
                    for (int c = 0; c < 3; ++c) sums[c] += pixel >> (8 * c) & 255;
                }
            uint32_t mean = 0;
            for (int c = 0; c < 3; ++c) mean |= (sums[c] + n * n / 2) / (n * n) << (8 * c);
            frame[size_t(y) * p.destWidth + x] = mean;
        }
    return frame;
}

// The mean absolute difference of two frames' channels, in levels.
inline double meanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int32_t(a[i] >> (8 * c) & 255) - int32_t(b[i] >> (8 * c) & 255));
    return sum / (3.0 * a.size());
}

// The peak signal-to-noise ratio of a frame against the truth, in decibels.
inline double psnr(const std::vector<uint32_t>& frame, const std::vector<uint32_t>& truth)
{
    double squares = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const double d = double(frame[i] >> (8 * c) & 255) - double(truth[i] >> (8 * c) & 255);
            squares += d * d;
        }
    return 10 * std::log10(255.0 * 255.0 / (squares / (3.0 * frame.size())));
}

}  // namespace truth
