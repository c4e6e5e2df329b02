/*
 * Checks the translation of SDL keys, buttons and wheel amounts into Windows codes and messages,
 * by calling the functions directly, without a window or an event loop. A key is looked up by the
 * layout's key code first and by its position on the keyboard only when that gives nothing. The
 * other functions work from their arguments alone, except for the wheel accumulator, which keeps a
 * remainder between calls.
 */
#include <gtest/gtest.h>

#include "Messages.h"
#include "SdlInput.h"
#include "WheelAccumulator.h"

TEST(SdlKeys, TheTableGivesTheVirtualKeyCodes)
{
    const std::pair<SDL_Keycode, uint16_t> cases[] = {
        {SDLK_a, 'A'},           {SDLK_d, 'D'},           {SDLK_z, 'Z'},
        {SDLK_0, '0'},           {SDLK_9, '9'},           {SDLK_LEFT, vk::LEFT},
        {SDLK_RIGHT, vk::RIGHT}, {SDLK_UP, vk::UP},       {SDLK_DOWN, vk::DOWN},
        {SDLK_KP_2, vk::NUMPAD2}, {SDLK_KP_4, vk::NUMPAD4}, {SDLK_KP_6, vk::NUMPAD6},
        {SDLK_KP_8, vk::NUMPAD8}, {SDLK_KP_0, vk::NUMPAD0}, {SDLK_KP_9, vk::NUMPAD0 + 9},
        {SDLK_KP_PLUS, vk::ADD},  {SDLK_KP_MINUS, vk::SUBTRACT},
        {SDLK_LSHIFT, vk::SHIFT}, {SDLK_RSHIFT, vk::SHIFT}, {SDLK_LCTRL, vk::CONTROL},
        {SDLK_RCTRL, vk::CONTROL}, {SDLK_RETURN, vk::RETURN}, {SDLK_KP_ENTER, vk::RETURN},
        {SDLK_SPACE, vk::SPACE},  {SDLK_ESCAPE, vk::ESCAPE}, {SDLK_BACKSPACE, vk::BACK},
        {SDLK_TAB, vk::TAB},      {SDLK_F1, vk::F1},       {SDLK_F12, vk::F1 + 11},
        {SDLK_F11, vk::F11},      {SDLK_EQUALS, vk::OEM_PLUS}, {SDLK_MINUS, vk::OEM_MINUS},
        {SDLK_SLASH, vk::OEM_2},  {SDLK_LALT, vk::MENU},
        {SDLK_HOME, vk::HOME},    {SDLK_PAGEDOWN, vk::NEXT},
        // Keys without a code here.
        {SDLK_UNKNOWN, 0},        {SDLK_PRINTSCREEN, 0},
    };
    // With an unknown scan code there is no position to fall back on, so each result comes from
    // the key code alone.
    for (const auto& [key, code] : cases)
        EXPECT_EQ(virtualKeyFor(key, SDL_SCANCODE_UNKNOWN), code) << SDL_GetKeyName(key);
}

TEST(SdlKeys, LettersAndDigitsOfOtherLayoutsKeepTheCodeOfTheirPosition)
{
    // No Latin letter has this key code, so the scan code has to decide.
    const SDL_Keycode cyrillicEf = 0x0444;  // where a Latin layout has A
    EXPECT_EQ(virtualKeyFor(cyrillicEf, SDL_SCANCODE_A), 'A');
    EXPECT_EQ(virtualKeyFor(0x0446, SDL_SCANCODE_W), 'W');
    EXPECT_EQ(virtualKeyFor(0x0022, SDL_SCANCODE_2), '2');  // a layout's quote on the 2 key
    EXPECT_EQ(virtualKeyFor(0x00E0, SDL_SCANCODE_0), '0');
    EXPECT_EQ(virtualKeyFor(SDLK_q, SDL_SCANCODE_A), 'Q') << "the layout's letter comes first";
    // Only positions of letters and digits serve as a fallback: an accented letter on the slash
    // key gets no code at all, not OEM_2.
    EXPECT_EQ(virtualKeyFor(0x00E9, SDL_SCANCODE_SLASH), 0);
}

TEST(SdlKeys, KeyDataMarksRepeatsAndReleases)
{
    EXPECT_EQ(keyDataFor(true, false, false), 1u);
    EXPECT_EQ(keyDataFor(true, true, false), 1u | KEY_REPEAT_BIT);
    // A release has bit 31 (going up) and bit 30 (was down before) set, along with the repeat
    // count of 1 in the low bits.
    EXPECT_EQ(keyDataFor(false, false, false), 0xC0000001u);
    EXPECT_EQ(keyDataFor(true, false, true), 1u | KEY_ALT_BIT);
}

TEST(SdlMouse, KeyFlagsFromButtonsAndModifiers)
{
    EXPECT_EQ(keyFlagsFor(0, KMOD_NONE), 0u);
    EXPECT_EQ(keyFlagsFor(SDL_BUTTON_LMASK, KMOD_NONE), MK_LBUTTON);
    EXPECT_EQ(keyFlagsFor(SDL_BUTTON_RMASK | SDL_BUTTON_MMASK, KMOD_RSHIFT),
              MK_RBUTTON | MK_MBUTTON | MK_SHIFT);
    // The extra button has no flag here and Num Lock is ignored, so only Control remains.
    EXPECT_EQ(keyFlagsFor(SDL_BUTTON_X1MASK, KMOD_LCTRL | KMOD_NUM), MK_CONTROL);
}

// Four quick clicks make two double clicks: presses with an even count, 2 or 4, give the
// double-click message, those with 1 or 3 a plain press. A release ignores the count, and 0 stands
// for no message.
TEST(SdlMouse, ButtonsBecomeMessagesAndEveryEvenClickADoubleClick)
{
    struct Case {
        uint8_t button;
        bool down;
        uint8_t clicks;
        uint32_t message;
    };
    const Case cases[] = {
        {SDL_BUTTON_LEFT, true, 1, msg::WM_LBUTTONDOWN},
        {SDL_BUTTON_LEFT, true, 2, msg::WM_LBUTTONDBLCLK},
        {SDL_BUTTON_LEFT, true, 3, msg::WM_LBUTTONDOWN},
        {SDL_BUTTON_LEFT, true, 4, msg::WM_LBUTTONDBLCLK},
        {SDL_BUTTON_LEFT, false, 2, msg::WM_LBUTTONUP},
        {SDL_BUTTON_RIGHT, true, 1, msg::WM_RBUTTONDOWN},
        {SDL_BUTTON_RIGHT, true, 2, msg::WM_RBUTTONDBLCLK},
        {SDL_BUTTON_RIGHT, false, 1, msg::WM_RBUTTONUP},
        {SDL_BUTTON_MIDDLE, true, 1, msg::WM_MBUTTONDOWN},
        {SDL_BUTTON_MIDDLE, false, 1, msg::WM_MBUTTONUP},
        {SDL_BUTTON_X1, true, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mouseButtonMessage(c.button, c.down, c.clicks), c.message)
            << int(c.button) << " " << c.down << " " << int(c.clicks);
}

TEST(WheelAccumulator, GathersFractionsIntoWholeNotches)
{
    struct Case {
        const char* name;
        std::vector<double> amounts;
        std::vector<int> notches;  // returned after each amount
    };
    // A remainder carries over in one direction only: after 0.75, an amount of -0.5 starts again
    // from zero, so the next -0.5 completes a notch, where a plain sum would stand at -0.25. NAN
    // and INFINITY must leave the remainder untouched, or no later amount could bring it right.
    // The cap matters because converting 1e30 to int is undefined.
    const Case cases[] = {
        {"a mouse wheel", {1, 1, -1}, {1, 1, -1}},
        {"a fast turn", {3}, {3}},
        {"touchpad quarters", {0.25, 0.25, 0.25, 0.25, 0.25}, {0, 0, 0, 1, 0}},
        {"tenths that round short", {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"a fraction beyond a notch is kept", {1.5, 0.5}, {1, 1}},
        {"toward the user", {-0.6, -0.6}, {0, -1}},
        {"turning back drops the old direction", {0.75, -0.5, -0.5}, {0, 0, -1}},
        {"nothing and nonsense", {0, NAN, INFINITY, 0.5, 0.5}, {0, 0, 0, 0, 1}},
        {"an absurd amount is capped", {1e30}, {1000}},
    };
    for (const Case& c : cases) {
        // A new accumulator for each case, so that no remainder leaks into the next.
        WheelAccumulator wheel;
        std::vector<int> got;
        for (const double amount : c.amounts)
            got.push_back(wheel.add(amount));
        EXPECT_EQ(got, c.notches) << c.name;
    }
}
