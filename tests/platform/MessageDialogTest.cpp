// The application's own error box on the headless backend: its layout at two display scales, the
// keys and the button that close it, its error sign, and the modal run it is shown in.

#include <gtest/gtest.h>

#include <string>

#include "Application.h"
#include "Colors.h"
#include "HeadlessBackend.h"
#include "MessageDialog.h"

namespace {

const std::string LONG_TEXT =
    "The panorama in harbour-at-dawn-from-the-north-pier.jpg cannot be read as a JPEG picture: "
    "Premature end of JPEG file. The file may have been cut short while it was copied.";

class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override { useBackend(1.0); }
    void TearDown() override
    {
        app().destroyForms();
        app().setBackend(nullptr);
    }
    void useBackend(double scale)
    {
        auto made = makeHeadlessBackend();
        made->setDisplayScale(scale);
        backend = made.get();
        app().setBackend(std::move(made));
    }
    HeadlessBackend* backend = nullptr;
};

void expectInside(const Form& form, const Control& control)
{
    EXPECT_GE(control.Left, 0);
    EXPECT_GE(control.Top, 0);
    EXPECT_LE(control.Left + control.Width, form.Width);
    EXPECT_LE(control.Top + control.Height, form.Height);
}

// The text's lines, rejoined with the spaces at their breaks.
std::string joined(const MessageDialog& box)
{
    std::string text;
    for (const Label* line : box.Lines)
        text += (text.empty() ? "" : " ") + line->Caption();
    return text;
}

}  // namespace

// A long message wraps into lines that keep their words, stand one under the other beside the
// sign, and are all narrower than the box is wide; OK is centred below them; the title is the
// one given.
TEST_F(MessageDialogTest, ALongTextWrapsBesideTheSignAboveOK)
{
    const MessageDialog box("Orbiview", LONG_TEXT);
    EXPECT_EQ(box.Caption, "Orbiview");
    ASSERT_GE(box.Lines.size(), 3u);
    EXPECT_EQ(joined(box), LONG_TEXT);
    EXPECT_LT(box.Width, 500);
    expectInside(box, *box.Sign);
    expectInside(box, *box.OK);
    for (const Label* line : box.Lines) {
        SCOPED_TRACE(line->Caption());
        expectInside(box, *line);
        EXPECT_GE(line->Left, box.Sign->Left + box.Sign->Width);
        EXPECT_LE(line->Top + line->Height, box.OK->Top);
    }
    for (size_t i = 1; i < box.Lines.size(); ++i)
        EXPECT_EQ(box.Lines[i]->Top, box.Lines[i - 1]->Top + box.Lines[i - 1]->Height);
    EXPECT_NEAR(box.OK->Left + box.OK->Width / 2, box.Width / 2, 1);
    EXPECT_TRUE(box.OK->Default);
}

// A short message is one line beside the middle of the sign; text that Windows-1252 lacks shows
// as '?', the rest as it is.
TEST_F(MessageDialogTest, AShortTextIsOneLineBesideTheSign)
{
    const MessageDialog box("Orbiview", "\xE4\xB8\xAD.jpg: caf\xC3\xA9 is no JPEG picture.");
    ASSERT_EQ(box.Lines.size(), 1u);
    EXPECT_EQ(box.Lines[0]->Caption(), "?.jpg: caf\xE9 is no JPEG picture.");
    const Label& line = *box.Lines[0];
    EXPECT_NEAR(line.Top + line.Height / 2, box.Sign->Top + box.Sign->Height / 2, 1);
}

// At display scale 2 the box, its sign and OK are twice as large, with the same lines.
TEST_F(MessageDialogTest, TheBoxGrowsWithTheDisplayScale)
{
    const MessageDialog base("Orbiview", LONG_TEXT);
    useBackend(2.0);
    const MessageDialog large("Orbiview", LONG_TEXT);
    EXPECT_EQ(large.Sign->Width, 2 * base.Sign->Width);
    EXPECT_EQ(large.OK->Width, 2 * base.OK->Width);
    EXPECT_EQ(large.OK->Height, 2 * base.OK->Height);
    EXPECT_EQ(large.OK->font.lfHeight, 2 * base.OK->font.lfHeight);
    EXPECT_EQ(large.Lines.size(), base.Lines.size());
    EXPECT_NEAR(large.Width, 2 * base.Width, base.Width / 8);
    EXPECT_NEAR(large.Height, 2 * base.Height, 4);
}

// Return, Space and Escape close the box, as a click on OK does; other keys leave it shown.
TEST_F(MessageDialogTest, ReturnSpaceEscapeAndOKCloseIt)
{
    const struct {
        const char* what;
        uint16_t key;
        bool closes;
    } cases[] = {
        {"Return", vk::RETURN, true}, {"Space", vk::SPACE, true},  {"Escape", vk::ESCAPE, true},
        {"A", 'A', false},            {"Left", vk::LEFT, false},   {"F1", vk::F1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageDialog box("Orbiview", "No panorama.");
        box.Show();
        box.keyInput(keyMessage(msg::CN_KEYDOWN, c.key, 1));
        EXPECT_EQ(box.Visible(), !c.closes);
        EXPECT_EQ(backend->shown(box), !c.closes);
    }
    MessageDialog box("Orbiview", "No panorama.");
    box.Show();
    const int x = box.OK->Left + box.OK->Width / 2, y = box.OK->Top + box.OK->Height / 2;
    box.mouseInput(mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, x, y));
    box.mouseInput(mouseMessage(msg::WM_LBUTTONUP, 0, x, y));
    EXPECT_FALSE(box.Visible());
}

// The sign is a red disc with a white cross on the box's face.
TEST_F(MessageDialogTest, TheSignIsAWhiteCrossOnARedDisc)
{
    MessageDialog box("Orbiview", "No panorama.");
    box.Show();
    backend->pumpPaints();
    const Surface& s = *backend->surface(box);
    const Control& sign = *box.Sign;
    const auto at = [&](int x, int y) { return s.row(sign.Top + y)[sign.Left + x]; };
    const int size = sign.Width;
    EXPECT_EQ(at(0, 0), swapRedBlue(clBtnFace));                 // outside the disc
    EXPECT_EQ(at(size / 2, size / 2), swapRedBlue(clWhite));      // where the strokes cross
    const uint32_t red = at(size / 2, size / 8);                   // above the cross
    EXPECT_GT((red >> 16) & 0xFF, 0xA0u);
    EXPECT_LT((red >> 8) & 0xFF, 0x60u);
    EXPECT_LT(red & 0xFF, 0x60u);
}

// ShowModal runs the loop until the form closes, though another form stays shown; meanwhile that
// form's keys and mouse are held back, and it gets them again afterwards.
TEST_F(MessageDialogTest, ShowModalRunsUntilTheFormClosesAndHoldsBackTheOthers)
{
    class Recorder : public Form {
    public:
        int keys = 0;
        void Dispatch(Message& message) override
        {
            keys += message.msg == msg::CN_KEYDOWN;
            Form::Dispatch(message);
        }
    };
    // Closes itself at its first paint, after offering a key to the other form.
    class SelfClosing : public Form {
    public:
        explicit SelfClosing(Form& other) : other(other) {}
        void Paint() override
        {
            other.keyInput(keyMessage(msg::CN_KEYDOWN, 'A', 1));
            Close();
        }
        Form& other;
    };
    Recorder* main = nullptr;
    app().CreateForm(main);
    main->Show();
    SelfClosing modal(*main);
    modal.ShowModal();
    EXPECT_FALSE(modal.Visible());
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(app().Terminated());
    EXPECT_EQ(main->keys, 0);
    main->keyInput(keyMessage(msg::CN_KEYDOWN, 'A', 1));
    EXPECT_EQ(main->keys, 1);
}
