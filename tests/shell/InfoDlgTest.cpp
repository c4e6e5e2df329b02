// The information dialog's layout with the fonts as they are realised here: every control lies
// inside its container, and the group box's texts inside its frame, so no text crosses a line.

#include <gtest/gtest.h>

#include "InfoDlg.h"

namespace {

// The lines of a group box's frame take its outermost two pixels on the right and at the bottom.
constexpr int GROUP_BOX_FRAME = 2;

void expectInside(const Control& container, int frame)
{
    for (const Control* control : container.Controls()) {
        SCOPED_TRACE(testing::Message() << "the control at " << control->Left << ", "
                                        << control->Top);
        EXPECT_GE(control->Left, 0);
        EXPECT_GE(control->Top, 0);
        EXPECT_LE(control->Left + control->Width, container.Width - frame);
        EXPECT_LE(control->Top + control->Height, container.Height - frame);
    }
}

}  // namespace

TEST(InfoDlgTest, ControlsAndTextsStayInsideTheirContainers)
{
    TSettingsDlg dialog;
    expectInside(dialog, 0);
    expectInside(*dialog.GroupBox1, GROUP_BOX_FRAME);
    for (const Label* label : {dialog.Label1, dialog.Label2, dialog.Label3})
        EXPECT_GT(label->Width, 0) << label->Caption();
}
