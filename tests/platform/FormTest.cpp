// Forms and controls on the headless backend: showing, closing, painting, and how input reaches
// controls.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Application.h"
#include "Backend.h"
#include "Form.h"
#include "HeadlessBackend.h"

namespace {

// A control that records what reaches it and paints its colour.
class Probe : public Control {
public:
    // A COLORREF keeps red in its low byte, so the default is red and appears on the surface as
    // 0xFF0000.
    explicit Probe(COLORREF colour = 0x0000FF) : colour(colour) {}

    // For key messages x and y are decoded from the key data and are no point.
    struct Seen {
        uint32_t msg;
        int x, y;
    };
    std::vector<Seen> seen;
    int paints = 0;
    COLORREF colour;

    // Records the message before passing it on, so the control's ordinary handling still takes
    // place.
    void Dispatch(Message& message) override
    {
        seen.push_back({message.msg, mouseX(message), mouseY(message)});
        Control::Dispatch(message);
    }
    // Counts the call even when there is no surface to draw on. The rectangle starts at 0, 0
    // because drawing is relative to the control, wherever it lies in the form.
    void Paint() override
    {
        ++paints;
        WindowDC dc(*this);
        if (Surface* s = dc.surface())
            s->fillRect({0, 0, Width, Height}, colour);
    }
};

// Logs its life-cycle events in order, so a test can compare the whole sequence at once. The
// answer to a close request comes from allowClose, and clientAtShow stays -1 until FormShow has
// run.
class TestForm : public Form {
public:
    std::vector<std::string> calls;
    bool allowClose = true;
    int clientAtShow = -1;

    void FormCreate() override { calls.push_back("create"); }
    void FormShow() override
    {
        calls.push_back(window() ? "show with window" : "show without window");
        clientAtShow = Width;
    }
    void FormCloseQuery(bool& canClose) override
    {
        calls.push_back("closequery");
        canClose = allowClose;
    }
    void FormClose() override { calls.push_back("close"); }
};

// Gives each test a fresh headless backend and removes the forms afterwards, because app() is
// shared by the tests.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = makeHeadlessBackend();
        // The plain pointer is taken before the move, which leaves made empty. From then on app()
        // owns the backend and this pointer only borrows it.
        backend = made.get();
        app().setBackend(std::move(made));
    }
    void TearDown() override
    {
        // Forms go first, while the backend they were shown on is still set.
        app().destroyForms();
        app().setBackend(nullptr);
    }

    // A shown 100 x 80 form with a probe at (10, 20, 30 x 40).
    TestForm* shownFormWithProbe(Probe*& probe)
    {
        // Uninitialised until CreateForm assigns it. The form is later removed by destroyForms, so
        // tests do not delete it.
        TestForm* form;
        app().CreateForm(form);
        form->Width = 100;
        form->Height = 80;
        probe = new Probe;
        form->InsertControl(probe);
        probe->SetBounds(10, 20, 30, 40);
        form->Show();
        return form;
    }

    HeadlessBackend* backend = nullptr;
};

}  // namespace

TEST_F(FormTest, CreateFormRunsFormCreateAndTheFirstBecomesTheMainForm)
{
    TestForm *first, *second;
    app().CreateForm(first);
    app().CreateForm(second);
    EXPECT_EQ(app().MainForm, first);
    EXPECT_EQ(first->calls, std::vector<std::string>{"create"});
    EXPECT_EQ(first->window(), nullptr) << "not visible when created";
}

TEST_F(FormTest, ShowMakesTheWindowRunsFormShowThenMapsIt)
{
    TestForm* form;
    app().CreateForm(form);
    form->Width = 120;
    form->Height = 90;
    form->Show();
    EXPECT_EQ(form->calls, (std::vector<std::string>{"create", "show with window"}));
    EXPECT_TRUE(backend->shown(*form));
    // An ASSERT, because the next check dereferences the surface.
    ASSERT_NE(backend->surface(*form), nullptr);
    EXPECT_EQ(backend->surface(*form)->width(), 120);
    EXPECT_EQ(backend->invalidateCount(*form), 1) << "the first paint is asked for";
    form->Show();
    EXPECT_EQ(form->calls.size(), 2u) << "showing a shown form does nothing";
}

TEST_F(FormTest, TheWindowSizeReachesAlClientControls)
{
    TestForm* form;
    app().CreateForm(form);
    // The stored size and the outer size differ on purpose, to tell which applies when: FormShow
    // still sees 612, and the aligned panel ends at 800 x 600 instead of its own 200 x 200.
    form->Width = 612;
    form->Height = 408;
    form->OuterWidth = 800;  // this backend has no frame: the outer size is the client size
    form->OuterHeight = 600;
    auto* panel = new Probe;
    form->InsertControl(panel);
    panel->SetBounds(0, 0, 200, 200);
    panel->align = Align::alClient;
    form->Show();
    EXPECT_EQ(form->clientAtShow, 612) << "FormShow sees the stored size";
    EXPECT_EQ(panel->Width, 800);
    EXPECT_EQ(panel->Height, 600);
    // A size change reported by the backend reaches the aligned panel without another Show.
    backend->resize(*form, 640, 480);
    EXPECT_EQ(panel->Width, 640);
    EXPECT_EQ(panel->Height, 480);
}

TEST_F(FormTest, AMaximizedBorderlessFormCoversTheScreen)
{
    // Set before Show, which is when the maximized form takes the screen's size in place of its
    // stored 612 x 408.
    backend->setScreenSize(1024, 768);
    TestForm* form;
    app().CreateForm(form);
    form->borderStyle = BorderStyle::bsNone;
    form->windowState = WindowState::wsMaximized;
    form->Width = 612;
    form->Height = 408;
    form->Show();
    EXPECT_EQ(form->Width, 1024);
    EXPECT_EQ(form->Height, 768);
}

TEST_F(FormTest, ClosingTheMainFormAsksHidesAndEndsTheLoop)
{
    TestForm* form;
    app().CreateForm(form);
    form->Show();
    // A refused close stops after the query: the form stays shown and the loop is not ended. That
    // is why the log below holds two queries but one close.
    form->allowClose = false;
    form->Close();
    EXPECT_TRUE(backend->shown(*form));
    EXPECT_FALSE(app().Terminated());
    form->allowClose = true;
    form->Close();
    EXPECT_EQ(form->calls, (std::vector<std::string>{"create", "show with window", "closequery",
                                                     "closequery", "close"}));
    EXPECT_FALSE(backend->shown(*form));
    EXPECT_TRUE(app().Terminated());
}

TEST_F(FormTest, AnInvalidateFromAnotherThreadIsPaintedOnTheMainThread)
{
    // The first frame starts a thread that invalidates; the frame that follows ends the loop.
    class Renderer : public Probe {
    public:
        std::thread thread;
        std::thread::id paintedOn;
        int frames = 0;
        void Paint() override
        {
            // Fills first, so the surface holds the probe's colour after either frame.
            Probe::Paint();
            paintedOn = std::this_thread::get_id();
            if (++frames == 1)
                thread = std::thread([this] { Invalidate(); });
            else
                app().MainForm->Close();
        }
    };
    TestForm* form;
    app().CreateForm(form);
    form->Width = form->Height = 4;
    auto* renderer = new Renderer;
    form->InsertControl(renderer);
    renderer->align = Align::alClient;
    // There is no Show here: Run brings up the main form itself and returns after the second frame
    // has closed it.
    app().Run();
    // Joined before the renderer is destroyed, since destroying a std::thread that is still
    // joinable terminates the program.
    renderer->thread.join();
    EXPECT_EQ(renderer->frames, 2);
    EXPECT_EQ(renderer->paintedOn, std::this_thread::get_id());
    // The surface can still be read after Close, which hid the form but did not destroy it.
    EXPECT_EQ(backend->surface(*form)->row(0)[0], 0xFF0000u) << "the probe's colour, 0x00RRGGBB";
}

TEST_F(FormTest, AnErrorInAHandlerIsShownAndTheLoopGoesOn)
{
    class Thrower : public Probe {
    public:
        int frames = 0;
        void Paint() override
        {
            if (++frames == 1) {
                // The request has to come before the throw, which leaves Paint at once; it brings
                // the second frame, and that one closes the form.
                Invalidate();
                throw std::runtime_error("paint failed");
            }
            app().MainForm->Close();
        }
    };
    TestForm* form;
    app().CreateForm(form);
    auto* thrower = new Thrower;
    form->InsertControl(thrower);
    app().Title = "Panorama";
    // The error is reported twice, in a message box and on stderr, so stderr is captured around
    // the loop.
    testing::internal::CaptureStderr();
    app().Run();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    ASSERT_EQ(backend->messageBoxes().size(), 1u);
    EXPECT_EQ(backend->messageBoxes()[0].title, "Panorama");
    EXPECT_EQ(backend->messageBoxes()[0].text, "paint failed");
    EXPECT_NE(stderrText.find("paint failed"), std::string::npos);
    EXPECT_EQ(thrower->frames, 2);
    // The title is put back because app() outlives this test.
    app().Title = "Orbiview";
}

TEST_F(FormTest, PaintFillsTheFormThenPaintsNestedControlsInOrder)
{
    TestForm* form;
    app().CreateForm(form);
    form->Width = 8;
    form->Height = 4;
    form->Color = 0x00F0F0F0;
    auto* box = new Probe(0x000000FF);  // red
    form->InsertControl(box);
    box->SetBounds(1, 1, 6, 3);
    auto* inner = new Probe(0x00FF0000);  // blue, relative to the box
    box->InsertControl(inner);
    // The box starts at (1, 1), so the inner control starts at (3, 2) in the form and covers
    // columns 3 and 4 of row 2.
    inner->SetBounds(2, 1, 2, 1);
    form->Show();
    // Show only asks for the paint; it is carried out here.
    backend->pumpPaints();
    const Surface& s = *backend->surface(*form);
    // Surface pixels are 0x00RRGGBB, so red and blue swap places against the COLORREF values
    // above, while the grey reads the same either way.
    const uint32_t F = 0xF0F0F0, R = 0xFF0000, B = 0x0000FF;
    const uint32_t expected[4][8] = {
        {F, F, F, F, F, F, F, F},
        {F, R, R, R, R, R, R, F},
        {F, R, R, B, B, R, R, F},
        {F, R, R, R, R, R, R, F},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(s.row(y)[x], expected[y][x]) << x << "," << y;
    // Parent is the form however deep the control is nested, whereas Container is the control
    // directly around it. WindowRect counts from the form: 1 + 2 = 3.
    EXPECT_EQ(inner->Parent(), form);
    EXPECT_EQ(inner->Container(), box);
    EXPECT_EQ(inner->WindowRect().left, 3);
}

TEST_F(FormTest, MouseInputGoesToTheControlUnderThePointInItsOwnCoordinates)
{
    Probe* probe;
    TestForm* form = shownFormWithProbe(probe);
    // The probe starts at (10, 20), so (15, 30) arrives as (5, 10). The next point lies outside it
    // and leaves nothing in its record.
    form->mouseInput(mouseMessage(msg::WM_MOUSEMOVE, 0, 15, 30));
    form->mouseInput(mouseMessage(msg::WM_MOUSEMOVE, 0, 5, 5));  // over the form itself
    ASSERT_EQ(probe->seen.size(), 1u);
    EXPECT_EQ(probe->seen[0].x, 5);
    EXPECT_EQ(probe->seen[0].y, 10);
}

TEST_F(FormTest, ALeftPressCapturesSoMovesOutsideStillArrive)
{
    Probe* probe;
    TestForm* form = shownFormWithProbe(probe);
    form->mouseInput(mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 12, 22));
    EXPECT_EQ(form->captureControl(), probe);
    EXPECT_TRUE(backend->captured(*form));
    // The point is far outside the probe and still arrives relative to it: -50 - 10 = -60 and 300
    // - 20 = 280. Negative coordinates are therefore normal during a capture.
    form->mouseInput(mouseMessage(msg::WM_MOUSEMOVE, MK_LBUTTON, -50, 300));
    form->mouseInput(mouseMessage(msg::WM_LBUTTONUP, 0, -60, 310));
    ASSERT_EQ(probe->seen.size(), 3u);
    EXPECT_EQ(probe->seen[1].x, -60);
    EXPECT_EQ(probe->seen[1].y, 280);
    EXPECT_EQ(probe->seen[2].msg, msg::WM_LBUTTONUP);
    // The release that the probe received also ended the capture, in the form and in the backend
    // alike.
    EXPECT_EQ(form->captureControl(), nullptr);
    EXPECT_FALSE(backend->captured(*form));
}

TEST_F(FormTest, AClickFiresOnClickOnlyWhenItEndsInsideAndADoubleClickIsNoSecondClick)
{
    Probe* probe;
    TestForm* form = shownFormWithProbe(probe);
    int clicks = 0, ups = 0;
    probe->OnClick = [&](Control&) { ++clicks; };
    probe->OnMouseUp = [&](Control&, int button, uint32_t, int, int) {
        EXPECT_EQ(button, mbLeft);
        ++ups;
    };
    // Three presses follow. The first is released inside and counts as a click. The second arrives
    // as a double click, so its release raises OnMouseUp alone. The third is released at (90, 70),
    // outside the probe, which still gets the release through the capture but no click. That makes
    // 1 click and 3 releases.
    form->mouseInput(mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 12, 22));
    form->mouseInput(mouseMessage(msg::WM_LBUTTONUP, 0, 12, 22));
    form->mouseInput(mouseMessage(msg::WM_LBUTTONDBLCLK, MK_LBUTTON, 12, 22));
    form->mouseInput(mouseMessage(msg::WM_LBUTTONUP, 0, 12, 22));
    form->mouseInput(mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 12, 22));
    form->mouseInput(mouseMessage(msg::WM_LBUTTONUP, 0, 90, 70));  // released elsewhere
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups, 3);
}

TEST_F(FormTest, KeysAndTheWheelGoToTheFocusedControl)
{
    Probe* probe;
    TestForm* form = shownFormWithProbe(probe);
    auto* other = new Probe;
    form->InsertControl(other);
    other->SetBounds(50, 0, 10, 10);
    form->keyInput(keyMessage(msg::CN_KEYDOWN, 'A', 1));
    EXPECT_TRUE(probe->seen.empty()) << "nothing focused: the form gets the key";
    probe->SetFocus();
    EXPECT_TRUE(probe->Focused());
    EXPECT_FALSE(other->Focused());
    form->keyInput(keyMessage(msg::CN_KEYDOWN, 'A', 1));
    // The point lies outside the 100 x 80 form, so the wheel can only have reached the probe
    // through the focus.
    form->keyInput(wheelMessage(0, -120, 700, 500));
    // Two messages, because the key sent before SetFocus never reached the probe.
    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_EQ(probe->seen[0].msg, msg::CN_KEYDOWN);
    EXPECT_EQ(probe->seen[1].msg, msg::WM_MOUSEWHEEL);
    EXPECT_EQ(probe->seen[1].x, 700) << "wheel points stay in screen coordinates";
}

TEST_F(FormTest, ADestroyedControlLeavesTheFocusAndTheCapture)
{
    Probe* probe;
    TestForm* form = shownFormWithProbe(probe);
    probe->SetFocus();
    form->mouseInput(mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 12, 22));
    // Deleted while it holds both focus and capture. The form and its window must drop their
    // pointers to it, or the input sent below would go to freed memory.
    delete probe;
    EXPECT_EQ(form->activeControl, nullptr);
    EXPECT_EQ(form->window()->focus(), nullptr);
    EXPECT_EQ(form->captureControl(), nullptr);
    EXPECT_TRUE(form->Controls().empty());
    form->keyInput(keyMessage(msg::CN_KEYDOWN, 'A', 1));  // reaches the form, not a dead control
    form->mouseInput(mouseMessage(msg::WM_MOUSEMOVE, MK_LBUTTON, 12, 22));
}

TEST_F(FormTest, LosingTheFocusOrTheCaptureReleasesAHeldButton)
{
    // Both events are called through member pointers, so they go through identical steps and must
    // have the same result.
    const struct {
        const char* event;
        void (Form::*report)();
    } losses[] = {{"focus lost", &Form::windowDeactivated}, {"capture lost", &Form::captureLost}};
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.event);
        Probe* probe;
        TestForm* form = shownFormWithProbe(probe);
        form->mouseInput(mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 12, 22));
        form->mouseInput(mouseMessage(msg::WM_MOUSEMOVE, MK_LBUTTON, 14, 25));
        (form->*loss.report)();
        ASSERT_EQ(probe->seen.size(), 3u);
        EXPECT_EQ(probe->seen[2].msg, msg::WM_LBUTTONUP);
        // The release is made up by the form at the last known pointer position: x was 14 in the
        // form, hence 4 in the probe.
        EXPECT_EQ(probe->seen[2].x, 4);
        EXPECT_EQ(form->captureControl(), nullptr);
        EXPECT_FALSE(backend->captured(*form));
        (form->*loss.report)();  // nothing held: nothing sent
        EXPECT_EQ(probe->seen.size(), 3u);
        // Each round builds its own form, so this round's form is removed first.
        app().destroyForms();
    }
}

TEST_F(FormTest, ThePointerShowsTheCursorOfTheControlUnderIt)
{
    Probe* probe;
    TestForm* form = shownFormWithProbe(probe);
    probe->SetCursor(13);
    form->mouseInput(mouseMessage(msg::WM_MOUSEMOVE, 0, 12, 22));
    EXPECT_EQ(backend->lastCursor(), 13);
    // This point is outside the probe, so its cursor 13 no longer applies.
    form->mouseInput(mouseMessage(msg::WM_MOUSEMOVE, 0, 90, 5));
    EXPECT_EQ(backend->lastCursor(), crDefault);

    // A Cursor set from another thread shows once the request is pumped.
    form->mouseInput(mouseMessage(msg::WM_MOUSEMOVE, 0, 12, 22));
    // The join guarantees that SetCursor has returned before the check. The cursor shown is still
    // 13, as the change waits for the main thread to pump it.
    std::thread([probe] { probe->SetCursor(6); }).join();
    EXPECT_EQ(backend->lastCursor(), 13);
    backend->pumpPaints();
    EXPECT_EQ(backend->lastCursor(), 6);
}

TEST_F(FormTest, ShowExceptionUsesTheTitleAndWritesStderr)
{
    testing::internal::CaptureStderr();
    app().ShowException(std::runtime_error("Not a JPEG file"));
    // Compared in full: the line on stderr starts with app().Name, while the message box is headed
    // by app().Title.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), app().Name + ": Not a JPEG file\n");
    ASSERT_EQ(backend->messageBoxes().size(), 1u);
    EXPECT_EQ(backend->messageBoxes()[0].title, app().Title);
}

TEST_F(FormTest, TheCursorTableAndTheIcon)
{
    Picture arrow{2, 1, 1, 0, {0xFF000000, 0xFFFFFFFF}};
    app().setCursor(5, arrow);
    EXPECT_TRUE(app().hasCursor(5));
    EXPECT_FALSE(app().hasCursor(4));
    EXPECT_EQ(*app().cursor(5), arrow);
    app().showCursor(5);
    app().showCursor(crNone);
    // The count of two shows that setCursor only fills the table and that showCursor is what
    // reaches the backend. Hiding the cursor with crNone is passed on as well.
    ASSERT_EQ(backend->cursorsShown().size(), 2u);
    EXPECT_TRUE(backend->cursorsShown()[0].hasPicture);
    EXPECT_EQ(backend->lastCursor(), crNone);
    app().setIcon(arrow);
    // An ASSERT, because the icon pointer is dereferenced next.
    ASSERT_NE(backend->icon(), nullptr);
    EXPECT_EQ(*backend->icon(), arrow);
}
