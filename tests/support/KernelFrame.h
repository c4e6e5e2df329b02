#pragma once
// One frame set up the way the renderer sets it up for the kernel: a panorama of given angular
// extent, a destination image, the coordinate tables and the record for a view.

#include <cmath>
#include <cstdint>
#include <vector>

#include "renderImageParams.h"

// A source image, row after row, exactly width x height words.
struct SourcePicture {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
};

// The angles (degrees) the panorama covers and its kind; the default is the full sphere.
struct PanoramaShape {
    double panMin = 0, panMax = 360, tiltMin = -90, tiltMax = 90;
    bool spherical = true;
};

struct KernelFrame {
    KernelFrame(const SourcePicture& source, const PanoramaShape& shape, int32_t width,
                int32_t height)
        : destination(size_t(width) * height, 0), tables(4, std::vector<coordEntry>(width + 8))
    {
        constexpr double degree = 3.141592653589793 / 180;
        const double ppr = source.width / ((shape.panMax - shape.panMin) * degree);
        const auto vertical = [&](double angle) {
            return shape.spherical ? ppr * angle * degree : ppr * std::tan(angle * degree);
        };
        const double top = vertical(shape.tiltMin), bottom = vertical(shape.tiltMax);
        params.destHeight = height;
        params.destWidth = width;
        params.centerColumn = width / 2;
        params.pixelsPerRadian = ppr;
        params.coordTable0 = tables[0].data();
        params.coordTable1 = tables[1].data();
        params.coordTable2 = tables[2].data();
        params.coordTable3 = tables[3].data();
        params.spherical = shape.spherical;
        params.horizonRow = -top / ((bottom - top) / source.height);
        params.verticalScale = verticalScaleFor(source.height, bottom - top);
        params.srcWidthFixed = source.width * 256;
        params.srcHeightFixed = source.height * 256;
        params.seamCheckWidth = width;
        params.destPixels = destination.data();
        params.srcPixels = source.pixels.data();
        params.srcWidth = source.width;
        params.srcHeight = source.height;
    }

    // Angles in radians; fov spans the destination's width.
    void setView(double pan, double tilt, double fov, bool interpolate)
    {
        params.pan = pan;
        params.tilt = tilt;
        params.planeScale = std::tan(fov * 0.5) * params.pixelsPerRadian / (params.destWidth / 2);
        params.interpolate = interpolate;
    }

    uint32_t pixel(int32_t x, int32_t y) const
    {
        return destination[size_t(y) * params.destWidth + x];
    }

    std::vector<uint32_t> destination;
    std::vector<std::vector<coordEntry>> tables;
    _renderImageParams params{};
};
