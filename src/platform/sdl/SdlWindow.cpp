/*
 * Gives a form its native SDL window: shows and places it, lends out its pixels and passes on
 * requests to repaint or refresh the cursor. Drawing goes through lockSurface and then present,
 * which shows the pixels at once or, inside a paint, only gathers the area for one flush at the
 * end. invalidate and cursorChanged post an SDL event, at most one of each kind at a time, which
 * paintRequested and cursorRequested answer. A foreign window keeps its own caption, frame, place
 * and visibility.
 */
#include "SdlWindow.h"

#include <algorithm>
#include <climits>

#include "Form.h"
#include "Windows1252.h"
#include "X11WindowTitle.h"

namespace {

bool coversScreen(const Form& form)
{
    return form.windowState == WindowState::wsMaximized && form.borderStyle == BorderStyle::bsNone;
}

// A rectangle wholly outside comes out with its edges crossed, so callers test empty() before
// using its width or height.
Rect clipped(const Rect& r, int width, int height)
{
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width),
            std::min(r.bottom, height)};
}

Rect united(const Rect& a, const Rect& b)
{
    // An empty side must not count: {0, 0, 0, 0} joined with {50, 50, 60, 60} would otherwise grow
    // to {0, 0, 60, 60}.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

SdlWindow::SdlWindow(SdlState& state, Form& form, SDL_Window* window, bool foreign)
    : form(form), state(state), window(window), id(SDL_GetWindowID(window)), foreign(foreign)
{
    state.windows[id] = this;
    if (state.hasIcon && !foreign)
        applyIcon(state.icon);
}

SdlWindow::~SdlWindow()
{
    // Only the address is compared, as the state itself may be gone by now.
    if (activeSdlState() != &state)
        return;  // the backend went first and took SDL with it
    state.windows.erase(id);
    SDL_DestroyWindow(window);
}

void SdlWindow::show()
{
    visible = true;
    if (foreign)
        return;
    applyCaption(form.Caption);
    SDL_SetWindowBordered(window, form.borderStyle == BorderStyle::bsNone ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(window,
                           form.borderStyle == BorderStyle::bsSizeable ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window,
                             form.formStyle == FormStyle::fsStayOnTop ? SDL_TRUE : SDL_FALSE);
    if (coversScreen(form)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        return;
    }
    SDL_SetWindowFullscreen(window, 0);

    // The frame is known only once the window is mapped: place it as if it had none, map it,
    // then make the outer size and the position come out right. No larger than the screen's
    // usable area.
    SDL_Rect usable{0, 0, 0, 0};
    // A display index of -1 (unknown) becomes display 0. If the bounds cannot be had, INT_MAX
    // makes the limits below do nothing.
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &usable) != 0)
        usable.w = usable.h = INT_MAX;
    // Without both outer measures, the form's Width and Height are taken as the client size.
    const bool outer = form.OuterWidth > 0 && form.OuterHeight > 0;
    const int outerWidth = std::min(form.OuterWidth, usable.w);
    const int outerHeight = std::min(form.OuterHeight, usable.h);
    int width = std::max(1, std::min(outer ? outerWidth : form.Width, usable.w));
    int height = std::max(1, std::min(outer ? outerHeight : form.Height, usable.h));
    SDL_SetWindowSize(window, width, height);
    place(width, height, 0, 0, 0, 0);
    SDL_ShowWindow(window);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (form.borderStyle != BorderStyle::bsNone &&
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
        (top | left | bottom | right) != 0) {
        // An outer size of 800 x 600 with a frame of 4 left, 4 right, 30 top and 4 bottom leaves a
        // client area of 792 x 566. Without an outer size the client size stands and only the
        // position is corrected.
        if (outer) {
            width = std::max(1, outerWidth - left - right);
            height = std::max(1, outerHeight - top - bottom);
            SDL_SetWindowSize(window, width, height);
        }
        place(width, height, top, left, bottom, right);
    }
    if (form.windowState == WindowState::wsMaximized)
        SDL_MaximizeWindow(window);
}

void SdlWindow::place(int width, int height, int top, int left, int bottom, int right)
{
    // SDL positions the client area; the form's position is the outer one.
    int outerLeft = form.ScreenLeft, outerTop = form.ScreenTop;
    if (form.position == Position::poScreenCenter) {
        SDL_Rect screen{0, 0, 0, 0};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen);
        // On a 1920 wide screen at x = 0, a client width of 792 with 4 of frame on each side puts
        // the outer edge at (1920 - 800) / 2 = 560 and the client area at 564.
        outerLeft = screen.x + (screen.w - (width + left + right)) / 2;
        outerTop = screen.y + (screen.h - (height + top + bottom)) / 2;
    }
    SDL_SetWindowPosition(window, outerLeft + left, outerTop + top);
}

void SdlWindow::hide()
{
    visible = false;
    if (!foreign)
        SDL_HideWindow(window);
}

void SdlWindow::setCaption(const std::string& caption)
{
    if (!foreign)
        applyCaption(caption);
}

void SdlWindow::applyCaption(const std::string& caption)
{
    const std::string utf8 = utf8FromWindows1252(caption);
    SDL_SetWindowTitle(window, utf8.c_str());
    // Comes after SDL's own call, so that on X11 these properties are the ones that stay.
    setX11Caption(window, utf8);
}

int SdlWindow::clientWidth() const
{
    int width = 0, height = 0;
    // Pixels, not SDL's window units: the two differ on a scaled display.
    SDL_GetWindowSizeInPixels(window, &width, &height);
    return width;
}

int SdlWindow::clientHeight() const
{
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    return height;
}

std::unique_ptr<Surface> SdlWindow::lockSurface(const Rect& r)
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target)
        return nullptr;
    // The surface returned covers only this clipped part, so its first pixel is the corner of c,
    // not that of r. Null means there is nothing to draw on.
    const Rect c = clipped(r, target->w, target->h);
    if (c.empty())
        return nullptr;
    if (target->format->format == SDL_PIXELFORMAT_XRGB8888) {
        // Drawing goes straight to the window's pixels; a staging left over would make flush copy
        // old pixels over them.
        staging.reset();
        // pitch counts bytes, so the row is found in bytes before c.left is added in pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                intptr_t(c.top) * target->pitch);
        return std::make_unique<Surface>(row + c.left, c.width(), c.height(), target->pitch);
    }
    // Kept at full window size between calls, so that areas drawn earlier survive; a resize starts
    // a new one.
    if (!staging || staging->width() != target->w || staging->height() != target->h)
        staging = std::make_unique<Surface>(target->w, target->h);
    return std::make_unique<Surface>(staging->row(c.top) + c.left, c.width(), c.height(),
                                     staging->strideBytes());
}

void SdlWindow::present(const Rect& r)
{
    if (painting)
        dirty = united(dirty, r);
    else
        flush(r);
}

void SdlWindow::flush(const Rect& r)
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target)
        return;
    const Rect c = clipped(r, target->w, target->h);
    if (c.empty())
        return;
    // A staging from before a resize is not read, since c is clipped to the new size and could
    // reach past its rows.
    if (staging && staging->width() == target->w && staging->height() == target->h) {
        const int bytesPerPixel = target->format->BytesPerPixel;
        SDL_ConvertPixels(c.width(), c.height(), SDL_PIXELFORMAT_XRGB8888,
                          staging->row(c.top) + c.left, staging->strideBytes(),
                          target->format->format,
                          static_cast<uint8_t*>(target->pixels) + intptr_t(c.top) * target->pitch +
                              c.left * bytesPerPixel,
                          target->pitch);
    }
    const SDL_Rect rect{c.left, c.top, c.width(), c.height()};
    SDL_UpdateWindowSurfaceRects(window, &rect, 1);
}

void SdlWindow::paintRequested()
{
    // Cleared before painting, so that an invalidate during the paint posts a new event instead of
    // being lost.
    paintPending.store(false);
    // Presents inside the paint are gathered and shown at once when it is done, even if a
    // control's Paint throws.
    struct PaintScope {
        SdlWindow& w;
        explicit PaintScope(SdlWindow& w) : w(w)
        {
            w.painting = true;
            w.dirty = {};
        }
        ~PaintScope()
        {
            w.painting = false;
            if (!w.dirty.empty())
                w.flush(w.dirty);
        }
    } scope(*this);
    form.Paint();
}

void SdlWindow::cursorRequested()
{
    cursorPending.store(false);
    form.refreshCursor();
}

void SdlWindow::captureMouse(bool capture)
{
    // May be unsupported: moves outside the window then stop at its edge.
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void SdlWindow::push(SdlState::Request request, std::atomic<bool>& pending)
{
    // The exchange lets just one of several threads asking at once post the event.
    if (pending.exchange(true))
        return;  // one is on its way already
    SDL_Event event{};
    event.type = state.requestEvent;
    // The event carries the id, not a pointer, as it may outlive this window.
    event.user.windowID = id;
    event.user.code = request;
    // Nothing was queued, so the flag must fall again, or no later request of this kind would be
    // sent.
    if (SDL_PushEvent(&event) != 1)
        pending.store(false);
}

void SdlWindow::invalidate()
{
    push(SdlState::paintRequest, paintPending);
}

void SdlWindow::cursorChanged()
{
    push(SdlState::cursorRequest, cursorPending);
}

void SdlWindow::applyIcon(const Picture& icon)
{
    if (SDL_Surface* surface = surfaceOver(icon)) {
        SDL_SetWindowIcon(window, surface);
        // SDL keeps its own copy of the icon, so the surface can go at once.
        SDL_FreeSurface(surface);
    }
}
