#pragma once
// The picture of a region of a multires level, assembled from the tiles that cover it, as the
// renderer takes it in place of the whole panorama (PanoramaRender::replacePanorama with its
// window).

#include <memory>
#include <string>
#include <vector>

#include "PanoramaRender.h"
#include "ViewRegion.h"
#include "timage.h"

class MultiresFile;

struct RegionPicture {
    std::unique_ptr<timage> picture;
    PictureWindow window;
    // A sentence for each tile that could not be read or decoded (or whose memory could not be
    // had), sorted; its part of the picture shows the coarser whole-panorama picture instead.
    std::vector<std::string> damage;
};

// Reads and decodes the tiles of `region` on the machine's cores and copies their pixels in
// (round the seam where the region crosses it). `whole` is the whole-panorama picture, which
// fills in for a damaged tile. Throws std::bad_alloc when the picture cannot be had.
RegionPicture assembleRegion(MultiresFile& file, const LevelRegion& region, const timage& whole);
