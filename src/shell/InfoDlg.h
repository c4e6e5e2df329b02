#pragma once
// The information dialog of a screen-saver player file: what made it, a copyright line, a web
// address that opens in the browser, and OK, which ends the program.

#include "Button.h"
#include "Form.h"
#include "GroupBox.h"
#include "Label.h"

class TSettingsDlg : public Form {
public:
    TSettingsDlg();

    GroupBox* GroupBox1;
    Label* Label1;
    Label* Label2;
    Label* Label3;
    Button* Button1;

    void Label2Click();
    void Button1Click();
};
