/*
 * Goes from the level the view's footprint asks for towards coarser ones until a region fits one
 * block, then assembles it and hands it to the renderer.
 */
#include "RegionSource.h"

#include "MultiresFile.h"

std::optional<RegionPicture> renderFromRegion(PanoramaRender& renderer, MultiresFile& file, const timage& whole)
{
    const MultiresIndex& index = file.index();
    if (renderer.viewWidth() < 2 || renderer.viewHeight() < 1) return std::nullopt;  // no view to measure
    for (int level = levelForFootprint(index, centreFootprint(renderer)); level < index.tiledLevels(); ++level) {
        const LevelRegion region = viewRegion(renderer, index, level);
        if (!timage::fitsOneBlock(region.width, region.height)) continue;
        RegionPicture picture = assembleRegion(file, region, whole);
        // The renderer gets a plain pointer, which stays good because returning the result moves
        // the unique_ptr, not the picture.
        renderer.replacePanorama(picture.picture.get(), picture.window);
        return picture;
    }
    return std::nullopt;
}
