#pragma once
// A line of text in a font and colour, drawn with a transparent background (the component
// library's TLabel). With AutoSize it is exactly as wide and high as its text. A click fires
// OnClick (of Control); its Cursor shows while the pointer is over it.

#include <string>

#include "Colors.h"
#include "Font.h"
#include "Form.h"

class Label : public Control {
public:
    void SetCaption(std::string text);
    const std::string& Caption() const { return caption; }
    // The font and the text colour; an underlined font underlines the text.
    void SetFont(const LOGFONT& description, COLORREF colour);
    // When true (the default), SetCaption and SetFont fit the size to the text.
    bool AutoSize = true;

    void Paint() override;

private:
    void fitToText();

    std::string caption;
    LOGFONT font = defaultFormFont();
    COLORREF fontColour = clWindowText;
};
