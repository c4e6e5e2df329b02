// The SDL backend on SDL's dummy video driver: windows, the event loop, requests from other
// threads, input translation, and tolerance of what the driver cannot do (cursors, message boxes).

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "Application.h"
#include "Backend.h"
#include "Form.h"
#include "Resources.h"
#include "SdlBackend.h"

namespace {

// Stands in for a real control: it records what reaches it, and its hooks let a test act from
// inside the event loop, above all to close the main form so that Run() returns.
class Probe : public Control {
public:
    std::vector<Message> seen;
    int paints = 0;
    std::function<void(Probe&)> onPaint;
    std::function<void(const Message&)> onKey;

    // The copy is taken before the base class handles the message, so seen holds it as it arrived.
    void Dispatch(Message& message) override
    {
        seen.push_back(message);
        if (message.msg == msg::CN_KEYDOWN && onKey)
            onKey(message);
        Control::Dispatch(message);
    }
    void Paint() override
    {
        // Raised before onPaint runs, so the hook sees 1 during the first paint.
        ++paints;
        {
            // The inner block ends the device context before onPaint is called: a hook that closes
            // the form does not do so while the probe is still drawing.
            WindowDC dc(*this);
            // Without a surface nothing is drawn, but the paint still counts.
            if (Surface* s = dc.surface())
                s->fillRect({0, 0, Width, Height}, 0x00112233);
        }
        if (onPaint)
            onPaint(*this);
    }
};

class SdlBackendTest : public ::testing::Test {
protected:
    // Runs once, before the first SetUp() creates a backend, because SDL reads the driver's name
    // from the environment when its video part starts. The 1 replaces a value that is already set.
    static void SetUpTestSuite()
    {
        // Never a real display, however the test is started.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    void SetUp() override { app().setBackend(makeSdlBackend()); }
    // Forms go first, while the backend behind their windows still exists. Clearing the backend
    // then makes room for the next test's, as a second one beside it would be refused.
    void TearDown() override
    {
        app().destroyForms();
        app().setBackend(nullptr);
    }

    // The main form with a probe over its client area.
    Form* formWithProbe(Probe*& probe, const char* caption = "Probe")
    {
        Form* form;
        // CreateForm() sets the pointer. The first form made is the application's main form, which
        // the hooks close through app().MainForm.
        app().CreateForm(form);
        form->Caption = caption;
        form->Width = 64;
        form->Height = 48;
        probe = new Probe;
        form->InsertControl(probe);
        // The probe takes the form's whole client area, so its size follows the form's: 64 x 48
        // unless a test changes it.
        probe->align = Align::alClient;
        return form;
    }

    // SDL gives null for an id without a window, so trying the low ids finds a window by its title
    // alone. Captions should differ within a test, since the first match is returned.
    static SDL_Window* windowTitled(const char* caption)
    {
        for (uint32_t id = 1; id < 100; ++id) {
            SDL_Window* w = SDL_GetWindowFromID(id);
            if (w && !std::strcmp(SDL_GetWindowTitle(w), caption))
                return w;
        }
        return nullptr;
    }

    // Closes the main form at the probe's paint number n.
    static void closeAtPaint(Probe& probe, int n)
    {
        // n is captured by value because the hook outlives this call. If paint n never comes, this
        // hook does not end Run().
        probe.onPaint = [n](Probe& p) {
            if (p.paints == n)
                app().MainForm->Close();
        };
    }
};

}  // namespace

TEST_F(SdlBackendTest, ASecondBackendIsRefused)
{
    // SetUp() has already made the first one.
    EXPECT_THROW(makeSdlBackend(), std::logic_error);
}

TEST_F(SdlBackendTest, PaintsReachTheWindowSurfaceAndInvalidatesCoalesce)
{
    Probe* probe;
    Form* form = formWithProbe(probe);
    closeAtPaint(*probe, 1);
    form->Show();
    // These requests come before the loop runs, so they are all pending together with the one from
    // showing the form; the first paint has to answer them all.
    for (int i = 0; i < 100; ++i)
        probe->Invalidate();  // all one request
    app().Run();
    EXPECT_EQ(probe->paints, 1);
    EXPECT_EQ(probe->Width, 64);
    const auto pixels = form->window()->lockSurface({0, 0, 64, 48});
    ASSERT_NE(pixels, nullptr);
    // The bottom right pixel proves that the fill covered the whole client area. The fill colour
    // 0x00112233 has red in its low byte (0x33), while the surface keeps red in the high one,
    // hence 0x332211.
    EXPECT_EQ(pixels->row(47)[63], 0x332211u);
}

TEST_F(SdlBackendTest, AnInvalidateFromAnotherThreadIsPaintedOnTheMainThread)
{
    Probe* probe;
    Form* form = formWithProbe(probe);
    std::thread renderer;
    std::thread::id paintedOn;
    probe->onPaint = [&](Probe& p) {
        // Overwritten at each paint, so after the loop it tells the thread of the last one, which
        // the other thread asked for.
        paintedOn = std::this_thread::get_id();
        // The first paint starts the thread, and only the paint that its Invalidate() causes
        // closes the form. A lost request would leave the loop waiting.
        if (p.paints == 1)
            renderer = std::thread([&p] { p.Invalidate(); });
        else
            app().MainForm->Close();
    };
    // Show() was not called: Run() has to show the main form itself to get the first paint.
    app().Run();
    // The thread uses the probe, so it must end before TearDown() destroys the forms; destroying a
    // std::thread that is still joinable would also end the program.
    renderer.join();
    EXPECT_EQ(probe->paints, 2);
    EXPECT_EQ(paintedOn, std::this_thread::get_id());
    EXPECT_FALSE(form->Visible());
}

TEST_F(SdlBackendTest, TheAppearances)
{
    Probe* probe;
    Form* normal = formWithProbe(probe, "Normal");
    normal->OuterWidth = 300;  // this driver draws no frame: the outer size is the client size
    normal->OuterHeight = 200;
    normal->position = Position::poScreenCenter;
    normal->Show();
    EXPECT_EQ(probe->Width, 300);
    EXPECT_EQ(probe->Height, 200);
    SDL_Window* window = windowTitled("Normal");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);

    // No border together with maximized is expected to give a desktop-sized fullscreen window, not
    // merely a large one.
    Form* saver;
    app().CreateForm(saver);
    saver->Caption = "Saver";
    saver->borderStyle = BorderStyle::bsNone;
    saver->windowState = WindowState::wsMaximized;
    saver->formStyle = FormStyle::fsStayOnTop;
    saver->Show();
    window = windowTitled("Saver");
    ASSERT_NE(window, nullptr);
    const uint32_t flags = SDL_GetWindowFlags(window);
    // This flag is made of more than one bit and includes that of plain fullscreen, so the whole
    // mask is compared; a test for non-zero would accept either mode.
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_ALWAYS_ON_TOP);

    Form* dialog;
    app().CreateForm(dialog);
    dialog->Caption = "Dialog";
    dialog->borderStyle = BorderStyle::bsDialog;
    dialog->Width = 273;
    dialog->Height = 110;
    dialog->Show();
    window = windowTitled("Dialog");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
    EXPECT_EQ(dialog->Width, 273);
}

TEST_F(SdlBackendTest, InputEventsBecomeMessagesForTheRightControl)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Input");
    form->Show();
    // Key events name only a window; the focus decides which control in it gets them.
    probe->SetFocus();
    SDL_Window* window = windowTitled("Input");
    ASSERT_NE(window, nullptr);
    // Every event below carries this id, by which the backend can tell whose input it is.
    const uint32_t id = SDL_GetWindowID(window);

    auto key = [id](SDL_Keycode sym, bool repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    };
    key(SDLK_RIGHT, true);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 2;
    e.button.x = 5;
    e.button.y = 6;
    SDL_PushEvent(&e);
    // Four times -0.25 makes one whole notch, so a single wheel message with a delta of -120 is
    // expected, not four small ones.
    for (int i = 0; i < 4; ++i) {  // four quarters of a notch towards the user
        e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.preciseY = -0.25f;
        SDL_PushEvent(&e);
    }
    key(SDLK_ESCAPE, false);  // last in the queue: ends the loop
    // The right arrow comes through this hook first, so it must not close the form: the mouse
    // events queued behind it have yet to be handled.
    probe->onKey = [](const Message& m) {
        if (virtualKey(m) == vk::ESCAPE)
            app().MainForm->Close();
    };
    app().Run();

    std::vector<uint32_t> kinds;
    for (const Message& m : probe->seen)
        kinds.push_back(m.msg);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{msg::CN_KEYDOWN, msg::WM_LBUTTONDBLCLK,
                                            msg::WM_MOUSEWHEEL, msg::CN_KEYDOWN}));
    // Stops the test here if the count is wrong, before the elements are indexed.
    ASSERT_EQ(probe->seen.size(), 4u);
    EXPECT_EQ(virtualKey(probe->seen[0]), vk::RIGHT);
    EXPECT_NE(keyData(probe->seen[0]) & KEY_REPEAT_BIT, 0u);
    EXPECT_EQ(mouseX(probe->seen[1]), 5);
    EXPECT_EQ(mouseY(probe->seen[1]), 6);
    EXPECT_EQ(wheelDelta(probe->seen[2]), -120);
}

// The system takes the pointer grab of a window that is hidden or minimized: the release that
// would end a drag never comes.
class SdlGrabLossTest : public SdlBackendTest,
                        public ::testing::WithParamInterface<SDL_WindowEventID> {};

// Queues a press, then the window event, then a key that ends the loop. No release is ever queued.
TEST_P(SdlGrabLossTest, AWindowNoLongerViewableEndsADrag)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Grab");
    form->Show();
    probe->SetFocus();
    const uint32_t id = SDL_GetWindowID(windowTitled("Grab"));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = GetParam();
    e.window.windowID = id;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    probe->onKey = [](const Message&) { app().MainForm->Close(); };
    app().Run();

    std::vector<uint32_t> kinds;
    for (const Message& m : probe->seen)
        kinds.push_back(m.msg);
    // The WM_LBUTTONUP has no SDL button event behind it: the backend makes it up on the window
    // event. Its place before the key shows that the drag ends at once and not when the form
    // closes.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{msg::WM_LBUTTONDOWN, msg::WM_LBUTTONUP,
                                            msg::CN_KEYDOWN}));
    // The made-up release must also let go of the mouse capture that the press took.
    EXPECT_EQ(form->captureControl(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(HiddenOrMinimized, SdlGrabLossTest,
                         ::testing::Values(SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED));

TEST_F(SdlBackendTest, ClosingTheWindowThroughItsFrameClosesTheForm)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Frame");
    form->Show();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(windowTitled("Frame"));
    SDL_PushEvent(&e);
    app().Run();
    EXPECT_FALSE(form->Visible());
    // Closing the main form ends the application too, which is why Run() returns without any hook
    // here.
    EXPECT_TRUE(app().Terminated());
}

TEST_F(SdlBackendTest, CursorsMessageBoxesAndForeignWindowsDegradeWithoutADisplay)
{
    Probe* probe;
    Form* form = formWithProbe(probe);
    closeAtPaint(*probe, 1);
    // The full range of indices that cursorPicture() accepts.
    for (int16_t index = 5; index <= 13; ++index)
        app().setCursor(index, cursorPicture(index));
    app().setIcon(applicationIcon());
    form->Show();
    app().showCursor(13);
    app().showCursor(crHandPoint);
    app().showCursor(crNone);
    app().showCursor(6);
    app().Run();  // applies the cursor; this driver makes none
    // With no message box to show, the text has to end up on stderr, which is captured to look for
    // it.
    testing::internal::CaptureStderr();
    app().ShowException(std::runtime_error("no panorama"));  // returns at once
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no panorama"), std::string::npos);
    // A foreign window that cannot be wrapped gives null, not an exception.
    EXPECT_EQ(wrapForeignWindow(*form, 0x400001), nullptr);
}
