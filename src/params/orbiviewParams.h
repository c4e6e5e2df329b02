#pragma once
// The 688-byte parameter record of a player file. Consumers read its fields in place; it is read
// from the file byte for byte, so the layout below is the file's layout (little-endian).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "the record is stored little-endian");

inline constexpr int32_t PARAMS_SIZE = 688;
inline constexpr int32_t TITLE_SIZE = 512;

struct _orbiviewParams {
    int32_t windowWidth;
    int32_t windowHeight;
    double panMin;            // degrees; only panMax - panMin is used
    double panMax;
    double tiltMin;           // degrees, of row 0; vertical angles grow downwards
    double tiltMax;
    double fovMin;
    double fovMax;
    double startPan;
    double startTilt;
    double startFov;
    int32_t spherical;        // flag: equirectangular (else cylindrical)
    int32_t reserved84;
    double dragInertia;       // seconds
    double dragSpeed;
    int32_t textColor;        // 0x00RRGGBB
    int32_t outlineColor;     // 0x00RRGGBB
    int32_t interpolationMode;
    int32_t autoRotate;       // flag
    double autoPanSpeed;      // degrees per second
    double autoTiltSpeed;     // degrees per second
    double autoZoomFactor;
    double idleDelay;         // seconds
    int32_t wrapPan;          // flag
    char title[TITLE_SIZE];   // zero-terminated, or ending at the field's end
    int32_t screenSaver;      // flag
    int32_t reserved672;
    int32_t displayMode;
    int32_t useDirectDraw;    // flag; ignored
    int32_t reserved684;
};

static_assert(sizeof(_orbiviewParams) == PARAMS_SIZE);
static_assert(offsetof(_orbiviewParams, windowWidth) == 0);
static_assert(offsetof(_orbiviewParams, windowHeight) == 4);
static_assert(offsetof(_orbiviewParams, panMin) == 8);
static_assert(offsetof(_orbiviewParams, panMax) == 16);
static_assert(offsetof(_orbiviewParams, tiltMin) == 24);
static_assert(offsetof(_orbiviewParams, tiltMax) == 32);
static_assert(offsetof(_orbiviewParams, fovMin) == 40);
static_assert(offsetof(_orbiviewParams, fovMax) == 48);
static_assert(offsetof(_orbiviewParams, startPan) == 56);
static_assert(offsetof(_orbiviewParams, startTilt) == 64);
static_assert(offsetof(_orbiviewParams, startFov) == 72);
static_assert(offsetof(_orbiviewParams, spherical) == 80);
static_assert(offsetof(_orbiviewParams, dragInertia) == 88);
static_assert(offsetof(_orbiviewParams, dragSpeed) == 96);
static_assert(offsetof(_orbiviewParams, textColor) == 104);
static_assert(offsetof(_orbiviewParams, outlineColor) == 108);
static_assert(offsetof(_orbiviewParams, interpolationMode) == 112);
static_assert(offsetof(_orbiviewParams, autoRotate) == 116);
static_assert(offsetof(_orbiviewParams, autoPanSpeed) == 120);
static_assert(offsetof(_orbiviewParams, autoTiltSpeed) == 128);
static_assert(offsetof(_orbiviewParams, autoZoomFactor) == 136);
static_assert(offsetof(_orbiviewParams, idleDelay) == 144);
static_assert(offsetof(_orbiviewParams, wrapPan) == 152);
static_assert(offsetof(_orbiviewParams, title) == 156);
static_assert(offsetof(_orbiviewParams, screenSaver) == 668);
static_assert(offsetof(_orbiviewParams, displayMode) == 676);
static_assert(offsetof(_orbiviewParams, useDirectDraw) == 680);

// The title as text: up to its zero byte, or the whole field when it has none.
inline std::string_view titleText(const _orbiviewParams& params)
{
    return {params.title, strnlen(params.title, TITLE_SIZE)};
}
