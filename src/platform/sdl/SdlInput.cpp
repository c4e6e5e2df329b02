/*
 * Translates SDL's keys, modifier state and mouse buttons into Windows key codes, flags and
 * messages, keeping nothing between calls. A key is looked up by its character first, in a table
 * of keycode runs, and by its physical position only when the table has no match. A key or button
 * without a counterpart gives 0.
 */
#include "SdlInput.h"

#include "Messages.h"

namespace {

// A run of consecutive SDL keycodes and the virtual key code of the first; single keys have
// first == last.
struct KeyRun {
    SDL_Keycode first, last;
    uint16_t virtualKey;
};

// A run works only where both sides count up together. The keypad's 0 has its own row because SDL
// numbers it after 9, while NUMPAD0 comes before NUMPAD1.
constexpr KeyRun keyTable[] = {
    {SDLK_a, SDLK_z, 'A'},
    {SDLK_0, SDLK_9, '0'},
    {SDLK_KP_1, SDLK_KP_9, vk::NUMPAD0 + 1},
    {SDLK_KP_0, SDLK_KP_0, vk::NUMPAD0},
    {SDLK_F1, SDLK_F12, vk::F1},
    {SDLK_LEFT, SDLK_LEFT, vk::LEFT},
    {SDLK_RIGHT, SDLK_RIGHT, vk::RIGHT},
    {SDLK_UP, SDLK_UP, vk::UP},
    {SDLK_DOWN, SDLK_DOWN, vk::DOWN},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, vk::ADD},
    {SDLK_KP_MINUS, SDLK_KP_MINUS, vk::SUBTRACT},
    {SDLK_KP_MULTIPLY, SDLK_KP_MULTIPLY, vk::MULTIPLY},
    {SDLK_KP_DIVIDE, SDLK_KP_DIVIDE, vk::DIVIDE},
    {SDLK_KP_PERIOD, SDLK_KP_PERIOD, vk::DECIMAL},
    {SDLK_KP_ENTER, SDLK_KP_ENTER, vk::RETURN},
    {SDLK_RETURN, SDLK_RETURN, vk::RETURN},
    {SDLK_SPACE, SDLK_SPACE, vk::SPACE},
    {SDLK_ESCAPE, SDLK_ESCAPE, vk::ESCAPE},
    {SDLK_BACKSPACE, SDLK_BACKSPACE, vk::BACK},
    {SDLK_TAB, SDLK_TAB, vk::TAB},
    {SDLK_LSHIFT, SDLK_LSHIFT, vk::SHIFT},
    {SDLK_RSHIFT, SDLK_RSHIFT, vk::SHIFT},
    {SDLK_LCTRL, SDLK_LCTRL, vk::CONTROL},
    {SDLK_RCTRL, SDLK_RCTRL, vk::CONTROL},
    {SDLK_PAGEUP, SDLK_PAGEUP, vk::PRIOR},
    {SDLK_PAGEDOWN, SDLK_PAGEDOWN, vk::NEXT},
    {SDLK_HOME, SDLK_HOME, vk::HOME},
    {SDLK_END, SDLK_END, vk::END},
    {SDLK_INSERT, SDLK_INSERT, vk::INSERT},
    {SDLK_LALT, SDLK_LALT, vk::MENU},
    {SDLK_RALT, SDLK_RALT, vk::MENU},
    {SDLK_EQUALS, SDLK_EQUALS, vk::OEM_PLUS},
    {SDLK_PLUS, SDLK_PLUS, vk::OEM_PLUS},
    {SDLK_MINUS, SDLK_MINUS, vk::OEM_MINUS},
    {SDLK_SLASH, SDLK_SLASH, vk::OEM_2},
    {SDLK_QUESTION, SDLK_QUESTION, vk::OEM_2},
};

}  // namespace

uint16_t virtualKeyFor(SDL_Keycode key, SDL_Scancode position)
{
    // The offset in the run carries over: SDLK_c is 2 past SDLK_a and gives 'A' + 2 = 'C'.
    for (const KeyRun& run : keyTable)
        if (key >= run.first && key <= run.last)
            return uint16_t(run.virtualKey + (key - run.first));
    // Scancodes name places on a US keyboard, so the key in the Q place gives 'Q' when its
    // layout's character is not in the table.
    if (position >= SDL_SCANCODE_A && position <= SDL_SCANCODE_Z)
        return uint16_t('A' + (position - SDL_SCANCODE_A));
    if (position >= SDL_SCANCODE_1 && position <= SDL_SCANCODE_9)
        return uint16_t('1' + (position - SDL_SCANCODE_1));
    // SDL's scancode for 0 follows that of 9, so the run from '1' cannot cover it.
    if (position == SDL_SCANCODE_0)
        return '0';
    return 0;
}

uint32_t keyFlagsFor(uint32_t sdlButtons, uint16_t sdlModifiers)
{
    uint32_t flags = 0;
    if (sdlButtons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (sdlButtons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (sdlButtons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    // KMOD_SHIFT and KMOD_CTRL each hold the left and the right key's bit; either one sets the
    // flag.
    if (sdlModifiers & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (sdlModifiers & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

uint32_t keyDataFor(bool down, bool repeat, bool alt)
{
    uint32_t data = alt ? 1 | KEY_ALT_BIT : 1;
    // A release ignores repeat: without Alt it gives 0xC0000001, the count of 1 with bits 30 and
    // 31.
    if (!down)
        data |= KEY_REPEAT_BIT | (1u << 31);
    else if (repeat)
        data |= KEY_REPEAT_BIT;
    return data;
}

uint32_t mouseButtonMessage(uint8_t button, bool down, uint8_t clicks)
{
    // Each button's messages: down, up, double click.
    struct ButtonMessages {
        uint32_t down, up, doubleClick;
    };
    ButtonMessages m;
    switch (button) {
    case SDL_BUTTON_LEFT:
        m = {msg::WM_LBUTTONDOWN, msg::WM_LBUTTONUP, msg::WM_LBUTTONDBLCLK};
        break;
    case SDL_BUTTON_RIGHT:
        m = {msg::WM_RBUTTONDOWN, msg::WM_RBUTTONUP, msg::WM_RBUTTONDBLCLK};
        break;
    case SDL_BUTTON_MIDDLE:
        m = {msg::WM_MBUTTONDOWN, msg::WM_MBUTTONUP, msg::WM_MBUTTONDBLCLK};
        break;
    default:
        return 0;
    }
    if (!down)
        return m.up;
    // Clicks 1, 2, 3, 4 give down, double, down, double. A count of 0 is even too; the first test
    // keeps it a plain press.
    return clicks >= 2 && clicks % 2 == 0 ? m.doubleClick : m.down;
}
