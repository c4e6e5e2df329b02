#pragma once
// A top-level window with the stored properties of a form layout and the four form handlers.
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Control.h"
#include "Font.h"

class NativeWindow;

// The font of the form layouts ("MS Sans Serif", 11 pixels), which their controls take.
inline LOGFONT defaultFormFont() { return makeLogFont("MS Sans Serif", -11); }

enum class BorderStyle { bsNone, bsSizeable, bsDialog };
enum class FormStyle { fsNormal, fsStayOnTop };
enum class WindowState { wsNormal, wsMaximized };
enum class Position { poDesigned, poScreenCenter };

class Form : public Control {
public:
    Form();
    ~Form() override;  // destroys the inserted controls and the window

    // Stored properties; the backend realises them when the form is shown. A form's Width and
    // Height (of Control) are its client size; OuterWidth and OuterHeight, when set, ask for an
    // outer size (frame and caption included) instead. ScreenLeft and ScreenTop are the outer
    // position for poDesigned. A maximized borderless form covers the screen. Caption is
    // single-byte Windows-1252 text, as the system's ANSI window functions take it.
    BorderStyle borderStyle = BorderStyle::bsSizeable;
    std::string Caption;
    int ScreenLeft = 0, ScreenTop = 0;
    int OuterWidth = 0, OuterHeight = 0;
    COLORREF Color = 0;
    FormStyle formStyle = FormStyle::fsNormal;
    WindowState windowState = WindowState::wsNormal;
    Position position = Position::poDesigned;

    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormCloseQuery(bool& canClose) { canClose = true; }
    virtual void FormClose() {}
    // A file was dropped on the form's window (path: UTF-8); nothing by default. Errors go to the
    // message loop's handling, as those of input handlers do.
    virtual void FormDropFile(const std::string& /*path*/) {}

    // Creates the window through the application's backend (unless one was attached), runs
    // FormShow, then places and maps it as the properties say and takes its client size. Does
    // nothing while the form is shown.
    void Show();
    // Shows the form and runs the message loop until the form is closed (or the application is
    // terminated, which then ends the loops outside too). Meanwhile the other forms paint, but
    // their mouse and keys are held back. May be called from a handler inside the loop.
    void ShowModal();
    // FormCloseQuery; when allowed FormClose and the window is hidden; closing the main form
    // ends the message loop, closing a modal form its own.
    void Close();
    bool Visible() const { return visible; }
    // Fills the screen with the form, borderless, or puts back its border, state and size as
    // they were stored before; a shown form is placed again at once. A form attached to a
    // foreign window stays as it is.
    void setFullScreen(bool fullScreen);
    bool isFullScreen() const { return windowed.has_value(); }

    // Called by the backend when the client size changed: realigns alClient controls.
    void clientResized(int width, int height);

    // The form's colour (unless an alClient control covers it), then its controls.
    void Paint() override;
    NativeWindow* window() const { return native.get(); }
    // Gives the form a window made elsewhere (a foreign window that hosts a preview); Show then
    // leaves its placement alone.
    void attachWindow(std::unique_ptr<NativeWindow> window);
    // The control that receives keys (null: the form).
    Control* activeControl = nullptr;
    // The control that holds the mouse capture, or null.
    Control* captureControl() const { return capture; }

    // Input from the backend's event loop, in the client coordinates of the form's window;
    // ignored while another form is modal. Mouse messages go to the control that holds the
    // capture, else to the control under the point, with the point made relative to it; a move
    // without capture first shows that control's Cursor (as WM_SETCURSOR does).
    void mouseInput(Message message);
    // CN_KEYDOWN, CN_KEYUP and WM_MOUSEWHEEL go to the focused control, else to the form.
    void keyInput(Message message);
    // Shows the Cursor of the control under the last pointer position (after a Cursor changed).
    void refreshCursor();
    // The window lost the input focus, or the system gave the mouse capture to another window
    // (its release would not reach us): a held left button is released (WM_LBUTTONUP to the
    // capture holder), so no drag outlives either.
    void windowDeactivated();
    void captureLost();

private:
    friend class Control;
    void setCapture(Control* control);
    // A control leaves the form: it no longer holds the focus or the capture.
    void forget(const Control* control);
    Control* controlAt(int& x, int& y);
    // Mouse input as mouseInput delivers it, also while another form is modal.
    void routeMouse(Message message);

    // The innermost form in ShowModal, or null.
    static Form* modal;

    std::unique_ptr<NativeWindow> native;
    Control* capture = nullptr;
    bool visible = false;
    bool windowAttached = false;
    // While full screen: the stored properties to return to.
    struct Windowed {
        BorderStyle borderStyle;
        WindowState windowState;
    };
    std::optional<Windowed> windowed;
    int pointerX = 0, pointerY = 0;
    bool pointerKnown = false;
};
