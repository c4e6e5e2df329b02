#include "InfoDlg.h"

#include "Application.h"
#include "Colors.h"
#include "SystemServices.h"

namespace {

template <class T>
T* place(Control& parent, int left, int top, int width, int height)
{
    T* control = new T();
    parent.InsertControl(control);
    control->SetBounds(left, top, width, height);
    return control;
}

Label* label(Control& parent, int left, int top, std::string caption)
{
    Label* l = place<Label>(parent, left, top, 0, 13);
    l->SetCaption(std::move(caption));
    return l;
}

}  // namespace

TSettingsDlg::TSettingsDlg()
{
    borderStyle = BorderStyle::bsDialog;
    Caption = "Panorama Screensaver";
    Width = 273;
    Height = 110;
    ScreenLeft = 50;
    ScreenTop = 48;
    Color = clBtnFace;

    GroupBox1 = place<GroupBox>(*this, 4, 4, 265, 69);
    Label1 = label(*GroupBox1, 16, 12, "Created with Corvanta");
    Label2 = label(*GroupBox1, 16, 44, ORBIVIEW_WEB_ADDRESS_DISPLAY);
    LOGFONT linkFont = defaultFormFont();
    linkFont.lfUnderline = 1;
    Label2->SetFont(linkFont, clBlue);
    Label2->SetCursor(crHandPoint);
    Label2->OnClick = [this](Control&) { Label2Click(); };
    Label3 = label(*GroupBox1, 16, 28, "Copyright (C) 2026 Orbiview developers");

    Button1 = place<Button>(*this, 100, 80, 75, 25);
    Button1->Caption = "OK";
    Button1->Default = true;
    Button1->OnClick = [this](Control&) { Button1Click(); };
}

void TSettingsDlg::Label2Click()
{
    openWebAddress(ORBIVIEW_WEB_ADDRESS);  // a failure leaves the dialog as it is
}

void TSettingsDlg::Button1Click()
{
    app().Terminate();
}
