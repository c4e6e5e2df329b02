#pragma once
// Input reaches a control as a Message in the Windows numbering, so that the code above the
// platform layer reads like its design and a native Windows backend passes messages through.

#include <cstdint>

namespace msg {
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
// The component library's control notifications of WM_KEYDOWN and WM_KEYUP.
inline constexpr uint32_t CN_KEYDOWN = 0xBD00;
inline constexpr uint32_t CN_KEYUP = 0xBD01;
}  // namespace msg

// Key flags of mouse messages.
inline constexpr uint32_t MK_LBUTTON = 0x01;
inline constexpr uint32_t MK_RBUTTON = 0x02;
inline constexpr uint32_t MK_SHIFT = 0x04;
inline constexpr uint32_t MK_CONTROL = 0x08;
inline constexpr uint32_t MK_MBUTTON = 0x10;

// Virtual key codes. Letters and digits are their upper-case ASCII codes ('A' = 0x41).
namespace vk {
inline constexpr uint16_t BACK = 0x08;
inline constexpr uint16_t TAB = 0x09;
inline constexpr uint16_t RETURN = 0x0D;
inline constexpr uint16_t SHIFT = 0x10;
inline constexpr uint16_t CONTROL = 0x11;
inline constexpr uint16_t MENU = 0x12;  // Alt
inline constexpr uint16_t ESCAPE = 0x1B;
inline constexpr uint16_t SPACE = 0x20;
inline constexpr uint16_t PRIOR = 0x21;  // Page Up
inline constexpr uint16_t NEXT = 0x22;   // Page Down
inline constexpr uint16_t END = 0x23;
inline constexpr uint16_t HOME = 0x24;
inline constexpr uint16_t LEFT = 0x25;
inline constexpr uint16_t UP = 0x26;
inline constexpr uint16_t RIGHT = 0x27;
inline constexpr uint16_t DOWN = 0x28;
inline constexpr uint16_t INSERT = 0x2D;
inline constexpr uint16_t NUMPAD0 = 0x60;  // NUMPAD0 + n for keypad digit n
inline constexpr uint16_t NUMPAD2 = 0x62;
inline constexpr uint16_t NUMPAD4 = 0x64;
inline constexpr uint16_t NUMPAD6 = 0x66;
inline constexpr uint16_t NUMPAD8 = 0x68;
inline constexpr uint16_t MULTIPLY = 0x6A;
inline constexpr uint16_t ADD = 0x6B;
inline constexpr uint16_t SUBTRACT = 0x6D;
inline constexpr uint16_t DECIMAL = 0x6E;
inline constexpr uint16_t DIVIDE = 0x6F;
inline constexpr uint16_t F1 = 0x70;  // F1 + n - 1 for Fn, up to F12
inline constexpr uint16_t F11 = 0x7A;
inline constexpr uint16_t OEM_PLUS = 0xBB;   // the main row's "=" / "+" key
inline constexpr uint16_t OEM_MINUS = 0xBD;  // the main row's "-" key
inline constexpr uint16_t OEM_2 = 0xBF;      // "/" / "?" on a US layout
}  // namespace vk

// Bit 30 of a key message's data: the key was already down (an automatic repeat).
inline constexpr uint32_t KEY_REPEAT_BIT = 1u << 30;
// Bit 29 of a key message's data: Alt was held (the system's context code).
inline constexpr uint32_t KEY_ALT_BIT = 1u << 29;

// One message: wParam and lParam packed as Windows packs them.
//   mouse:  wParam = key flags, with the wheel delta in the high 16 bits for WM_MOUSEWHEEL;
//           lParam = x in the low 16 bits, y in the high 16 bits, both signed.
//   key:    wParam = virtual key code, lParam = key data.
struct Message {
    uint32_t msg = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    intptr_t result = 0;
};

Message mouseMessage(uint32_t msg, uint32_t keyFlags, int x, int y);
Message wheelMessage(uint32_t keyFlags, int16_t delta, int x, int y);
Message keyMessage(uint32_t msg, uint16_t virtualKey, uint32_t keyData);
// Replaces the point of a mouse message.
void setMousePoint(Message& message, int x, int y);

inline uint32_t keyFlags(const Message& m) { return uint32_t(m.wParam & 0xFFFF); }
inline int16_t wheelDelta(const Message& m) { return int16_t((m.wParam >> 16) & 0xFFFF); }
inline int16_t mouseX(const Message& m) { return int16_t(uint32_t(m.lParam) & 0xFFFF); }
inline int16_t mouseY(const Message& m) { return int16_t((uint32_t(m.lParam) >> 16) & 0xFFFF); }
inline uint16_t virtualKey(const Message& m) { return uint16_t(m.wParam); }
inline uint32_t keyData(const Message& m) { return uint32_t(m.lParam); }
