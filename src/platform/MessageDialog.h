#pragma once
// The application's own message box for an error, drawn by our controls where the window system
// has none (Backend::messageBox): an error sign, the text wrapped to a readable width and OK.
// Return (OK is the default button), Space, Escape and the close box close it. Main thread.

#include <string>
#include <vector>

#include "Button.h"
#include "Form.h"
#include "Label.h"

// A red disc with a white cross, as large as the control.
class ErrorSign : public Control {
public:
    void Paint() override;
};

class MessageDialog : public Form {
public:
    // title and text: UTF-8. Laid out for the application's display scale; each of the text's
    // lines is a Label.
    MessageDialog(const std::string& title, const std::string& text);

    ErrorSign* Sign;
    std::vector<Label*> Lines;
    Button* OK;

    bool DialogKey(uint16_t virtualKey) override;
};
