/*
 * Builds a small fixed dialog in its constructor and wires two clicks: the link label opens the
 * web address, the button ends the application. Measurements are written for 96 dots per inch and
 * pass through scaled() once, inside the helpers or where the form's own size is set.
 */
#include "InfoDlg.h"

#include "Application.h"
#include "Colors.h"
#include "DisplayScale.h"
#include "SystemServices.h"

namespace {

// The layout's lengths and its font's height are those of 96 dots per inch, enlarged by the
// display's scale.
int scaled(int length)
{
    return scaledLength(length, app().displayScale());
}

LOGFONT scaledFormFont()
{
    LOGFONT font = defaultFormFont();
    // lfHeight is negative for a character height, so the sign is turned for scaling and put back:
    // -11 becomes -22 at scale 2.
    font.lfHeight = -scaled(-font.lfHeight);
    return font;
}

// Takes unscaled lengths; a caller that scaled them first would enlarge them twice.
template <class T>
T* place(Control& parent, int left, int top, int width, int height)
{
    T* control = new T();
    parent.InsertControl(control);
    control->SetBounds(scaled(left), scaled(top), scaled(width), scaled(height));
    return control;
}

Label* label(Control& parent, int left, int top, std::string caption)
{
    Label* l = place<Label>(parent, left, top, 0, 13);
    l->SetFont(scaledFormFont(), clWindowText);
    l->SetCaption(std::move(caption));
    return l;
}

}  // namespace

TSettingsDlg::TSettingsDlg()
{
    borderStyle = BorderStyle::bsDialog;
    Caption = "Panorama Screensaver";
    // Fits the children: 4 + 265 + 4 = 273 across, and the button's 80 + 25 plus 5 below gives
    // 110.
    Width = scaled(273);
    Height = scaled(110);
    ScreenLeft = scaled(50);
    ScreenTop = scaled(48);
    Color = clBtnFace;

    GroupBox1 = place<GroupBox>(*this, 4, 4, 265, 69);
    GroupBox1->font = scaledFormFont();
    Label1 = label(*GroupBox1, 16, 12, "Created with Corvanta");
    Label2 = label(*GroupBox1, 16, 44, ORBIVIEW_WEB_ADDRESS_DISPLAY);
    // Replaces the plain font that label() has set.
    LOGFONT linkFont = scaledFormFont();
    linkFont.lfUnderline = 1;
    Label2->SetFont(linkFont, clBlue);
    Label2->SetCursor(crHandPoint);
    Label2->OnClick = [this](Control&) { Label2Click(); };
    Label3 = label(*GroupBox1, 16, 28, "Copyright (C) 2026 Orbiview developers");

    Button1 = place<Button>(*this, 100, 80, 75, 25);
    Button1->Caption = "OK";
    Button1->font = scaledFormFont();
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
