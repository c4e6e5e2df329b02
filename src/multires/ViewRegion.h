#pragma once
// Which tiles a view of a multires panorama needs: the level its footprint asks for, and the part
// of that level that the view shows, in whole tiles.

#include <cstdint>

#include "MultiresIndex.h"

class PanoramaRender;

// A block of a level's pixels. `left` may be negative and left + width may pass the level's
// width: the block then continues round the seam, its columns taken modulo the width.
struct LevelRegion {
    int level = 0;
    int32_t left = 0, top = 0;
    int32_t width = 0, height = 0;
    bool operator==(const LevelRegion&) const = default;
};

// The level a view needs, by the kernel's footprint rule: the kernel reads a level while a view
// pixel covers less than two of its pixels (along the footprint's shorter axis) and a coarser one
// beyond. So the coarsest level at which a pixel at the view's centre still covers at least one
// level pixel holds all the detail the view shows there; a finer one adds only what smoothing
// averages away. `centreFootprint` is that pixel's footprint in full-resolution pixels.
// tiledLevels() when the whole-panorama picture is enough.
int levelForFootprint(const MultiresIndex& index, double centreFootprint);

// The footprint, in full-resolution pixels along its shorter axis, of the pixel at the centre of
// the renderer's current view (the renderer measures the view in the full resolution's pixels).
double centreFootprint(const PanoramaRender& renderer);

// The whole tiles of `level` that the renderer's current view reads (its destination attached),
// with a margin for the kernel's grid and its bilinear neighbours. A view that sees a pole, or
// reads a full turn, takes the level's whole width.
LevelRegion viewRegion(const PanoramaRender& renderer, const MultiresIndex& index, int level);
