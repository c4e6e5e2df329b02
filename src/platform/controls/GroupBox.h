#pragma once
// A group box without a caption (the component library's TGroupBox): an etched frame around
// the controls it contains, which are placed relative to its client area.

#include "Form.h"

class GroupBox : public Control {
public:
    LOGFONT font = defaultFormFont();  // whose half line the frame starts below
    void Paint() override;
};
