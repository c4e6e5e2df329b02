// The information dialog's layout with the fonts as they are realised here: every control lies
// inside its container, and the group box's texts inside its frame, so no text crosses a line.

#include <gtest/gtest.h>

#include "Application.h"
#include "HeadlessBackend.h"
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

// On a display of scale 2 the layout and the labels' texts are twice as large as at scale 1, and
// still inside their containers.
TEST(InfoDlgTest, TheLayoutGrowsWithTheDisplayScale)
{
    const TSettingsDlg base;
    auto backend = makeHeadlessBackend();
    backend->setDisplayScale(2);
    app().setBackend(std::move(backend));
    const TSettingsDlg large;
    expectInside(large, 0);
    expectInside(*large.GroupBox1, GROUP_BOX_FRAME);
    EXPECT_EQ(large.Width, 2 * base.Width);
    EXPECT_EQ(large.Height, 2 * base.Height);
    EXPECT_EQ(large.Button1->Left, 2 * base.Button1->Left);
    EXPECT_EQ(large.Button1->Width, 2 * base.Button1->Width);
    EXPECT_EQ(large.Button1->font.lfHeight, 2 * base.Button1->font.lfHeight);
    EXPECT_EQ(large.GroupBox1->font.lfHeight, 2 * base.GroupBox1->font.lfHeight);
    for (const auto& [small, grown] :
         {std::pair(base.Label1, large.Label1), std::pair(base.Label2, large.Label2),
          std::pair(base.Label3, large.Label3)}) {
        SCOPED_TRACE(small->Caption());
        EXPECT_EQ(grown->Top, 2 * small->Top);
        EXPECT_NEAR(grown->Height, 2 * small->Height, 2);
        EXPECT_NEAR(grown->Width, 2 * small->Width, small->Width / 8);
    }
    app().setBackend(nullptr);
}
