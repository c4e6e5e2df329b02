#pragma once
// The default parameter record: the viewer's usual settings, for a 2:1 equirectangular picture
// over the full circle. orbiview-pack starts a new record from it (shaping the picture's extent),
// the panel and the renderer take their settings from it when they have no record.

#include "orbiviewParams.h"

inline constexpr _orbiviewParams DEFAULT_RECORD = {
    .windowWidth = 1024,
    .windowHeight = 640,
    .panMin = 0,
    .panMax = 360,
    .tiltMin = -90,
    .tiltMax = 90,
    .fovMin = 5,
    .fovMax = 120,
    .startPan = 0,
    .startTilt = 0,
    .startFov = 80,
    .spherical = 1,
    .reserved84 = 0,
    .dragInertia = 0.5,
    .dragSpeed = 1.4,
    .textColor = 0xFFFFFF,
    .outlineColor = 0x000000,
    .interpolationMode = 4,  // adaptive
    .autoRotate = 1,
    .autoPanSpeed = 2,
    .autoTiltSpeed = 0,
    .autoZoomFactor = 1,
    .idleDelay = 5,
    .wrapPan = 1,
    .title = {},
    .screenSaver = 0,
    .reserved672 = 0,
    .displayMode = 0,  // the whole window
    .useDirectDraw = 0,
    .reserved684 = 0,
};
