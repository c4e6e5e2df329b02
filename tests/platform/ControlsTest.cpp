// The small controls of the information dialog, drawn on the headless backend.

#include <gtest/gtest.h>

#include "Application.h"
#include "Button.h"
#include "Colors.h"
#include "Form.h"
#include "GroupBox.h"
#include "HeadlessBackend.h"
#include "Label.h"

namespace {

// Gives each test a fresh headless backend and a form of 120 x 60. Both pointers only observe: the
// backend belongs to the application, which also destroys the form.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plain pointer has to be taken before the move, which leaves the owning one empty.
        auto made = makeHeadlessBackend();
        backend = made.get();
        app().setBackend(std::move(made));
        app().CreateForm(form);
        form->Width = 120;
        form->Height = 60;
        form->Color = clBtnFace;
    }
    void TearDown() override
    {
        // The forms go first, while the backend they were shown on is still set.
        app().destroyForms();
        app().setBackend(nullptr);
    }

    // Paints are delivered only when pumped, so the form is shown and pumped before its surface is
    // read. Tests that keep the reference must pump again after input to see the new state.
    const Surface& shown()
    {
        form->Show();
        backend->pumpPaints();
        return *backend->surface(*form);
    }

    // A COLORREF has red in its lowest byte, a surface pixel has blue there: pure blue 0xFF0000
    // becomes 0x0000FF.
    static uint32_t pixel(COLORREF c) { return swapRedBlue(c); }

    HeadlessBackend* backend = nullptr;
    Form* form = nullptr;
};

}  // namespace

TEST_F(ControlsTest, ALabelIsAsLargeAsItsTextAndDrawsInsideItself)
{
    auto* label = new Label;
    form->InsertControl(label);
    // The 1 x 1 size is a placeholder that the caption must replace, while the position stays.
    label->SetBounds(10, 10, 1, 1);
    label->SetCaption("Created with");
    const Font& font = sharedFont(defaultFormFont());
    EXPECT_EQ(label->Width, font.textWidth("Created with"));
    EXPECT_EQ(label->Height, font.cellHeight());
    EXPECT_EQ(label->Left, 10);

    const Surface& s = shown();
    int ink = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const bool inside =
                x >= 10 && y >= 10 && x < 10 + label->Width && y < 10 + label->Height;
            if (s.row(y)[x] != pixel(clBtnFace)) {
                EXPECT_TRUE(inside) << x << "," << y;
                ++ink;
            }
        }
    // Without this, a label that drew nothing would pass, since the loop checks only pixels that
    // differ from the background.
    EXPECT_GT(ink, 20);
}

TEST_F(ControlsTest, ALabelWithoutAutoSizeKeepsItsBounds)
{
    auto* label = new Label;
    form->InsertControl(label);
    // Switched off before the bounds and the caption are set, so that neither can resize the label
    // to its text.
    label->AutoSize = false;
    label->SetBounds(0, 0, 5, 5);
    label->SetCaption("A long caption");
    EXPECT_EQ(label->Width, 5);
}

TEST_F(ControlsTest, AnUnderlinedBlueLabelDrawsItsUnderlineInBlue)
{
    auto* label = new Label;
    form->InsertControl(label);
    label->SetBounds(4, 4, 1, 1);
    const LOGFONT link = makeLogFont("MS Sans Serif", -11, 400, true);
    label->SetFont(link, clBlue);
    label->SetCaption("www");
    label->SetCursor(crHandPoint);
    const Surface& s = shown();
    const Font& font = sharedFont(link);
    // The label's top, plus the ascent down to the baseline, plus the underline's distance below
    // it. The caption has no descenders that could put ink on this row.
    const int row = 4 + font.ascent() + font.underlinePosition();
    EXPECT_EQ(s.row(row)[4 + label->Width / 2], 0x0000FFu);
    form->mouseInput(mouseMessage(msg::WM_MOUSEMOVE, 0, 5, 5));
    EXPECT_EQ(backend->lastCursor(), crHandPoint);
}

TEST_F(ControlsTest, AButtonIsARaisedBoxWithItsCaptionCentred)
{
    auto* button = new Button;
    form->InsertControl(button);
    button->SetBounds(10, 10, 75, 25);
    button->Caption = "OK";
    const Surface& s = shown();
    // Coordinates relative to the button: for 75 x 25, the last pixel is (74, 24).
    auto at = [&](int x, int y) { return s.row(10 + y)[10 + x]; };
    EXPECT_EQ(at(0, 0), pixel(clBtnHighlight));
    EXPECT_EQ(at(74, 24), pixel(cl3DDkShadow));
    EXPECT_EQ(at(1, 1), pixel(cl3DLight));
    EXPECT_EQ(at(73, 23), pixel(clBtnShadow));
    EXPECT_EQ(at(5, 12), pixel(clBtnFace));
    // The caption's ink is centred: as much left of the middle as right of it, within a pixel
    // or two of the glyphs' side bearings.
    int left = 75, right = -1;
    // Leaves out the two pixels of bevel along each edge, which would otherwise count as ink.
    for (int y = 2; y < 23; ++y)
        for (int x = 2; x < 73; ++x)
            if (at(x, y) != pixel(clBtnFace)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // If no ink was found, left is still 75 and right still -1, and this fails.
    ASSERT_LT(left, right);
    // Columns run from 0 to 74, so centred ink has ends that add up to 74, such as 30 and 44.
    EXPECT_NEAR(left + right, 74, 3);
}

TEST_F(ControlsTest, ADefaultButtonIsFramedAndEnterClicksIt)
{
    auto* box = new GroupBox;
    form->InsertControl(box);
    box->SetBounds(4, 4, 100, 30);
    auto* label = new Label;
    // The label sits inside the box and the button directly on the form, so Enter has to get from
    // a nested control to a button outside its parent.
    box->InsertControl(label);
    auto* button = new Button;
    form->InsertControl(button);
    button->SetBounds(10, 34, 75, 25);
    button->Default = true;
    int clicks = 0;
    button->OnClick = [&](Control&) { ++clicks; };
    const Surface& s = shown();
    // The frame takes the outermost pixel, where a button that is not the default shows its
    // highlight.
    EXPECT_EQ(s.row(34)[10], pixel(clBlack));

    form->keyInput(keyMessage(msg::CN_KEYDOWN, vk::RETURN, 1));
    EXPECT_EQ(clicks, 1) << "nothing focused";
    label->SetFocus();
    form->keyInput(keyMessage(msg::CN_KEYDOWN, vk::RETURN, 1));
    EXPECT_EQ(clicks, 2) << "a control that leaves the key to the dialog";
    // Neither Space, with the focus on the label, nor the release of Enter may click the default
    // button.
    form->keyInput(keyMessage(msg::CN_KEYDOWN, vk::SPACE, 1));
    form->keyInput(keyMessage(msg::CN_KEYUP, vk::RETURN, 0xC0000001u));
    EXPECT_EQ(clicks, 2);
    button->Default = false;
    form->keyInput(keyMessage(msg::CN_KEYDOWN, vk::RETURN, 1));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, AButtonClicksOnReleaseInsideAndLooksPushedWhileHeld)
{
    auto* button = new Button;
    form->InsertControl(button);
    button->SetBounds(10, 10, 75, 25);
    int clicks = 0;
    button->OnClick = [&](Control&) { ++clicks; };
    const Surface& s = shown();
    form->mouseInput(mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 20, 20));
    backend->pumpPaints();
    EXPECT_EQ(s.row(10)[10], pixel(clBtnShadow)) << "pushed in";
    // Column 200 is beyond the form's width of 120, so the button learns of this move only because
    // the press keeps the mouse directed to it.
    form->mouseInput(mouseMessage(msg::WM_MOUSEMOVE, MK_LBUTTON, 200, 20));
    backend->pumpPaints();
    EXPECT_EQ(s.row(10)[10], pixel(clBtnHighlight)) << "raised while the pointer is away";
    form->mouseInput(mouseMessage(msg::WM_LBUTTONUP, 0, 200, 20));
    EXPECT_EQ(clicks, 0) << "released outside";
    form->mouseInput(mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 20, 20));
    form->mouseInput(mouseMessage(msg::WM_LBUTTONUP, 0, 20, 20));
    // Windows sends this message in place of the second press, so a button that ignored it would
    // count one click instead of two.
    form->mouseInput(mouseMessage(msg::WM_LBUTTONDBLCLK, MK_LBUTTON, 20, 20));
    form->mouseInput(mouseMessage(msg::WM_LBUTTONUP, 0, 20, 20));
    EXPECT_EQ(clicks, 2) << "both clicks of a double click";
}

TEST_F(ControlsTest, AGroupBoxDrawsAnEtchedFrame)
{
    auto* box = new GroupBox;
    form->InsertControl(box);
    box->SetBounds(4, 4, 50, 40);
    const Surface& s = shown();
    // The top line runs through the middle of the caption's height. With a cell height of 13 it
    // would be row 4 + 6 - 1 = 9, with the highlight on row 10 and plain face on row 11.
    const int top = 4 + sharedFont(defaultFormFont()).cellHeight() / 2 - 1;
    EXPECT_EQ(s.row(top)[20], pixel(clBtnShadow));
    EXPECT_EQ(s.row(top + 1)[20], pixel(clBtnHighlight));
    EXPECT_EQ(s.row(top + 2)[20], pixel(clBtnFace));
    EXPECT_EQ(s.row(30)[4], pixel(clBtnShadow));
    EXPECT_EQ(s.row(30)[5], pixel(clBtnHighlight));
    // The last row of a box 40 high that starts at 4; the light line is the outer one at the
    // bottom.
    EXPECT_EQ(s.row(4 + 39)[20], pixel(clBtnHighlight));
    EXPECT_EQ(s.row(top - 1)[20], pixel(clBtnFace)) << "nothing above the frame";
}
