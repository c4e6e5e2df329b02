#pragma once
// The region source: gives the renderer, for its current view, the picture of the part of the
// sphere that the view shows at the level its footprint asks for, assembled from a multires
// file's tiles, so that the frame shows the detail of that level.

#include <optional>

#include "RegionPicture.h"

// Picks the level (levelForFootprint) and the region (viewRegion) of the renderer's current
// view (its destination attached and the view set), assembles it and makes the renderer render
// from it (replacePanorama with its window); the view and its limits stay the whole panorama's.
// The caller keeps the picture while the renderer renders from it, and attaches a pyramid of
// it for smooth sampling. A region too large for one block is taken from the next coarser
// level. None, the renderer unchanged, when the whole-panorama picture is fine enough.
// Throws std::bad_alloc when the picture cannot be had.
std::optional<RegionPicture> renderFromRegion(PanoramaRender& renderer, MultiresFile& file, const timage& whole);
