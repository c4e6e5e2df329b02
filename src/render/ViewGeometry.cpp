// The view geometry of PanoramaRender: setView normalises and clamps a requested view and keeps
// it inside the part of the sphere the panorama covers (limitView), which it measures by mapping
// view pixels to panorama pixels (screenToPano).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Angles.h"
#include "PanoramaRender.h"
#include "Truncation.h"

double PanoramaRender::planeScaleFor(double fieldOfView) const
{
    const int32_t halfWidth = destWidth / 2;
    if (halfWidth == 0)
        return 0.0;
    return std::tan(fieldOfView * 0.5) * pixelsPerRadian / halfWidth;
}

void PanoramaRender::setView(double newPan, double newTilt, double newFov)
{
    if (!std::isfinite(newPan) || !std::isfinite(newTilt) || !std::isfinite(newFov))
        return;

    newPan = normalisePan(newPan);

    if (!(newTilt >= -HALF_PI))
        newTilt = -HALF_PI;
    else if (!(newTilt < HALF_PI))
        newTilt = HALF_PI;

    if (!(newFov >= fovLimits.min))
        newFov = fovLimits.min;
    else if (newFov > fovLimits.max)
        newFov = fovLimits.max;

    // The limits measure the view in its pixels; a view too small to measure gets them when a
    // real destination is attached.
    if (hasUsableView())
        limitView(newPan, newTilt, newFov);

    current = {newPan, newTilt, newFov};
    currentPlaneScale = planeScaleFor(newFov);
}

void PanoramaRender::screenToPano(int32_t x, int32_t y, double viewPan, double viewTilt,
                                  double viewFov, int32_t& column, int32_t& row) const
{
    // The names of the projection's formulas: P the panorama's pixels per radian (the image
    // plane's distance), W x H the view and (cx, cy) its centre, k image-plane units per view
    // pixel; X the pan as a panorama column, t the tilt, v the pixel's height on the image plane
    // and a its angle above the view's axis; q the scale across at that height, D and Y the
    // point's distance and height on the panorama's cylinder, u its offset across; U and V the
    // panorama column and row found.
    const double P = pixelsPerRadian;
    const int32_t W = destWidth;
    const int32_t H = destHeight;

    const double cx = W * 0.5;
    const double cy = H * 0.5;
    double k = std::tan(viewFov * 0.5) * P / cx;

    double X = viewPan * P;
    double v = (y - cy) * k;
    double t = viewTilt;
    double a = std::atan(v / P);

    // Past the zenith or nadir the ray is traced through the mirrored view on the far side.
    if (std::fabs(a + t) > HALF_PI) {
        double farPan = viewPan + PI;
        if (farPan >= TWO_PI)
            farPan -= TWO_PI;
        X = P * farPan;
        v = (H - y - 1 - cy) * k;
        a = std::atan(v / P);
        k = -k;
        t = PI - viewTilt;
    }

    const double q = k * std::cos(a) / std::cos(a + t);
    const double D = P - v * std::tan(t);
    const double Y = D == 0 ? 0.0 : (P * P * std::tan(t) + P * v) / D;

    const double u = (x - cx) * q;
    double U = X + P * std::atan(u / P);
    const double radius = std::sqrt(u * u + P * P);
    double V = (spherical ? P * std::atan(Y / radius) : Y * P / radius) * verticalScale;

    if (wrapPan) {
        if (U < 0)
            U += panoWidth;
        else if (U >= panoWidth)
            U -= panoWidth;
    }
    V += horizonRow;

    column = truncToInt32(U);
    row = truncToInt32(V);
}

// The vertical limits work in elevations (radians, positive down): the picture's rows span those
// of its top and bottom edges, and the view must show none beyond them, at any pan.
namespace {

// How far inside the picture's first and last rows the grid's points stay: more than the grid
// interpolation's rounding moves a row (7/256 of a row), so that no outside pixel shows.
constexpr double ROW_MARGIN = 1.0 / 16;
// The narrowest view the vertical limits narrow to.
constexpr double NARROWEST_FOV = 1e-6;
// Tilts tried across the picture's range when the view must move, and the halvings that find
// the edge of the range that fits.
constexpr int TILT_SAMPLES = 64;
constexpr int HALVINGS = 40;

// The elevations a rectangle of the image plane shows, given by its edges in image-plane units at
// distance P: its corners and the middle column's ends. Along a row the elevation is most extreme
// in the middle column and least at the ends; along a column it is monotone unless the zenith or
// the nadir is in view, and then the middle column shows that pole. So these six rays and the
// poles bound it all.
PanoramaRender::Elevations elevationsOf(double P, double left, double right, double top,
                                        double bottom, double tilt)
{
    const double cosTilt = std::cos(tilt), sinTilt = std::sin(tilt);
    PanoramaRender::Elevations shown{HALF_PI, -HALF_PI};
    for (const double below : {top, bottom}) {
        const double down = below * cosTilt + P * sinTilt;
        const double ahead = P * cosTilt - below * sinTilt;
        for (const double across : {left, 0.0, right}) {
            const double elevation = std::atan2(down, std::hypot(across, ahead));
            shown.highest = std::min(shown.highest, elevation);
            shown.lowest = std::max(shown.lowest, elevation);
        }
    }
    if (tilt + std::atan(top / P) <= -HALF_PI)
        shown.highest = -HALF_PI;
    if (tilt + std::atan(bottom / P) >= HALF_PI)
        shown.lowest = HALF_PI;
    return shown;
}

// Rows that a frame may read below the last row its grid points show: the grid interpolation's
// rounding and the bilinear read's second row, with room for the kernel's approximations.
constexpr int32_t ROWS_READ_BELOW = 4;

}  // namespace

PanoramaRender::Elevations PanoramaRender::shownElevations(double viewTilt, double viewFov) const
{
    // The kernel interpolates between the points of its grid, which reaches to the first grid
    // row and column at or beyond the view's last: when they all lie inside, so does every pixel.
    const auto gridEnd = [](int32_t last) { return (last + GRID_STEP - 1) / GRID_STEP * GRID_STEP; };
    const int32_t centre = int32_t(viewCentreX);
    const double right = gridEnd(destWidth - 1) - centre;
    const double bottom = gridEnd(destHeight - 1) - destHeight * 0.5;
    const double k = planeScaleFor(viewFov);
    return elevationsOf(pixelsPerRadian, -centre * k, right * k, -destHeight * 0.5 * k, bottom * k,
                        viewTilt);
}

int32_t PanoramaRender::pictureRowsRead() const
{
    if (!hasUsableView())
        return pictureHeight;
    const double lowest = shownElevations(current.tilt, current.fov).lowest;
    if (!(lowest < HALF_PI))
        return pictureHeight;
    const double height = spherical ? lowest : std::tan(lowest);
    const double row = pictureHorizonRow + height * picturePixelsPerRadian * pictureVerticalScale;
    if (!(row < pictureHeight))
        return pictureHeight;
    return int32_t(std::clamp(std::floor(row) + ROWS_READ_BELOW, 0.0, double(pictureHeight)));
}

double PanoramaRender::rowElevation(double row) const
{
    const double height = (row - horizonRow) / verticalScale / pixelsPerRadian;
    return spherical ? height : std::atan(height);
}

void PanoramaRender::keepRowsInView(double& viewTilt, double& viewFov) const
{
    // A pole lies in the picture when the sphere reaches it, and the far side beyond it is there
    // too (the panorama closes).
    const double inf = std::numeric_limits<double>::infinity();
    const bool zenith = wrapPan && spherical && rowElevation(-POLE_REACH_ROWS) <= -HALF_PI;
    const bool nadir =
        wrapPan && spherical && rowElevation(panoHeight + POLE_REACH_ROWS) >= HALF_PI;
    if (zenith && nadir)
        return;
    const double topEdge = zenith ? -inf : rowElevation(ROW_MARGIN);
    const double bottomEdge = nadir ? inf : rowElevation(panoHeight - ROW_MARGIN);

    const auto fits = [&](double t, double f) {
        const Elevations shown = shownElevations(t, f);
        return shown.highest >= topEdge && shown.lowest <= bottomEdge;
    };
    // The limit between a value that fits and one that does not.
    const auto edgeBetween = [](double in, double out, auto fitsAt) {
        for (int i = 0; i < HALVINGS; ++i) {
            const double middle = (in + out) * 0.5;
            (fitsAt(middle) ? in : out) = middle;
        }
        return in;
    };
    if (fits(viewTilt, viewFov))
        return;

    // The tilt that fits nearest to the one asked for: the tilts that fit form one range, whose
    // near end lies between the nearest tilt tried that fits and the one asked for.
    const double from = std::max(topEdge, -HALF_PI), to = std::min(bottomEdge, HALF_PI);
    double nearest = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i <= TILT_SAMPLES; ++i) {
        const double t = from + (to - from) * i / TILT_SAMPLES;
        if (fits(t, viewFov) && !(std::fabs(t - viewTilt) >= std::fabs(nearest - viewTilt)))
            nearest = t;
    }
    if (!std::isnan(nearest)) {
        viewTilt = edgeBetween(nearest, viewTilt, [&](double t) { return fits(t, viewFov); });
        return;
    }

    // The view is taller than the picture: narrow it where it sees the most, between the edges
    // or towards the pole the picture holds.
    const double t = zenith ? -HALF_PI : nadir ? HALF_PI : (topEdge + bottomEdge) * 0.5;
    if (!fits(t, NARROWEST_FOV))
        return;
    viewTilt = t;
    viewFov = edgeBetween(NARROWEST_FOV, viewFov, [&](double f) { return fits(t, f); });
}

void PanoramaRender::limitView(double& viewPan, double& viewTilt, double& viewFov) const
{
    // The names of the limits' formulas: P the panorama's pixels per radian, W x H the view and
    // hw half its width, PW x PH the panorama and O its horizon row; e a panorama row's height
    // from the horizon, k image-plane units per view pixel at the view's field of view.
    const double P = pixelsPerRadian;
    const int32_t W = destWidth;
    const int32_t H = destHeight;
    const int32_t hw = W / 2;
    const int32_t PW = panoWidth;
    const int32_t PH = panoHeight;
    const double O = horizonRow;

    // A panorama row measured from the horizon, as a height on the projection cylinder.
    const auto onCylinder = [&](double row) {
        const double e = (row - O) / verticalScale;
        return spherical ? P * std::tan(e / P) : e;
    };
    const auto scaleFor = [&](double f) { return std::tan(f * 0.5) * P / hw; };

    if (!(panMax - panMin >= viewFov))
        viewFov = panMax - panMin;
    keepRowsInView(viewTilt, viewFov);
    const double k = scaleFor(viewFov);

    if (wrapPan)
        return;

    // Horizontal limits: the view rows that show the panorama's top and bottom edges (within
    // the view), and for each the pan range that keeps both side columns inside the image.
    const double tanTilt = std::tan(viewTilt);
    const auto edgeViewRow = [&](double row) {
        const double e = onCylinder(row);
        const double d = -(tanTilt * e + P);
        const double yE = d == 0 ? 0.0 : (tanTilt * (P * P) - P * e) / d;
        return yE / k + H * 0.5;
    };
    double rTop = edgeViewRow(0);
    if (rTop < 0)
        rTop = 0;
    double rBot = edgeViewRow(PH - 1);
    if (!(rBot < H))
        rBot = H - 1;
    const double betaTop = std::atan((rTop - H * 0.5) * k / P);
    const double betaBot = std::atan((rBot - H * 0.5) * k / P);

    const double xl = (-1 - hw) * k;
    const double xr = (W - 1 - hw) * k;
    const auto leastPan = [&](double beta) {
        return -std::atan(xl * std::cos(beta) / (P * std::cos(beta + viewTilt)));
    };
    const auto largestPan = [&](double beta) {
        return double(PW - 1) / P - std::atan(xr * std::cos(beta) / (P * std::cos(beta + viewTilt)));
    };
    const double lTop = leastPan(betaTop);
    const double lBot = leastPan(betaBot);
    const double rTopPan = largestPan(betaTop);
    const double rBotPan = largestPan(betaBot);

    // Too wide for the image: narrow now; the bounds for the narrower view follow next pass.
    // Near a pole the two bounds can lie further apart than the whole view is wide; the view
    // then narrows to the lower field-of-view limit (or stays as narrow as it already is), never
    // to nothing or below.
    const double narrowest = std::min(viewFov, fovLimits.min);
    if (rTopPan < lTop)
        viewFov = std::max(viewFov + rTopPan - lTop, narrowest);
    if (rBotPan < lBot)
        viewFov = std::max(viewFov + rBotPan - lBot, narrowest);

    const double lowerBound = lBot > lTop ? lBot : lTop;
    if (viewPan < lowerBound)
        viewPan = lowerBound;
    // Applied last: where the bounds cross, the upper one wins.
    const double upperBound = rBotPan < rTopPan ? rBotPan : rTopPan;
    if (viewPan > upperBound)
        viewPan = upperBound;
}
