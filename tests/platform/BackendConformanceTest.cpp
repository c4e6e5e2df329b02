// What every backend must do: one backend at a time, paints that reach the window and coalesce,
// requests from other threads carried to the main thread, the appearances of the forms, input
// to the focused control, drags that end when the system takes them, closing through the frame,
// cursors and the icon, errors of handlers, and windows of other programs.

#include "BackendConformance.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Resources.h"

using namespace std::chrono_literals;

// Runs the same checks against each backend that a driver supplies, comparing what the window
// system shows with what the forms and their probe recorded. The driver queues input or takes a
// drag, the backend's loop carries that to the form, and the probe notes each message and paint
// before handing it to the test's hook. SetUp must install the backend before a form is made, and
// TearDown drops the forms before it. Tests turn the loop either in slices, through runUntil and
// runFor, or with app().Run(), which lasts until the main form closes.
void Probe::Dispatch(Message& message)
{
    if (message.msg != msg::WM_MOUSEMOVE)
        seen.push_back(message);
    // The hook comes after the recording, so the message on which a test closes the form is still
    // in seen.
    if (onMessage)
        onMessage(message);
    Control::Dispatch(message);
}

void Probe::Paint()
{
    // Counted before the hook runs: onPaint sees 1 during the first paint, and a paint whose hook
    // throws still counts.
    ++paints;
    {
        // The block ends the WindowDC before onPaint, so a hook that invalidates, closes the form
        // or throws does so with no drawing in progress.
        WindowDC dc(*this);
        if (Surface* s = dc.surface())
            s->fillRect({0, 0, Width, Height}, COLOR);
    }
    if (onPaint)
        onPaint(*this);
}

std::vector<uint32_t> Probe::kinds() const
{
    std::vector<uint32_t> out;
    for (const Message& m : seen)
        out.push_back(m.msg);
    return out;
}

void BackendFixture::SetUp()
{
    std::unique_ptr<Backend> backend = driver.makeBackend();
    // GTEST_SKIP returns from SetUp and the test body does not run, but GoogleTest still calls
    // TearDown, which then meets no backend and no forms of this test.
    if (!backend)
        GTEST_SKIP() << "no window system to make windows on";
    app().setBackend(std::move(backend));
}

void BackendFixture::TearDown()
{
    // The forms go first, while the backend that made their windows still exists.
    app().destroyForms();
    app().setBackend(nullptr);
}

Form* BackendFixture::formWithProbe(Probe*& probe, const std::string& caption)
{
    Form* form;
    app().CreateForm(form);
    form->Caption = caption;
    form->Width = 64;
    form->Height = 48;
    probe = new Probe;
    form->InsertControl(probe);
    // The probe fills the client, so on a 64 x 48 form the pixel at 63, 47, the last corner, is
    // painted by it.
    probe->align = Align::alClient;
    return form;
}

// The condition is tested before the clock: one that already holds returns true without turning
// the loop, and one that comes true in the last slice still counts. A failure can take about one
// slice of 10 ms longer than the limit.
bool BackendFixture::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        runFor(10ms);
    }
    return true;
}

void BackendFixture::runFor(std::chrono::milliseconds time)
{
    // A loop that returned by itself (no window shown) is not asked to quit: the request would
    // end the next one at once.
    Backend& backend = app().backend();
    // The wait ends after the given time or on a stop request, since its predicate is never true.
    // When run() returns early, the jthread's destructor requests the stop and joins, so the
    // thread wakes at once, skips quit() and cannot outlive the backend reference it holds. The
    // mutex guards nothing; the wait merely needs a lock. Otherwise quit() is called from this
    // second thread while the loop runs on the caller's.
    std::jthread stopper([&backend, time](std::stop_token stop) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any().wait_for(lock, stop, time, [] { return false; });
        if (!stop.stop_requested())
            backend.quit();
    });
    backend.run(app());
}

TEST_P(BackendConformance, ASecondBackendIsRefused)
{
    EXPECT_THROW(driver.makeBackend(), std::logic_error);
}

TEST_P(BackendConformance, PaintsReachTheWindowAndInvalidatesCoalesce)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Paint");
    form->Show();
    ASSERT_TRUE(runUntil([&] { return probe->paints > 0; }));
    // Showing the window may already have caused several paints, so the check counts from here:
    // 100 invalidates must add exactly one.
    const int first = probe->paints;
    for (int i = 0; i < 100; ++i)
        probe->Invalidate();  // all one request
    ASSERT_TRUE(runUntil([&] { return probe->paints > first; }));
    runFor(300ms);  // nothing more arrives
    EXPECT_EQ(probe->paints, first + 1);
    // In the window, not only in our pixels.
    EXPECT_EQ(driver.pixelShown(driver.windowTitled("Paint"), 63, 47), Probe::COLOR);
}

TEST_P(BackendConformance, AnInvalidateFromAnotherThreadIsPaintedOnTheMainThread)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Thread");
    std::thread renderer;
    std::vector<std::thread::id> paintedOn;
    // The first paint starts the thread that invalidates; the second, which that request causes,
    // closes the main form and so ends Run.
    probe->onPaint = [&](Probe& p) {
        paintedOn.push_back(std::this_thread::get_id());
        if (p.paints == 1)
            renderer = std::thread([&p] { p.Invalidate(); });
        else
            app().MainForm->Close();
    };
    // Nothing has shown the form yet, so the first paint depends on Run showing the main form
    // itself.
    app().Run();
    renderer.join();
    EXPECT_EQ(probe->paints, 2);
    EXPECT_EQ(paintedOn, std::vector<std::thread::id>(2, std::this_thread::get_id()));
    EXPECT_FALSE(form->Visible());
}

TEST_P(BackendConformance, TheAppearances)
{
    Probe* probe;
    Form* normal = formWithProbe(probe, "Caf\xe9 normal");  // a Windows-1252 caption
    normal->OuterWidth = 400;
    normal->OuterHeight = 300;
    normal->position = Position::poScreenCenter;
    normal->Show();
    NativeHandle window = driver.windowTitled("Caf\xe9 normal");
    ASSERT_NE(window, 0u);
    Appearance seen = driver.appearance(window);
    EXPECT_EQ(seen.outer.width(), 400);
    EXPECT_EQ(seen.outer.height(), 300);
    // Centred on the form's own screen: with one 1920 wide starting at 0, the left edge is (1920 -
    // 400) / 2 = 760.
    EXPECT_EQ(seen.outer.left, seen.screen.left + (seen.screen.width() - 400) / 2);
    EXPECT_EQ(probe->Width, seen.client.width());  // the client size reaches the form
    EXPECT_EQ(probe->Height, seen.client.height());
    EXPECT_TRUE(seen.captioned);
    EXPECT_TRUE(seen.resizable);
    EXPECT_FALSE(seen.topmost);
    EXPECT_FALSE(seen.fullScreen);

    // Width and Height set the client's size, whereas OuterWidth and OuterHeight above set the
    // frame's. From here on probe points to the newest form's probe.
    Form* clientSized = formWithProbe(probe, "Client");
    clientSized->Width = 320;
    clientSized->Height = 200;
    clientSized->Show();
    seen = driver.appearance(driver.windowTitled("Client"));
    EXPECT_EQ(seen.client.width(), 320);
    EXPECT_EQ(seen.client.height(), 200);

    Form* saver = formWithProbe(probe, "Saver");
    saver->borderStyle = BorderStyle::bsNone;
    saver->windowState = WindowState::wsMaximized;
    saver->formStyle = FormStyle::fsStayOnTop;
    saver->Show();
    seen = driver.appearance(driver.windowTitled("Saver"));
    EXPECT_TRUE(seen.fullScreen);
    EXPECT_EQ(probe->Width, seen.screen.width());
    EXPECT_FALSE(seen.captioned);
    EXPECT_TRUE(seen.topmost);

    Form* dialog = formWithProbe(probe, "Dialog");
    dialog->borderStyle = BorderStyle::bsDialog;
    dialog->Width = 273;
    dialog->Height = 110;
    dialog->Show();
    seen = driver.appearance(driver.windowTitled("Dialog"));
    EXPECT_EQ(seen.client.width(), 273);
    EXPECT_EQ(seen.client.height(), 110);
    // The frame's extra size must not find its way back into the form's own width.
    EXPECT_EQ(dialog->Width, 273);
    EXPECT_TRUE(seen.captioned);
    EXPECT_FALSE(seen.resizable);
}

TEST_P(BackendConformance, InputReachesTheFocusedControl)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Input");
    form->Show();
    probe->SetFocus();
    const NativeHandle window = driver.windowTitled("Input");
    ASSERT_NE(window, 0u);
    driver.pushKey(window, vk::RIGHT, true);
    driver.pushLeftButton(window, true, 2, 5, 6);
    driver.pushLeftButton(window, false, 1, 5, 6);
    driver.pushWheelNotch(window);
    driver.pushKey(window, vk::ESCAPE, false);  // last in the queue: ends the loop
    // All five events are queued before Run starts, so their order is fixed and Escape closes the
    // form only after the others have arrived.
    probe->onMessage = [](const Message& m) {
        if (m.msg == msg::CN_KEYDOWN && virtualKey(m) == vk::ESCAPE)
            app().MainForm->Close();
    };
    app().Run();

    EXPECT_EQ(probe->kinds(),
              (std::vector<uint32_t>{msg::CN_KEYDOWN, msg::WM_LBUTTONDBLCLK, msg::WM_LBUTTONUP,
                                     msg::WM_MOUSEWHEEL, msg::CN_KEYDOWN}));
    // The comparison above lets the test go on when it fails, so the count is asserted before seen
    // is indexed.
    ASSERT_EQ(probe->seen.size(), 5u);
    EXPECT_EQ(virtualKey(probe->seen[0]), vk::RIGHT);
    EXPECT_NE(keyData(probe->seen[0]) & KEY_REPEAT_BIT, 0u);
    EXPECT_EQ(mouseX(probe->seen[1]), 5);
    EXPECT_EQ(mouseY(probe->seen[1]), 6);
    EXPECT_EQ(wheelDelta(probe->seen[3]), -120);
}

// A release that never comes (the system took the drag) must not leave the drag going.
TEST_P(BackendConformance, ADragTakenByTheSystemEnds)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Drag");
    form->Show();
    probe->SetFocus();
    const NativeHandle window = driver.windowTitled("Drag");
    ASSERT_NE(window, 0u);
    const std::vector<uint32_t> pressAndRelease = {msg::WM_LBUTTONDOWN, msg::WM_LBUTTONUP};

    // Our own release is no loss: one release reaches the probe.
    driver.pushLeftButton(window, true, 1, 5, 6);
    driver.pushLeftButton(window, false, 1, 5, 6);
    ASSERT_TRUE(runUntil([&] { return probe->seen.size() >= 2; }));
    // The wait above ends at the second message; this extra time lets a surplus release arrive and
    // fail the comparison.
    runFor(100ms);
    EXPECT_EQ(probe->kinds(), pressAndRelease);

    const std::vector<std::string> ways = driver.dragLosses();
    for (size_t way = 0; way < ways.size(); ++way) {
        SCOPED_TRACE(ways[way]);
        probe->seen.clear();
        driver.pushLeftButton(window, true, 1, 5, 6);
        // The press has to reach the probe first, or there would be no drag to take away.
        ASSERT_TRUE(runUntil([&] { return !probe->seen.empty(); }));
        driver.loseDrag(window, way);
        // No release is queued here, so the second message can only come from the loss itself, and
        // the probe must see it as an ordinary WM_LBUTTONUP.
        ASSERT_TRUE(runUntil([&] { return probe->seen.size() >= 2; }));
        runFor(100ms);
        EXPECT_EQ(probe->kinds(), pressAndRelease);
        EXPECT_EQ(form->captureControl(), nullptr);
    }
}

TEST_P(BackendConformance, ClosingThroughTheFrameClosesTheFormAndKeepsItsWindow)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Frame");
    form->Show();
    const NativeHandle window = driver.windowTitled("Frame");
    ASSERT_NE(window, 0u);
    driver.pushClose(window);
    app().Run();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(app().Terminated());
    // The same handle as before: closing hides the window and does not destroy it.
    EXPECT_EQ(driver.windowTitled("Frame"), window);
    EXPECT_FALSE(driver.isShown(window));
}

TEST_P(BackendConformance, CursorsAndTheIcon)
{
    Probe* probe;
    Form* first = formWithProbe(probe, "Cursor");
    first->Show();
    app().setIcon(applicationIcon());
    Form* later = formWithProbe(probe, "Later");
    later->Show();
    // Windows made before the icon was set and after it.
    for (const char* caption : {"Cursor", "Later"})
        EXPECT_NE(driver.showsIcon(driver.windowTitled(caption)), std::optional(false))
            << caption;

    // The cursor a client shows, where the backend can tell; shown in any case.
    const NativeHandle window = driver.windowTitled("Cursor");
    const auto shows = [&](int16_t index) {
        app().showCursor(index);
        runFor(20ms);
        return driver.cursorShown(window);
    };
    app().setCursor(13, cursorPicture(13));
    // Whether this first look yields a value decides if the cases below are compared at all;
    // without one they only exercise showCursor.
    const std::optional<uintptr_t> made = shows(13);
    if (made) {
        EXPECT_NE(*made, 0u);
        EXPECT_NE(*made, driver.systemCursor(crDefault));
    }
    const struct {
        int16_t index;
        uintptr_t cursor;
    } cases[] = {
        {crNone, 0},
        {crHandPoint, driver.systemCursor(crHandPoint)},
        {crDefault, driver.systemCursor(crDefault)},
        {13, made.value_or(0)},  // made once
    };
    for (const auto& c : cases) {
        const std::optional<uintptr_t> cursor = shows(c.index);
        // Cursor 13 comes last in the table, after others were shown, so it must give the same
        // handle as the first time.
        if (made) {
            EXPECT_EQ(cursor, c.cursor) << "cursor " << c.index;
        }
    }
}

TEST_P(BackendConformance, AnErrorInAHandlerIsShownAndTheLoopGoesOn)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Error");
    probe->onPaint = [](Probe& p) {
        if (p.paints == 1) {
            // Requested before the throw, as nothing after it would run. Without this second paint
            // the form would never close and Run would not return.
            p.Invalidate();  // painted once the error has been shown
            throw std::runtime_error("paint failed");
        }
        app().MainForm->Close();
    };
    // Has to exist before Run, because boxes are dismissed only during its lifetime.
    const std::unique_ptr<BackendDriver::ErrorBoxes> boxes = driver.dismissErrorBoxes();
    testing::internal::CaptureStderr();
    app().Run();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("paint failed"), std::string::npos);
    // None differs from false, so a backend that shows no box here passes; only a box that was
    // expected and did not come fails.
    EXPECT_NE(boxes->seen(), std::optional(false));
    EXPECT_EQ(probe->paints, 2);
    EXPECT_FALSE(form->Visible());
}

TEST_P(BackendConformance, AnIdOfNoWindowIsNoForeignWindow)
{
    Form* form;
    // The form only serves as the argument that wrapForeign takes and is never shown; null is the
    // answer for an id without a window.
    app().CreateForm(form);
    EXPECT_EQ(driver.wrapForeign(*form, driver.noWindow()), nullptr);
}
