/*
 * Packs mouse, wheel and key messages with the maker functions and reads them back with the
 * accessors, checking that no field disturbs its neighbours.
 */
#include <gtest/gtest.h>

#include "Messages.h"

TEST(Messages, MousePointsRoundTripAsSigned16BitValues)
{
    // Includes both ends of the signed 16-bit range, and negative pairs, whose sign bits must not
    // spill from one coordinate into the other.
    const std::pair<int, int> points[] = {{0, 0}, {1, 2}, {-1, -2}, {32767, -32768}, {640, 480}};
    for (const auto& [x, y] : points) {
        const Message m = mouseMessage(msg::WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, x, y);
        EXPECT_EQ(m.msg, msg::WM_MOUSEMOVE);
        EXPECT_EQ(mouseX(m), x);
        EXPECT_EQ(mouseY(m), y);
        EXPECT_EQ(keyFlags(m), MK_LBUTTON | MK_SHIFT);
    }
    // Beyond 16 bits the value wraps, as the system's packing does.
    EXPECT_EQ(mouseX(mouseMessage(msg::WM_MOUSEMOVE, 0, 65536 + 7, 0)), 7);
}

TEST(Messages, SetMousePointKeepsTheRest)
{
    Message m = mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 10, 20);
    // A negative x is the harder case: only its low 16 bits may be stored, or y would change too.
    setMousePoint(m, -3, 4);
    EXPECT_EQ(mouseX(m), -3);
    EXPECT_EQ(mouseY(m), 4);
    EXPECT_EQ(keyFlags(m), MK_LBUTTON);
    EXPECT_EQ(m.msg, msg::WM_LBUTTONDOWN);
}

TEST(Messages, WheelDeltaSitsBesideTheKeyFlags)
{
    // The delta shares a field with the key flags, so each sign and the lowest 16-bit value are
    // tried with flags set.
    for (const int16_t delta : {int16_t(120), int16_t(-120), int16_t(0), int16_t(-32768)}) {
        const Message m = wheelMessage(MK_CONTROL | MK_MBUTTON, delta, -5, 600);
        EXPECT_EQ(m.msg, msg::WM_MOUSEWHEEL);
        EXPECT_EQ(wheelDelta(m), delta);
        EXPECT_EQ(keyFlags(m), MK_CONTROL | MK_MBUTTON);
        EXPECT_EQ(mouseX(m), -5);
        EXPECT_EQ(mouseY(m), 600);
    }
}

TEST(Messages, KeyMessagesCarryTheCodeAndTheRepeatBit)
{
    const Message first = keyMessage(msg::CN_KEYDOWN, vk::RIGHT, 1);
    const Message repeat = keyMessage(msg::CN_KEYDOWN, vk::RIGHT, 1 | KEY_REPEAT_BIT);
    // The key data has its top bits set and must come back unchanged.
    const Message up = keyMessage(msg::CN_KEYUP, 'I', 0xC0000001u);
    EXPECT_EQ(virtualKey(first), vk::RIGHT);
    EXPECT_EQ(keyData(first) & KEY_REPEAT_BIT, 0u);
    EXPECT_NE(keyData(repeat) & KEY_REPEAT_BIT, 0u);
    EXPECT_EQ(virtualKey(up), 'I');
    EXPECT_EQ(keyData(up), 0xC0000001u);
}
