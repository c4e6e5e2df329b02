#include "Orbiview.h"

#include "Application.h"
#include "Backend.h"
#include "DisplayScale.h"
#include "PictureScale.h"
#include "Resources.h"
#include "TPanoPanel.h"
#include "orbiviewParams.h"

TOrbiviewMain::TOrbiviewMain(const _orbiviewParams& params, TPanoPanel& panel, bool preview,
                             std::string untitledName)
    : params(params), panel(panel), preview(preview), untitledName(std::move(untitledName))
{
    // The stored layout: the screen-saver appearance.
    borderStyle = BorderStyle::bsNone;
    Caption = "Panorama";
    Width = 612;
    Height = 408;
    ScreenLeft = 6;
    ScreenTop = 11;
    Color = 0x000000;
    formStyle = FormStyle::fsStayOnTop;
    windowState = WindowState::wsMaximized;
}

void TOrbiviewMain::FormCreate()
{
    if (!panel.isScreenSaver()) {
        windowState = WindowState::wsNormal;
        position = Position::poScreenCenter;
        borderStyle = BorderStyle::bsSizeable;
        formStyle = FormStyle::fsNormal;
    }
    // Enlarged pixel by pixel on a dense display, where the system's own cursors are larger too.
    const int cursorScale = wholeScale(app().displayScale());
    for (int16_t index = TPanoPanel::CRLEFT; index <= TPanoPanel::NAVISIZE; ++index)
        app().setCursor(index, enlarged(cursorPicture(index), cursorScale));
    app().setIcon(applicationIcon());
}

void TOrbiviewMain::FormShow()
{
    if (preview) {
        // The panel lives in the host's window; this form stays a 1 x 1 window just off the
        // screen, so that it covers no pixel of a host that fills the screen.
        windowState = WindowState::wsNormal;
        ScreenLeft = ScreenTop = -1;
        OuterWidth = OuterHeight = 1;
        return;
    }
    if (!panel.isScreenSaver()) {
        if (std::string named = namedCaption(); !named.empty())
            Caption = std::move(named);
        // The record's size is one of 96 dots per inch: as much larger as the display is dense
        // (the backend keeps the window within the screen).
        OuterWidth = scaledLength(params.windowWidth, app().displayScale());
        OuterHeight = scaledLength(params.windowHeight, app().displayScale());
    }
    panel.SetBounds(0, 0, 200, 200);
    panel.align = Align::alClient;
    panel.SetCursor(TPanoPanel::NAVISIZE);
    // Laid out for the client size the window will get, as far as it is known before the window
    // is shown (the outer size: exact without a frame), the panel renders its first frame to fit.
    clientResized(OuterWidth > 0 ? OuterWidth : Width, OuterHeight > 0 ? OuterHeight : Height);
    panel.init();
    panel.SetFocus();
    // In screen-saver mode the stored layout is already borderless: nothing to strip here.
}

std::string TOrbiviewMain::namedCaption() const
{
    const std::string_view title = titleText(params);
    const std::string_view named = title.empty() ? std::string_view(untitledName) : title;
    return named.empty() ? std::string() : "Panorama - " + std::string(named);
}

void TOrbiviewMain::renamed(std::string name)
{
    untitledName = std::move(name);
    if (std::string named = namedCaption(); !named.empty())
        Caption = std::move(named);
    if (window())
        window()->setCaption(Caption);
}

void TOrbiviewMain::FormDropFile(const std::string& path)
{
    if (onDropFile)
        onDropFile(path);
}

void TOrbiviewMain::FormCloseQuery(bool& canClose)
{
    canClose = true;
    panel.stop();
}
