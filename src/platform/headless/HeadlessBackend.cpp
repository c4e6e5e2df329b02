#include "HeadlessBackend.h"

#include <algorithm>
#include <utility>

#include "Form.h"

// The backend lists windows by raw pointer, and the destructor uses the backend to leave that
// list, so the backend must outlive its windows.
class HeadlessWindow : public NativeWindow {
public:
    HeadlessWindow(HeadlessBackend& backend, Form& form) : backend(backend), form(form)
    {
        std::lock_guard lock(backend.mutex);
        backend.windows.push_back(this);
    }

    ~HeadlessWindow() override
    {
        std::lock_guard lock(backend.mutex);
        std::erase(backend.windows, this);
    }

    void show() override
    {
        int width = form.Width, height = form.Height;
        const bool coversScreen = form.windowState == WindowState::wsMaximized &&
                                  form.borderStyle == BorderStyle::bsNone;
        if (coversScreen) {
            width = backend.screenWidth;
            height = backend.screenHeight;
        } else if (form.OuterWidth > 0 && form.OuterHeight > 0) {
            width = form.OuterWidth;  // no frame here: the outer size is the client size
            height = form.OuterHeight;
        }
        // Makes a fresh zero-filled surface on each show, so earlier pixels are lost.
        resize(width, height);
        caption = form.Caption;
        visible = true;
    }

    void hide() override { visible = false; }
    void setCaption(const std::string& text) override { caption = text; }
    // Until the first show there are no pixels, and the form's own size is reported.
    int clientWidth() const override { return pixels ? pixels->width() : form.Width; }
    int clientHeight() const override { return pixels ? pixels->height() : form.Height; }

    std::unique_ptr<Surface> lockSurface(const Rect& r) override
    {
        if (!pixels)
            return nullptr;
        // Clipped to the window, so the surface's origin is the corner of the clipped part: in a
        // 100 x 100 window, {-5, 10, 50, 40} gives a 50 x 30 surface starting at (0, 10).
        const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, pixels->width()),
                     std::min(r.bottom, pixels->height())};
        if (c.empty())
            return nullptr;
        return std::make_unique<Surface>(pixels->row(c.top) + c.left, c.width(), c.height(),
                                         pixels->strideBytes());
    }

    void present(const Rect&) override { ++presents; }
    void captureMouse(bool capture) override { captured = capture; }
    void setFocus(Control* control) override { focused = control; }
    Control* focus() const override { return focused; }

    void invalidate() override
    {
        {
            // The flag must change under the mutex, or run could test it, miss the change and
            // sleep through the notification.
            std::lock_guard lock(backend.mutex);
            ++invalidates;
            paintPending = true;
        }
        backend.wake.notify_all();
    }

    void cursorChanged() override
    {
        {
            std::lock_guard lock(backend.mutex);
            cursorPending = true;
        }
        backend.wake.notify_all();
    }

    void resize(int width, int height)
    {
        // Replaces the surface, so pointers to the old one or into its rows end here. Negative
        // sizes become 0.
        pixels = std::make_unique<Surface>(std::max(width, 0), std::max(height, 0));
        pixels->fillRect({0, 0, pixels->width(), pixels->height()}, 0);
    }

    HeadlessBackend& backend;
    Form& form;
    std::unique_ptr<Surface> pixels;
    std::string caption;
    bool visible = false, captured = false;
    Control* focused = nullptr;
    int presents = 0;
    // Guarded by the backend's mutex.
    int invalidates = 0;
    // Flags, not counts: three invalidates before a pump raise invalidates by 3 but cause one
    // Paint.
    bool paintPending = false, cursorPending = false;
};

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

std::unique_ptr<HeadlessBackend> makeHeadlessBackend()
{
    return std::make_unique<HeadlessBackend>();
}

std::unique_ptr<NativeWindow> HeadlessBackend::createWindow(Form& form)
{
    return std::make_unique<HeadlessWindow>(*this, form);
}

// Takes no lock itself, because run calls it with the mutex already held.
int HeadlessBackend::shownCount() const
{
    return int(std::count_if(windows.begin(), windows.end(),
                             [](const HeadlessWindow* w) { return w->visible; }));
}

void HeadlessBackend::run(Application& app)
{
    for (;;) {
        {
            std::unique_lock lock(mutex);
            const auto pending = [this] {
                return std::any_of(windows.begin(), windows.end(), [](const HeadlessWindow* w) {
                    return w->paintPending || w->cursorPending;
                });
            };
            wake.wait(lock, [&] { return quitRequested || shownCount() == 0 || pending(); });
            if (quitRequested || shownCount() == 0) {
                // Cleared so that a later run does not end at once. A quit made before run starts
                // is kept and ends that run immediately.
                quitRequested = false;
                return;
            }
        }
        try {
            // Outside the lock, since a Paint that invalidates takes the mutex again.
            pumpPaints();
        } catch (const std::exception& error) {
            // An exception from a form is handed to the application and the loop goes on.
            app.HandleException(error);
        }
    }
}

void HeadlessBackend::quit()
{
    {
        std::lock_guard lock(mutex);
        quitRequested = true;
    }
    wake.notify_all();
}

bool HeadlessBackend::messageBox(const std::string& title, const std::string& text)
{
    boxes.push_back({title, text});
    return true;
}

void HeadlessBackend::showCursor(int16_t index, const Picture* picture)
{
    cursors.push_back({index, picture != nullptr});
}

void HeadlessBackend::setIcon(const Picture& icon)
{
    appIcon = icon;
    iconSet = true;
}

int HeadlessBackend::pumpPaints()
{
    // Flags are cleared while collecting, before the forms run, so an invalidate made during Paint
    // stays pending for the next pump.
    std::vector<Form*> toPaint, toRefresh;
    {
        std::lock_guard lock(mutex);
        for (HeadlessWindow* w : windows) {
            if (std::exchange(w->cursorPending, false))
                toRefresh.push_back(&w->form);
            if (std::exchange(w->paintPending, false))
                toPaint.push_back(&w->form);
        }
    }
    for (Form* form : toRefresh)
        form->refreshCursor();
    for (Form* form : toPaint)
        form->Paint();
    // Cursor refreshes are not counted.
    return int(toPaint.size());
}

void HeadlessBackend::setScreenSize(int width, int height)
{
    screenWidth = width;
    screenHeight = height;
}

void HeadlessBackend::resize(Form& form, int width, int height)
{
    if (HeadlessWindow* w = find(form)) {
        // The new surface comes first, so clientResized already finds the new client size.
        w->resize(width, height);
        form.clientResized(width, height);
        w->invalidate();
    }
}

HeadlessWindow* HeadlessBackend::find(const Form& form) const
{
    // Held for the search only; callers must not hold the mutex when they call find.
    std::lock_guard lock(mutex);
    for (HeadlessWindow* w : windows)
        if (&w->form == &form)
            return w;
    return nullptr;
}

Surface* HeadlessBackend::surface(const Form& form) const
{
    // Null also for a window not yet shown or resized; otherwise the pointer lasts until the next
    // show or resize.
    const HeadlessWindow* w = find(form);
    return w ? w->pixels.get() : nullptr;
}

int HeadlessBackend::invalidateCount(const Form& form) const
{
    const HeadlessWindow* w = find(form);
    // Locked only after find has returned, as find takes the same mutex.
    std::lock_guard lock(mutex);
    return w ? w->invalidates : 0;
}

int HeadlessBackend::presentCount(const Form& form) const
{
    const HeadlessWindow* w = find(form);
    return w ? w->presents : 0;
}

bool HeadlessBackend::shown(const Form& form) const
{
    const HeadlessWindow* w = find(form);
    return w && w->visible;
}

bool HeadlessBackend::captured(const Form& form) const
{
    const HeadlessWindow* w = find(form);
    return w && w->captured;
}
