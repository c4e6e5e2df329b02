#pragma once
// The main window: hosts the viewer panel over its whole client area, fills the cursor table and
// sets the application icon. One layout serves two appearances: borderless, maximized and topmost
// as stored (screen saver), turned into a normal sizeable, centred window otherwise.

#include "Form.h"

class TOrbiviewMain : public Form {
public:
    TOrbiviewMain();

    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose() override {}
};

extern TOrbiviewMain* OrbiviewMain;
