#pragma once
// The renderer as the record sets it up, written once for the viewer and for the tools that
// render what it shows.

#include <memory>
#include <optional>

#include "PanoramaRender.h"

struct _orbiviewParams;

// The record's start view in radians.
PanoramaRender::View startView(const _orbiviewParams& record);

// A renderer of picture (see PanoramaRender's constructor, fullSize included) with the record's
// extent (pan and tilt ranges, sphere or cylinder, whether the pan wraps), interpolation policy,
// field-of-view limits, display mode and start view. Without a destination yet, the view keeps
// only its clamps until one is attached. The caller checks kernelReady().
std::unique_ptr<PanoramaRender> makeRenderer(const timage* picture, const _orbiviewParams& record,
                                             std::optional<PixelSize> fullSize = std::nullopt);
