/*
 * Builds a renderer from a record: the extent goes through the constructor, the settings through
 * setters, and the start view from startView comes last.
 */
#include "RendererSetup.h"

#include "Angles.h"
#include "orbiviewParams.h"

PanoramaRender::View startView(const _orbiviewParams& record)
{
    return {degreesToRadians(record.startPan), degreesToRadians(record.startTilt),
            degreesToRadians(record.startFov)};
}

std::unique_ptr<PanoramaRender> makeRenderer(const timage* picture, const _orbiviewParams& record,
                                             std::optional<PixelSize> fullSize)
{
    // The ranges stay in degrees here because the constructor converts them itself.
    auto renderer = std::make_unique<PanoramaRender>(picture, record.panMin, record.panMax,
                                                     record.tiltMin, record.tiltMax,
                                                     record.spherical != 0, record.wrapPan != 0,
                                                     fullSize);
    renderer->setInterpolationMode(record.interpolationMode);
    // Must precede setView, which clamps to the limits then in force: with a maximum of 90
    // degrees, a start of 120 becomes 90.
    renderer->setFovLimits(degreesToRadians(record.fovMin), degreesToRadians(record.fovMax));
    renderer->setDisplayMode(record.displayMode);
    const PanoramaRender::View start = startView(record);
    renderer->setView(start.pan, start.tilt, start.fov);
    return renderer;
}
