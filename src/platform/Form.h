#pragma once
// A top-level window with the stored properties of a form layout and the four form handlers.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Control.h"

class NativeWindow;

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
    // outer size (frame and caption included) instead.
    BorderStyle borderStyle = BorderStyle::bsSizeable;
    std::string Caption;
    int ScreenLeft = 0, ScreenTop = 0;
    int OuterWidth = 0, OuterHeight = 0;
    COLORREF Color = 0;
    FormStyle formStyle = FormStyle::fsNormal;
    WindowState windowState = WindowState::wsNormal;
    Position position = Position::poDesigned;
    bool DoubleBuffered = false;

    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormCloseQuery(bool& canClose) { canClose = true; }
    virtual void FormClose() {}

    // Creates the window, runs FormShow, then places and maps it as the properties say.
    void Show();
    // FormCloseQuery; when allowed FormClose and the window goes; closing the main form ends
    // the message loop.
    void Close();

    // Takes ownership of the control and makes this form its parent.
    void InsertControl(Control* control);
    const std::vector<Control*>& Controls() const { return controls; }
    // Called by the backend when the client size changed: realigns alClient controls.
    void clientResized(int width, int height);

    void Paint() override;  // the form's colour, then its controls
    NativeWindow* window() const { return native.get(); }
    // The control that receives keys (null: the form).
    Control* activeControl = nullptr;

private:
    std::unique_ptr<NativeWindow> native;
    std::vector<Control*> controls;
};
