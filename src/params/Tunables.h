#pragma once
// The viewer's tunables: every number that sets how it feels or how hard it works, in one place,
// each with what it does. Times in milliseconds, angles in radians.

#include <cstdint>

// --- The render thread's pace ---
// The period of the passes while the view moves, from one pass's start to the next.
inline constexpr uint32_t PASS_MS = 10;
// The longest wait of a still view: it wakes the process at most twice a second.
inline constexpr uint32_t STILL_WAIT_MS = 500;
// The frame time taken before any is known, and for an interval of 0 ms.
inline constexpr uint32_t DEFAULT_FRAME_MS = 5;
// A still view's wait while a picture is being decoded.
inline constexpr uint32_t PICTURE_CHECK_MS = 20;

// --- Dragging and coasting ---
// Scaled drag offsets up to this many pointer pixels do not move the view.
inline constexpr double DEAD_ZONE = 2.0;
// A coasting velocity below this (pointer pixels) stops.
inline constexpr double REST_SPEED = 0.5;
// The longest time one smoothing step of the drag velocity covers.
inline constexpr uint32_t MAX_INERTIA_STEP_MS = 1000;

// --- Keys and the wheel ---
// How long a key or wheel target lives without new input.
inline constexpr uint32_t TARGET_LIFETIME_MS = 700;
// A glide's time constant (Home's return to the start view).
inline constexpr double GLIDE_MS = 80;
// How close to its target a glide ends.
inline constexpr double GLIDE_DONE = 1e-4;
// A pan or tilt key's step, a fraction of the field of view.
inline constexpr double KEY_STEP = 0.025;
// The field-of-view factor of one wheel notch away from the user, whatever its delta.
inline constexpr double WHEEL_ZOOM_OUT = 1.06;
inline constexpr double WHEEL_ZOOM_IN = 1 / WHEEL_ZOOM_OUT;
// The field-of-view factor of one press or automatic repeat of a zoom-out key.
inline constexpr double KEY_ZOOM_OUT = 1.04;
inline constexpr double KEY_ZOOM_IN = 1 / KEY_ZOOM_OUT;
// How long a notice (the sampling mode's name) stays over the picture.
inline constexpr uint32_t NOTICE_MS = 1500;

// --- Rendering ---
// The most render threads a frame takes by default: the machine's cores but one, at most this.
inline constexpr int MAX_DEFAULT_RENDER_THREADS = 8;
// A pass after the first takes as many threads as bring it to about this, by the last pass's work.
inline constexpr double PASS_TARGET_MS = 4.0;
// The adaptive sampling's bounds on the mean of the last three frame times while moving: at or
// below the first it samples bilinearly, at or above the second the nearest pixel.
inline constexpr int32_t SMOOTH_FRAME_MS = 40;
inline constexpr int32_t NEAREST_FRAME_MS = 77;

// --- Decoding ---
// The most memory that libjpeg may take for itself while decoding, beside the picture: the
// coefficient store of a 16384 x 8192 progressive photograph (768 MiB at full colour resolution)
// fits in it, that of a 16383 x 16383 one at full colour resolution (1.5 GiB) does not.
inline constexpr int64_t MAX_DECODER_BYTES = int64_t(1) << 30;
// The pixel bytes that a decoded picture stays below on a 32-bit system (64-bit ones: one block of
// pixels): the process's 2 GiB hold the JPEG, the picture's pyramid and libjpeg's memory as well.
inline constexpr int64_t MAX_PICTURE_BYTES_32BIT = int64_t(1) << 29;
// The most scans a picture may have: encoders write about ten; each one more is a pass over it all.
inline constexpr int MAX_JPEG_SCANS = 500;
// Pictures at least this wide get a reduced decode first; narrower ones decode in full soon enough.
inline constexpr int32_t MIN_WIDTH_FOR_REDUCED = 4096;
// The longest side that a reduced decode aims at: 2048 x 1024 (8 MiB) for a panorama of 2:1.
inline constexpr int32_t MAX_REDUCED_SIDE = 2048;

// --- Multires player files (orbiview-pack) ---
// The side of a tile, in pixels. A multiple of every JPEG's sampling unit (8, 16 or 32 pixels),
// so that full-resolution tiles are cut from the source at block boundaries without decoding;
// large enough that a full-screen view needs few tiles (a 4K view about 40), small enough that
// one decodes in a few milliseconds and a cache holds those around the view.
inline constexpr int32_t MULTIRES_TILE_SIZE = 512;
// The whole-panorama picture (the record every reader shows) is the first halved level at most
// this wide: it decodes in a small part of the time the full picture takes, so that a first frame
// comes soon, and it keeps the detail of a full-screen view for readers that show only it.
inline constexpr int32_t MULTIRES_WHOLE_MAX_WIDTH = 8192;
// The most coefficient memory that cutting the tiles losslessly may take: the whole source's
// blocks are held at once (a 30000 x 15000 picture with halved colour takes 1.3 GiB). A larger
// picture is decoded row by row and its tiles re-encoded at the source's quality. A 32-bit
// program keeps room in its 2 GiB for the source, the tiles and the file.
inline constexpr int64_t MAX_LOSSLESS_CUT_BYTES = sizeof(void*) >= 8 ? int64_t(3) << 29 : int64_t(1) << 28;
