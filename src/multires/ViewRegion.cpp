#include "ViewRegion.h"

#include <algorithm>
#include <cmath>

#include "Angles.h"
#include "PanoramaRender.h"
#include "renderImageParams.h"

namespace {

// Full-resolution pixels beyond the farthest one a view pixel maps to that the kernel may still
// read: the bilinear neighbour, the truncation of the mapped pixel and the grid interpolation's
// rounding.
constexpr double READ_MARGIN = 4.0;

int64_t floorToTile(double pixel, int32_t tileSize)
{
    return int64_t(std::floor(pixel / tileSize)) * tileSize;
}

int64_t ceilToTile(double pixel, int32_t tileSize)
{
    return int64_t(std::ceil(pixel / tileSize)) * tileSize;
}

}  // namespace

int levelForFootprint(const MultiresIndex& index, double footprint)
{
    const double fullWidth = index.levels[0].width;
    int level = 0;
    while (level < index.tiledLevels() && footprint * index.levels[size_t(level) + 1].width / fullWidth >= 1.0)
        ++level;
    return level;
}

double centreFootprint(const PanoramaRender& renderer)
{
    // Across, the centre pixel covers planeScale pixels on the horizon and more above or below it
    // (a row narrows towards the poles); down, planeScale rows of the vertical scale. The lesser
    // of the two is a bound that never picks too coarse a level.
    return renderer.planeScale() * std::min(1.0, renderer.scales().verticalScale);
}

LevelRegion viewRegion(const PanoramaRender& renderer, const MultiresIndex& index, int level)
{
    const LevelSize full = index.levels[0];
    const LevelSize size = index.levels[size_t(level)];
    const PanoramaRender::View view = renderer.currentView();

    // The pixels the view's border maps to, as offsets from the column the view's pan looks at,
    // round the loop of the border through the grid points that the kernel projects beyond the
    // last column and row. A view that sees no pole reads columns and rows only between the
    // border's extremes (neither the pan nor the elevation has another extreme on the sphere);
    // the largest step between neighbours on the border bounds how far between two of them the
    // view may still reach. A view that sees a pole reads every pan and the rows up to that pole.
    const auto gridEnd = [](int32_t last) { return (last + GRID_STEP - 1) / GRID_STEP * GRID_STEP; };
    const int32_t right = gridEnd(renderer.viewWidth() - 1), bottom = gridEnd(renderer.viewHeight() - 1);
    const double panColumn = view.pan * renderer.scales().pixelsPerRadian;
    double minColumn = INFINITY, maxColumn = -INFINITY, minRow = INFINITY, maxRow = -INFINITY;
    double columnStep = 0.0, rowStep = 0.0;
    double lastColumn = NAN, lastRow = NAN;
    const auto visit = [&](int32_t x, int32_t y) {
        int32_t column, row;
        renderer.screenToPano(x, y, view.pan, view.tilt, view.fov, column, row);
        const double offset = renderer.wrapsPan() ? std::remainder(column - panColumn, double(full.width))
                                                  : column - panColumn;
        if (!std::isnan(lastColumn)) {
            columnStep = std::max(columnStep, std::fabs(offset - lastColumn));
            rowStep = std::max(rowStep, std::fabs(row - lastRow));
        }
        lastColumn = offset;
        lastRow = row;
        minColumn = std::min(minColumn, offset);
        maxColumn = std::max(maxColumn, offset);
        minRow = std::min(minRow, double(row));
        maxRow = std::max(maxRow, double(row));
    };
    for (int32_t x = 0; x < right; ++x) visit(x, 0);
    for (int32_t y = 0; y < bottom; ++y) visit(right, y);
    for (int32_t x = right; x > 0; --x) visit(x, bottom);
    for (int32_t y = bottom; y >= 0; --y) visit(0, y);

    const double across = double(size.width) / full.width, down = double(size.height) / full.height;
    const PanoramaRender::Elevations shown = renderer.shownElevations(view.tilt, view.fov);
    const bool zenith = shown.highest <= -HALF_PI, nadir = shown.lowest >= HALF_PI;

    LevelRegion region{level, 0, 0, size.width, size.height};
    const int64_t left = floorToTile((panColumn + minColumn - columnStep - READ_MARGIN) * across, index.tileSize);
    const int64_t end = ceilToTile((panColumn + maxColumn + columnStep + READ_MARGIN) * across, index.tileSize);
    if (!renderer.wrapsPan()) {
        region.left = int32_t(std::max<int64_t>(left, 0));
        region.width = int32_t(std::max<int64_t>(std::min<int64_t>(end, size.width) - region.left, 1));
    } else if (!zenith && !nadir && end - left < size.width) {
        region.left = int32_t(left);
        region.width = int32_t(end - left);
    }
    const int64_t top =
        zenith ? 0 : std::max<int64_t>(floorToTile((minRow - rowStep - READ_MARGIN) * down, index.tileSize), 0);
    const int64_t last = nadir ? size.height
                               : std::min<int64_t>(ceilToTile((maxRow + rowStep + READ_MARGIN) * down, index.tileSize),
                                                   size.height);
    region.top = int32_t(std::min<int64_t>(top, size.height - 1));
    region.height = int32_t(std::max<int64_t>(last - region.top, 1));
    return region;
}
