#pragma once
// The viewer's controls, one table: each row is a line of their help (the overlay of F1, the
// --help of the viewer and of orbiview-pack, the manual pages) with the keys it describes, and
// each key the command it gives the panel's key handler (src/panel/PanelInput.cpp). The mouse's
// rows have no keys: the panel's mouse handlers serve them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "Messages.h"
#include "Tunables.h"

enum class KeyCommand {
    closeMainWindow, zoom, pan, tilt, toggleInterpolation, showFrame, playPause, fullScreen, help,
    startView,
};

// zoom: the factor on the field of view; pan and tilt: the direction of a step of KEY_STEP of
// the field of view (tilt grows downwards).
struct KeyBinding {
    uint16_t key = 0;  // 0: a slot of the row that holds no key
    KeyCommand command = KeyCommand::closeMainWindow;
    double argument = 0;
};

struct ViewerControl {
    const char* input;
    const char* action;
    KeyBinding bindings[12];

    // The row's keys: its bindings up to the first empty slot.
    constexpr std::span<const KeyBinding> keys() const
    {
        size_t count = 0;
        while (count < std::size(bindings) && bindings[count].key != 0)
            ++count;
        return {bindings, count};
    }
};

inline constexpr ViewerControl VIEWER_CONTROLS[] = {
    {"drag with the left mouse button", "turn the view; it follows smoothly and coasts", {}},
    {"mouse wheel", "zoom; towards you widens the view", {}},
    {"+ or Shift, - or Ctrl", "zoom in, zoom out (main row or keypad)",
     {{vk::ADD, KeyCommand::zoom, KEY_ZOOM_IN},
      {vk::OEM_PLUS, KeyCommand::zoom, KEY_ZOOM_IN},
      {vk::SHIFT, KeyCommand::zoom, KEY_ZOOM_IN},
      {vk::SUBTRACT, KeyCommand::zoom, KEY_ZOOM_OUT},
      {vk::OEM_MINUS, KeyCommand::zoom, KEY_ZOOM_OUT},
      {vk::CONTROL, KeyCommand::zoom, KEY_ZOOM_OUT}}},
    {"arrows, keypad 4 6 8 2, W A S D", "turn the view left, right, up, down",
     {{vk::LEFT, KeyCommand::pan, -1},
      {vk::NUMPAD4, KeyCommand::pan, -1},
      {'A', KeyCommand::pan, -1},
      {vk::RIGHT, KeyCommand::pan, +1},
      {vk::NUMPAD6, KeyCommand::pan, +1},
      {'D', KeyCommand::pan, +1},
      {vk::UP, KeyCommand::tilt, -1},
      {vk::NUMPAD8, KeyCommand::tilt, -1},
      {'W', KeyCommand::tilt, -1},
      {vk::DOWN, KeyCommand::tilt, +1},
      {vk::NUMPAD2, KeyCommand::tilt, +1},
      {'S', KeyCommand::tilt, +1}}},
    {"Home", "return to the start view", {{vk::HOME, KeyCommand::startView}}},
    {"Space or Enter", "start or stop the automatic rotation",
     {{vk::SPACE, KeyCommand::playPause}, {vk::RETURN, KeyCommand::playPause}}},
    {"I", "next sampling mode (the --interpolation modes in turn)",
     {{'I', KeyCommand::toggleInterpolation}}},
    {"T", "show the view again", {{'T', KeyCommand::showFrame}}},
    // Alt+Enter is Enter with the Alt bit, which the key handler takes before the key map.
    {"F11 or Alt+Enter", "full screen on or off", {{vk::F11, KeyCommand::fullScreen}}},
    {"F1 or ?", "show or hide the list of the controls",
     {{vk::F1, KeyCommand::help}, {vk::OEM_2, KeyCommand::help}}},
    // Escape leaves full screen first: the key handler asks the main form.
    {"Escape", "leave full screen, else close", {{vk::ESCAPE, KeyCommand::closeMainWindow}}},
    {"Backspace", "close", {{vk::BACK, KeyCommand::closeMainWindow}}},
};

// Each key has one command: the key handler takes a key's first binding.
constexpr bool eachKeyBoundOnce()
{
    uint16_t keys[std::size(VIEWER_CONTROLS) * std::size(ViewerControl{}.bindings)] = {};
    size_t count = 0;
    for (const ViewerControl& control : VIEWER_CONTROLS)
        for (const KeyBinding& binding : control.keys()) {
            for (size_t i = 0; i < count; ++i)
                if (keys[i] == binding.key)
                    return false;
            keys[count++] = binding.key;
        }
    return true;
}
static_assert(eachKeyBoundOnce(), "a key is bound twice in VIEWER_CONTROLS");
