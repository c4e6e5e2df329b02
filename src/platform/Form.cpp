/*
 * Takes a form's window from creation through showing, resizing and closing, and keeps track of
 * which control holds the focus and the capture. Show creates the window on first use and Close
 * only hides it, so a later Show uses it again. ShowModal wraps Show in a message loop, which
 * Close ends through the backend.
 */
#include "Form.h"

#include <utility>

#include "Application.h"
#include "Backend.h"
#include "Exception.h"

Form* Form::modal = nullptr;

Form::Form() = default;

Form::~Form()
{
    // The controls go while the form is whole: their destructors may still ask for its window.
    while (!Controls().empty())
        delete Controls().back();
    native.reset();
}

void Form::attachWindow(std::unique_ptr<NativeWindow> window)
{
    native = std::move(window);
    // Attaching null clears the flag too, so Show creates a window of its own.
    windowAttached = native != nullptr;
}

void Form::Show()
{
    if (visible)
        return;
    if (!native)
        native = app().backend().createWindow(*this);
    native->setFocus(activeControl);
    FormShow();
    native->show();
    // Set only after FormShow, so a setFullScreen call in that handler just changes the
    // properties, which native->show() then applies.
    visible = true;
    clientResized(native->clientWidth(), native->clientHeight());
    Invalidate();
}

void Form::ShowModal()
{
    // The form is modal while the loop runs, however it ends; the one outside it is again after.
    struct Scope {
        Form* const outer;
        ~Scope() { modal = outer; }
    } scope{std::exchange(modal, this)};
    Show();
    app().backend().run(app());
    if (app().Terminated())
        app().backend().quit();  // the quit that ended this loop ends the loops outside too
}

void Form::setFullScreen(bool fullScreen)
{
    if (windowAttached || fullScreen == isFullScreen())
        return;
    if (fullScreen) {
        // Must be saved before the two fields are overwritten; its presence is also what
        // isFullScreen() reports.
        windowed = Windowed{borderStyle, windowState};
        borderStyle = BorderStyle::bsNone;
        windowState = WindowState::wsMaximized;
    } else {
        borderStyle = windowed->borderStyle;
        windowState = windowed->windowState;
        windowed.reset();
    }
    if (visible && native) {
        native->show();
        clientResized(native->clientWidth(), native->clientHeight());
        Invalidate();
    }
}

void Form::Close()
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose)
        return;
    FormClose();
    if (native && !windowAttached)
        native->hide();
    visible = false;
    // A main form shown modally takes this branch; ShowModal then sees Terminated().
    if (app().MainForm == this)
        app().Terminate();
    else if (modal == this)
        app().backend().quit();
}

void Form::clientResized(int width, int height)
{
    SetBounds(Left, Top, width, height);
}

void Form::Paint()
{
    bool covered = false;
    for (const Control* control : Controls())
        covered = covered || control->align == Align::alClient;
    if (!covered) {
        // The block ends before PaintControls, so the background is presented first and cannot
        // overwrite the controls.
        WindowDC dc(*this);
        if (Surface* surface = dc.surface())
            surface->fillRect({0, 0, Width, Height}, Color);
    }
    PaintControls();
}

void Form::setCapture(Control* control)
{
    if (capture == control)
        return;
    // Recorded before the window is told, so a captureLost() arriving during the release finds no
    // holder and returns.
    capture = control;
    if (native)
        native->captureMouse(control != nullptr);
}

void Form::forget(const Control* control)
{
    // The control and everything it contains.
    for (const Control* c = activeControl; c; c = c->Container())
        if (c == control) {
            activeControl = nullptr;
            if (native)
                native->setFocus(nullptr);
            break;
        }
    for (const Control* c = capture; c; c = c->Container())
        if (c == control) {
            // Unlike captureLost(), this sends no WM_LBUTTONUP, since the holder may already be in
            // its destructor.
            setCapture(nullptr);
            break;
        }
}
