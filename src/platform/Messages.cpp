/*
 * Packs input into the wParam and lParam layout that the accessors in Messages.h unpack.
 */
#include "Messages.h"

static intptr_t packPoint(int x, int y)
{
    // The 16-bit casts keep a negative x out of the y half: (-2, 3) becomes 0x0003FFFE.
    return intptr_t(uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}

Message mouseMessage(uint32_t msg, uint32_t keyFlags, int x, int y)
{
    return {msg, keyFlags, packPoint(x, y), 0};
}

Message wheelMessage(uint32_t keyFlags, int16_t delta, int x, int y)
{
    return {msg::WM_MOUSEWHEEL, (uintptr_t(uint16_t(delta)) << 16) | (keyFlags & 0xFFFF),
            packPoint(x, y), 0};
}

Message keyMessage(uint32_t msg, uint16_t virtualKey, uint32_t keyData)
{
    return {msg, virtualKey, intptr_t(keyData), 0};
}

void setMousePoint(Message& message, int x, int y)
{
    message.lParam = packPoint(x, y);
}
