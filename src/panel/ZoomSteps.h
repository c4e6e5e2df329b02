#pragma once
// The zoom steps of the panel's input: factors on the field of view, above 1 widening the view.

// One wheel notch, whatever its delta.
inline constexpr double WHEEL_ZOOM_OUT = 1.06;
inline constexpr double WHEEL_ZOOM_IN = 1 / WHEEL_ZOOM_OUT;
// One press or automatic repeat of a zoom key.
inline constexpr double KEY_ZOOM_OUT = 1.04;
inline constexpr double KEY_ZOOM_IN = 1 / KEY_ZOOM_OUT;
