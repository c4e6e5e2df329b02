// The view geometry of PanoramaRender: setView normalises and clamps a requested view and keeps
// it inside the part of the sphere the panorama covers (limitView), which it measures by mapping
// view pixels to panorama pixels (screenToPano).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Angles.h"
#include "PanoramaRender.h"

namespace {

// Truncation toward zero into int32; out-of-range values saturate and NaN gives 0, so that a
// degenerate view cannot make the conversion undefined.
int32_t truncToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

}  // namespace

double PanoramaRender::planeScaleFor(double fieldOfView) const
{
    const int32_t halfWidth = viewWidth / 2;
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

    if (!(newFov >= fovMin))
        newFov = fovMin;
    else if (newFov > fovMax)
        newFov = fovMax;

    // The limits measure the view in its pixels; a view too small to measure gets them when a
    // real destination is attached.
    if (hasUsableView())
        limitView(newPan, newTilt, newFov);

    pan.store(newPan, std::memory_order_relaxed);
    tilt.store(newTilt, std::memory_order_relaxed);
    fov.store(newFov, std::memory_order_relaxed);
    planeScale = planeScaleFor(newFov);
}

void PanoramaRender::screenToPano(int32_t x, int32_t y, double viewPan, double viewTilt,
                                  double viewFov, int32_t& column, int32_t& row) const
{
    const double P = pixelsPerRadian;
    const int32_t W = viewWidth;
    const int32_t H = viewHeight;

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
    double V = spherical ? P * std::atan(Y / radius) : Y * P / radius;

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

int32_t PanoramaRender::rowAt(int32_t x, int32_t y, double viewPan, double viewTilt,
                              double viewFov) const
{
    int32_t column = 0;
    int32_t row = 0;
    screenToPano(x, y, viewPan, viewTilt, viewFov, column, row);
    return row;
}

void PanoramaRender::limitView(double& viewPan, double& viewTilt, double& viewFov) const
{
    const double P = pixelsPerRadian;
    const int32_t W = viewWidth;
    const int32_t H = viewHeight;
    const int32_t hw = W / 2;
    const int32_t PW = panoWidth;
    const int32_t PH = panoHeight;
    const double O = horizonRow;

    // A panorama row measured from the horizon, as a height on the projection cylinder.
    const auto onCylinder = [&](double e) { return spherical ? P * std::tan(e / P) : e; };
    const auto scaleFor = [&](double f) { return std::tan(f * 0.5) * P / hw; };

    if (!(panMax - panMin >= viewFov))
        viewFov = panMax - panMin;
    double k = scaleFor(viewFov);

    const bool fullSphere = tiltRange >= PI && panRange >= TWO_PI && spherical &&
                            std::fabs(PW * 0.5 - PH) < 4.0;
    if (!fullSphere) {
        int32_t top = rowAt(hw, 0, viewPan, viewTilt, viewFov);
        int32_t bottom = rowAt(hw, H - 1, viewPan, viewTilt, viewFov);

        // The middle column covers more rows than the panorama has (or runs backwards): centre
        // the tilt and narrow the view until its top and bottom rows lie inside the image.
        const int64_t covered = int64_t(bottom) - top;
        if (covered < 0 || covered > PH) {
            viewTilt = tiltMin + (tiltMax - tiltMin) * 0.5;
            const double tanTilt = std::tan(viewTilt);
            const double eTop = onCylinder(1 - O);
            const double eBot = onCylinder(PH - O - 1);
            const double dTop = tanTilt * eTop + P;
            const double dBot = tanTilt * eBot + P;
            const double yTop = dTop == 0 ? 0.0 : (P * eTop - P * P * tanTilt) / dTop + 2.0;
            const double yBot = dBot == 0 ? 0.0 : (P * eBot - P * P * tanTilt) / dBot - 2.0;
            const double s = (yBot - yTop) / H;
            const double f = 2 * std::atan(hw * s / P);
            if (f < viewFov)
                viewFov = f;
            k = scaleFor(viewFov);
        }

        top = rowAt(hw, 0, viewPan, viewTilt, viewFov);
        bottom = rowAt(hw, H - 1, viewPan, viewTilt, viewFov);

        // Pull the tilt back to the edge the middle column crosses: the top one first, else the
        // bottom one (a negative bottom row counts as crossing it).
        if (top <= 0) {
            const double a = onCylinder(-O);
            const double c = H * 0.5 * k;
            const double d = c * a - P * P;
            if (d == 0) {
                viewTilt = 0;
            } else {
                const double t = std::atan(-P * (a + c) / d);
                if (t > viewTilt)
                    viewTilt = t;
            }
        } else if (bottom < 0 || bottom >= PH - 1) {
            const double b = onCylinder(PH - O);
            const double c = -H * 0.5 * k;
            const double d = c * b - P * P;
            if (d == 0) {
                viewTilt = 0;
            } else {
                const double t = std::atan(-P * (b + c) / d);
                if (t < viewTilt)
                    viewTilt = t;
            }
        }
    }

    if (wrapPan)
        return;

    // Horizontal limits: the view rows that show the panorama's top and bottom edges (within
    // the view), and for each the pan range that keeps both side columns inside the image.
    const double tanTilt = std::tan(viewTilt);
    const auto edgeViewRow = [&](double e) {
        e = onCylinder(e);
        const double d = -(tanTilt * e + P);
        const double yE = d == 0 ? 0.0 : (tanTilt * (P * P) - P * e) / d;
        return yE / k + H * 0.5;
    };
    double rTop = edgeViewRow(-O);
    if (rTop < 0)
        rTop = 0;
    double rBot = edgeViewRow(PH - O - 1);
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
    const double narrowest = std::min(viewFov, fovMin);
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
