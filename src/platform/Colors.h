#pragma once
// Named colours in the Windows form 0x00BBGGRR, the system colours among them resolved to the
// values of the system's standard appearance.

#include "Surface.h"

inline constexpr COLORREF clBlack = 0x000000;
inline constexpr COLORREF clWhite = 0xFFFFFF;
inline constexpr COLORREF clBlue = 0xFF0000;
inline constexpr COLORREF clWindowText = 0x000000;
inline constexpr COLORREF clBtnFace = 0xF0F0F0;
inline constexpr COLORREF clBtnText = 0x000000;
inline constexpr COLORREF clBtnHighlight = 0xFFFFFF;  // lit edges
inline constexpr COLORREF cl3DLight = 0xE3E3E3;       // inner lit edges
inline constexpr COLORREF clBtnShadow = 0xA0A0A0;     // shaded edges
inline constexpr COLORREF cl3DDkShadow = 0x696969;    // outer shaded edges
