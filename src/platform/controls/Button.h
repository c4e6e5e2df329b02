#pragma once
// A push button (the component library's TButton): a raised 3-D box with its caption centred,
// drawn pushed in while the left button holds it down. A click, a double click or, for the
// Default button, the Enter key fires OnClick (of Control).

#include <string>

#include "Form.h"

class Button : public Control {
public:
    std::string Caption;
    LOGFONT font = defaultFormFont();  // of the caption
    // The dialog's default button: framed, and Enter clicks it.
    bool Default = false;

    // Fires OnClick.
    void Click();

    void Dispatch(Message& message) override;
    bool DialogKey(uint16_t virtualKey) override;
    void Paint() override;

private:
    bool pressed = false;        // the left button went down on the button and is held
    bool pointerInside = false;  // ... and the pointer is over it
};
