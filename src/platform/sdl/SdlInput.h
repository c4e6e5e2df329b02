#pragma once
// SDL's keyboard and mouse input in the Windows terms of Messages. Pure functions, so the
// translation is testable without a display.

#include <SDL.h>

#include <cstdint>

// The virtual key code of a key, from one table; 0 for a key without one. A letter or digit key
// whose layout gives it another character (a Cyrillic layout, say) keeps the code of its
// position, as the system's codes do.
uint16_t virtualKeyFor(SDL_Keycode key, SDL_Scancode position);
// The MK_ key flags of mouse messages from SDL's button mask and modifier state.
uint32_t keyFlagsFor(uint32_t sdlButtons, uint16_t sdlModifiers);
// The key data of a key message: a repeat count of 1, bit 30 when the key was down before (an
// automatic repeat, and every release), bit 31 for a release, bit 29 while Alt is held.
uint32_t keyDataFor(bool down, bool repeat, bool alt);
// WM_xBUTTONDOWN, WM_xBUTTONUP or, for the second press of a double click (every even click
// count, as Windows pairs them), WM_xBUTTONDBLCLK; 0 for other buttons.
uint32_t mouseButtonMessage(uint8_t button, bool down, uint8_t clicks);
