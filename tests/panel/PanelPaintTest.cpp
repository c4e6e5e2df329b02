#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <stop_token>
#include <thread>
#include <utility>

#include "Application.h"
#include "Clock.h"
#include "Exception.h"
#include "Form.h"
#include "HeadlessBackend.h"
#include "PanelHarness.h"
#include "PanelPicture.h"
#include "FrameExchange.h"

namespace {
constexpr uint32_t GARBAGE = 0x00ABCDEF;

std::unique_ptr<timage> solidImage(int width, int height, uint32_t colour)
{
    auto image = std::make_unique<timage>(width, height, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->getRow(y)[x] = colour;
    return image;
}

std::unique_ptr<Surface> filledSurface(int width, int height, uint32_t colour)
{
    auto surface = std::make_unique<Surface>(width, height);
    surface->fillRect({0, 0, width, height}, swapRedBlue(colour));
    return surface;
}

const Font& titleFont()
{
    static const Font font(titleFontDescription());
    return font;
}

// Every pixel is the frame's inside frameRect and black outside it.
void expectFrameInBlack(const Surface& s, const Rect& frameRect, uint32_t framePixel)
{
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const bool inside = x >= frameRect.left && x < frameRect.right && y >= frameRect.top &&
                                y < frameRect.bottom;
            ASSERT_EQ(s.row(y)[x], inside ? framePixel : 0u) << "at " << x << ", " << y;
        }
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
    bool empty() const { return right < 0; }
};

// Pixel stores come from the non-throwing array new; while this is set it refuses them.
std::atomic<bool> refusePixelStores{false};

// Ends the panel's render thread and waits until it has ended: the renderer is then the test's
// to read.
void stopRendering(TPanoPanel& panel)
{
    panel.stop();
    while (panel.renderThread()->running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Waits for done, at most ten seconds; whether it came.
template <class Condition>
bool eventually(Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// The headless backend for the tests that paint into a window.
HeadlessBackend& headless()
{
    static HeadlessBackend* backend = [] {
        auto made = makeHeadlessBackend();
        HeadlessBackend* raw = made.get();
        app().setBackend(std::move(made));
        return raw;
    }();
    return *backend;
}

// A panel of the panorama filling the client of the form (width x height), which owns it.
TPanoPanel* insertPanel(Form& form, const timage* panorama, const _orbiviewParams& record,
                        int width, int height)
{
    form.Width = width;
    form.Height = height;
    auto* panel = new TPanoPanel(panorama, &record);
    form.InsertControl(panel);
    panel->align = Align::alClient;
    return panel;
}

// Whether the render thread's frames keep arriving: each render asks for a repaint that
// presents it, so a few more presents come while the paints are pumped.
bool framesKeepArriving(HeadlessBackend& backend, const Form& form)
{
    const int presents = backend.presentCount(form);
    return eventually([&] {
        backend.pumpPaints();
        return backend.presentCount(form) >= presents + 3;
    });
}
}  // namespace

// The array forms, all from malloc, so that refusing one leaves every other allocation alone.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return refusePixelStores ? nullptr : std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size)
{
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(composePanel, CentredFrameWithFourBands)
{
    const auto frame = solidImage(750, 600, 0xFF345678);
    const auto target = filledSurface(1000, 800, GARBAGE);
    composePanel(*target, frame.get(), 125, 100, "", titleFont(), 0xFFFFFF, 0);
    expectFrameInBlack(*target, {125, 100, 875, 700}, 0x00345678);
}

TEST(composePanel, WideBandFrameWithTopAndBottomBands)
{
    int32_t width = 1000, height = 800, left, top;
    getDestSize(width, height, left, top, 2);
    const auto frame = solidImage(width, height, 0x00345678);
    const auto target = filledSurface(1000, 800, GARBAGE);
    composePanel(*target, frame.get(), left, top, "", titleFont(), 0xFFFFFF, 0);
    expectFrameInBlack(*target, {0, 119, 1000, 681}, 0x00345678);
}

TEST(composePanel, NoFrameIsBlack)
{
    const auto target = filledSurface(64, 32, GARBAGE);
    composePanel(*target, nullptr, 0, 0, "", titleFont(), 0xFFFFFF, 0);
    expectFrameInBlack(*target, {0, 0, 0, 0}, 0);
}

// The title at the top-left corner: text colour inside, the outline colour one pixel around.
TEST(composePanel, OutlinedTitle)
{
    constexpr uint32_t GREY = 0x00808080, RED = 0x00FF0000, BLUE = 0x000000FF;
    const auto frame = solidImage(200, 100, GREY);
    const auto target = filledSurface(200, 100, GARBAGE);
    composePanel(*target, frame.get(), 0, 0, "Harbour", titleFont(), swapRedBlue(RED),
                 swapRedBlue(BLUE));
    Box changed, text;
    bool outlineSeen = false;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint32_t pixel = target->row(y)[x];
            if (pixel == GREY)
                continue;
            changed.add(x, y);
            if (pixel == RED)
                text.add(x, y);
            outlineSeen = outlineSeen || pixel == BLUE;
        }
    ASSERT_FALSE(text.empty()) << "the text colour shows";
    EXPECT_TRUE(outlineSeen);
    EXPECT_GE(changed.left, 3);
    EXPECT_GE(changed.top, 3);
    EXPECT_LT(changed.bottom, 4 + 20);
    EXPECT_LT(changed.right, 4 + 100);
    // The outline reaches one pixel beyond the text on every side.
    EXPECT_LT(changed.left, text.left);
    EXPECT_LT(changed.top, text.top);
    EXPECT_GT(changed.right, text.right);
    EXPECT_GT(changed.bottom, text.bottom);
}

// A title wider than the client ends in an ellipsis inside it: nothing is drawn at its right
// edge, where the whole title would run on.
TEST(composePanel, ALongTitleEndsInsideTheClient)
{
    constexpr uint32_t GREY = 0x00808080;
    const auto frame = solidImage(80, 30, GREY);
    const auto target = filledSurface(80, 30, GARBAGE);
    composePanel(*target, frame.get(), 0, 0, "Harbour at dawn, seen from the lighthouse",
                 titleFont(), 0xFFFFFF, 0);
    Box changed;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            if (target->row(y)[x] != GREY)
                changed.add(x, y);
    ASSERT_FALSE(changed.empty());
    EXPECT_GT(changed.right, 60) << "as much of the title as fits";
    EXPECT_LE(changed.right, 80 - 2) << "the ellipsis ends inside the margin";
}

TEST(composePanel, EmptyTitleDrawsNoText)
{
    const auto frame = solidImage(40, 30, 0x00808080);
    const auto target = filledSurface(40, 30, GARBAGE);
    composePanel(*target, frame.get(), 0, 0, "", titleFont(), 0xFFFFFF, 0);
    expectFrameInBlack(*target, {0, 0, 40, 30}, 0x00808080);
}

// A panel in a headless window: since init made the frames for this client already, the first
// paint keeps them and presents at once; the render pass publishes a frame and asks for a
// repaint, which composes it in the window's pixels.
TEST(TPanoPanelPaint, FirstPaintKeepsTheFramesThenFramesArePresented)
{
    HeadlessBackend& backend = headless();
    _orbiviewParams record = sphereRecord();
    record.displayMode = 1;
    record.autoRotate = 0;
    const auto panorama = patternImage(360, 180);
    Form form;
    auto* panel = insertPanel(form, panorama.get(), record, 160, 120);
    panel->designMode = true;
    form.Show();
    panel->init();
    TPanoThread thread(*panel);
    ASSERT_EQ(panel->ClientWidth(), 160);

    EXPECT_EQ(panel->placement().fittedWidth, 0);
    const FrameExchange* const madeByInit = panel->frames();
    const int presents = backend.presentCount(form);
    EXPECT_EQ(backend.pumpPaints(), 1);  // the paint after showing
    EXPECT_EQ(panel->placement().fittedWidth, 160);
    EXPECT_EQ(panel->placement().fittedHeight, 120);
    EXPECT_EQ(panel->frames(), madeByInit) << "the frames fit: kept";
    EXPECT_EQ(panel->frames()->width(), 120);
    EXPECT_EQ(panel->frames()->height(), 90);
    EXPECT_EQ(panel->renderer()->destination(), panel->frames()->back());
    EXPECT_EQ(backend.presentCount(form), presents + 1) << "the kept frame is drawn at once";
    EXPECT_TRUE(panel->input().current().renderRequested) << "init's request to render stays";

    thread.pass(1000);
    const int invalidated = backend.invalidateCount(form);
    EXPECT_GE(invalidated, 1);
    EXPECT_EQ(backend.pumpPaints(), 1);
    EXPECT_EQ(backend.presentCount(form), presents + 2);

    Surface expected(160, 120);
    composePanel(expected, panel->frames()->front(), 20, 15, "Harbour", titleFont(),
                 panel->textColor(), panel->outlineColor());
    const Surface& shown = *backend.surface(form);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(shown.row(y)[x], expected.row(y)[x]) << "at " << x << ", " << y;
    EXPECT_NE(shown.row(60)[80], 0u) << "a rendered frame";

    // A new size that the frames do not fit: new frames, and nothing drawn until the thread has
    // rendered into them.
    panel->input().update([](ViewInput& input) { input.renderRequested = false; });
    const int beforeResize = backend.presentCount(form);
    backend.resize(form, 200, 100);
    EXPECT_EQ(backend.pumpPaints(), 1);
    EXPECT_EQ(panel->placement().fittedWidth, 200);
    EXPECT_EQ(panel->frames()->width(), 150);
    EXPECT_EQ(panel->frames()->height(), 75);
    EXPECT_EQ(panel->renderer()->destination(), panel->frames()->back());
    EXPECT_EQ(backend.presentCount(form), beforeResize) << "nothing drawn in the resize paint";
    EXPECT_TRUE(panel->input().current().renderRequested);
}

// Many size changes while the real render thread renders: each one parks the thread, replaces
// the buffers and lets it go on; the thread keeps rendering at the final size.
TEST(TPanoPanelPaint, ResizeStormWhileTheThreadRenders)
{
    HeadlessBackend& backend = headless();
    _orbiviewParams record = sphereRecord();
    record.displayMode = 2;
    record.autoPanSpeed = 90;
    const auto panorama = patternImage(360, 180);
    Form form;
    auto* panel = insertPanel(form, panorama.get(), record, 100, 80);
    form.Show();
    panel->init();
    ASSERT_TRUE(panel->renderThread());

    // Drag meanwhile, so that the thread moves the view in every pass.
    Message press = mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    panel->Dispatch(press);
    Message move = mouseMessage(msg::WM_MOUSEMOVE, MK_LBUTTON, 60, 30);
    panel->Dispatch(move);
    for (int i = 0; i < 300; ++i) {
        backend.resize(form, 60 + (i * 37) % 200, 40 + (i * 53) % 150);
        backend.pumpPaints();  // the resize paint
        if (i % 3 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        backend.pumpPaints();  // frames the thread asked for
    }
    backend.resize(form, 240, 160);
    backend.pumpPaints();
    EXPECT_TRUE(panel->renderThread()->running());
    EXPECT_EQ(panel->frames()->width(), 240);
    EXPECT_EQ(panel->frames()->height(), 135);
    EXPECT_EQ(panel->placement().destTop, 12);

    EXPECT_TRUE(framesKeepArriving(backend, form)) << "the thread renders on";
    stopRendering(*panel);
    EXPECT_EQ(panel->renderer()->viewWidth(), 240);
    EXPECT_EQ(panel->renderer()->viewHeight(), 135);
}

// A new size whose output image cannot be had: the error leaves Paint for the message loop, the
// old frame stays, and the thread, parked for the replacement, renders on.
TEST(TPanoPanelPaint, AFrameThatCannotBeHadLeavesTheThreadRunning)
{
    HeadlessBackend& backend = headless();
    _orbiviewParams record = sphereRecord();  // rotating: the thread renders in every pass
    const auto panorama = patternImage(360, 180);
    Form form;
    auto* panel = insertPanel(form, panorama.get(), record, 100, 80);
    form.Show();
    panel->init();
    backend.pumpPaints();

    backend.resize(form, 120, 90);
    refusePixelStores = true;
    try {
        backend.pumpPaints();
        ADD_FAILURE() << "the resize paint made its output image";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "There is not enough memory for a picture of 120 x 90 pixels.");
    }
    refusePixelStores = false;
    EXPECT_EQ(panel->frames()->width(), 100) << "the old frames stay";

    EXPECT_TRUE(framesKeepArriving(backend, form)) << "the thread renders on";
    EXPECT_TRUE(panel->renderThread()->running());
    stopRendering(*panel);
    EXPECT_EQ(panel->renderer()->viewWidth(), panel->frames()->width()) << "it renders into the frames";
}

// An error that ends the render thread (here its clock fails) reaches the message loop through
// the panel's next paint, which the thread asks for; the main form closes and the loop ends.
TEST(TPanoPanelPaint, AnErrorOfTheRenderThreadIsShownAndClosesTheMainForm)
{
    HeadlessBackend& backend = headless();
    _orbiviewParams record = sphereRecord();
    const auto panorama = patternImage(360, 180);
    Form form;
    auto* panel = insertPanel(form, panorama.get(), record, 100, 80);
    form.Show();
    Form* const mainForm = std::exchange(app().MainForm, &form);
    const size_t boxes = backend.messageBoxes().size();

    setClockForTesting([mainThread = std::this_thread::get_id()] {
        if (std::this_thread::get_id() != mainThread)
            throw Exception("The clock stopped.");
        return 1000u;
    });
    panel->init();
    EXPECT_TRUE(eventually([&] { return !panel->renderThread()->running(); }));
    setClockForTesting({});

    // Should the form stay open, the loop is ended here and the test fails instead of hanging.
    std::jthread watchdog([&backend](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait_for(lock, stop, std::chrono::seconds(10), [] { return false; });
        if (!stop.stop_requested())
            backend.quit();
    });
    backend.run(app());
    watchdog.request_stop();
    app().MainForm = mainForm;

    ASSERT_EQ(backend.messageBoxes().size(), boxes + 1);
    EXPECT_EQ(backend.messageBoxes().back().text, "The clock stopped.");
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(app().Terminated());
}

// On a display of scale 2 the title over the picture is drawn twice as tall as at scale 1, and
// twice as far from the corner: a panel without a picture shows black with its title.
TEST(TPanoPanelPaint, TheTitleGrowsWithTheDisplayScale)
{
    HeadlessBackend& backend = headless();
    const _orbiviewParams record = sphereRecord();
    // The bounds of the title's pixels in a panel made at the given scale.
    const auto titleBox = [&](double scale) {
        backend.setDisplayScale(scale);
        Form form;
        auto* panel = insertPanel(form, nullptr, record, 300, 120);
        panel->designMode = true;
        form.Show();
        panel->init();
        backend.pumpPaints();
        backend.setDisplayScale(1);
        Box box;
        const Surface& shown = *backend.surface(form);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.row(y)[x] != 0)
                    box.add(x, y);
        return box;
    };
    const Box base = titleBox(1), large = titleBox(2);
    ASSERT_FALSE(base.empty());
    ASSERT_FALSE(large.empty());
    const int baseHeight = base.bottom - base.top, largeHeight = large.bottom - large.top;
    const int baseWidth = base.right - base.left, largeWidth = large.right - large.left;
    EXPECT_NEAR(largeHeight, 2 * baseHeight, 2);
    EXPECT_NEAR(largeWidth, 2 * baseWidth, 4);
    EXPECT_NEAR(large.top, 2 * base.top, 2) << "the margin grows too";
    EXPECT_NEAR(large.left, 2 * base.left, 2);
}

namespace {
// The pixels of the window that are not black.
int litPixels(const Surface& shown)
{
    int lit = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            lit += shown.row(y)[x] != 0;
    return lit;
}
}  // namespace

// Without a picture no thread renders, so a resize paints at once: black with the title.
TEST(TPanoPanelPaint, APanelWithoutAPictureRepaintsAfterAResize)
{
    HeadlessBackend& backend = headless();
    const _orbiviewParams record = sphereRecord();
    Form form;
    auto* panel = insertPanel(form, nullptr, record, 200, 100);
    form.Show();
    panel->init();
    backend.pumpPaints();
    ASSERT_GT(litPixels(*backend.surface(form)), 0) << "the title";

    backend.resize(form, 240, 120);
    backend.pumpPaints();
    EXPECT_EQ(backend.surface(form)->width(), 240);
    EXPECT_GT(litPixels(*backend.surface(form)), 0) << "the title after the resize";
}

// A stop leaves no pause behind: the thread of the next init renders.
TEST(TPanoPanelPaint, AnInitAfterAStopRendersAgain)
{
    HeadlessBackend& backend = headless();
    const _orbiviewParams record = sphereRecord();  // rotating: the thread renders in every pass
    const auto panorama = patternImage(360, 180);
    Form form;
    auto* panel = insertPanel(form, panorama.get(), record, 100, 80);
    form.Show();
    panel->init();
    backend.pumpPaints();
    stopRendering(*panel);
    panel->init();
    EXPECT_TRUE(framesKeepArriving(backend, form));
}

// T shows the view again, once per press: its automatic repeats do nothing.
TEST(TPanoPanelPaint, TheShowFrameKeyRepaintsAndItsRepeatDoesNot)
{
    HeadlessBackend& backend = headless();
    _orbiviewParams record = sphereRecord();
    record.autoRotate = 0;
    const auto panorama = patternImage(360, 180);
    Form form;
    auto* panel = insertPanel(form, panorama.get(), record, 100, 80);
    panel->designMode = true;
    form.Show();
    panel->init();
    backend.pumpPaints();
    const int before = backend.invalidateCount(form);
    Message repeat = keyMessage(msg::CN_KEYDOWN, 'T', KEY_REPEAT_BIT);
    panel->Dispatch(repeat);
    EXPECT_EQ(backend.invalidateCount(form), before);
    Message press = keyMessage(msg::CN_KEYDOWN, 'T', 0);
    panel->Dispatch(press);
    EXPECT_EQ(backend.invalidateCount(form), before + 1);
}

// The error that ends the loop is the main thread's once the loop has ended, and only once,
// however often paints ask for it meanwhile.
TEST(TPanoPanelPaint, TheRenderThreadsErrorIsTakenOnce)
{
    const _orbiviewParams record = sphereRecord();
    const auto panorama = patternImage(360, 180);
    for (int run = 0; run < 20; ++run) {
        TPanoPanel panel(panorama.get(), &record);
        panel.SetBounds(0, 0, 64, 48);
        setClockForTesting([mainThread = std::this_thread::get_id()] {
            if (std::this_thread::get_id() != mainThread)
                throw Exception("The clock stopped.");
            return 1000u;
        });
        panel.init();
        int taken = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline &&
               (panel.renderThread()->running() || taken == 0))
            taken += panel.renderThread()->takeFailure() != nullptr;
        setClockForTesting({});
        EXPECT_EQ(taken, 1) << "run " << run;
        EXPECT_EQ(panel.renderThread()->takeFailure(), nullptr);
    }
}

// Resizes, pictures dropped in place of the one shown and input, all while frames render: the
// thread renders on at the last size and the last picture (ThreadSanitizer watches the rest).
TEST(TPanoPanelPaint, ResizesPicturesAndInputWhileFramesRender)
{
    HeadlessBackend& backend = headless();
    _orbiviewParams record = sphereRecord();
    record.autoPanSpeed = 90;
    std::vector<std::unique_ptr<timage>> pictures;
    pictures.push_back(patternImage(360, 180));
    Form form;
    auto* panel = insertPanel(form, pictures.back().get(), record, 100, 80);
    form.Show();
    panel->init();
    const Message inputs[] = {
        mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 10, 10),
        mouseMessage(msg::WM_MOUSEMOVE, MK_LBUTTON, 60, 30),
        mouseMessage(msg::WM_LBUTTONUP, 0, 60, 30),
        keyMessage(msg::CN_KEYDOWN, vk::RIGHT, 0),
        keyMessage(msg::CN_KEYUP, vk::RIGHT, KEY_REPEAT_BIT | 1u << 31),
        keyMessage(msg::CN_KEYDOWN, 'I', 0),
        keyMessage(msg::CN_KEYDOWN, vk::SPACE, 0),
        wheelMessage(0, 120, 20, 20),
        keyMessage(msg::CN_KEYDOWN, vk::HOME, 0),
    };
    for (int i = 0; i < 200; ++i) {
        Message input = inputs[i % std::size(inputs)];
        panel->Dispatch(input);
        if (i % 7 == 0)
            backend.resize(form, 60 + (i * 37) % 200, 40 + (i * 53) % 150);
        if (i % 50 == 49) {
            pictures.push_back(patternImage(360 + i, 180));
            panel->showPicture(pictures.back().get());
        }
        backend.pumpPaints();
        if (i % 3 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    backend.resize(form, 240, 160);
    backend.pumpPaints();
    EXPECT_TRUE(framesKeepArriving(backend, form)) << "the thread renders on";
    stopRendering(*panel);
    EXPECT_EQ(panel->renderer()->panorama(), pictures.back().get());
    EXPECT_EQ(panel->renderer()->viewWidth(), 240);
}
