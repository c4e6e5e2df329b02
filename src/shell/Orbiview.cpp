#include "Orbiview.h"

#include "Application.h"
#include "PlayerState.h"
#include "Resources.h"
#include "RunMode.h"
#include "TPanoPanel.h"

TOrbiviewMain* OrbiviewMain = nullptr;

TOrbiviewMain::TOrbiviewMain()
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
    if (!screenSaverMode) {
        windowState = WindowState::wsNormal;
        position = Position::poScreenCenter;
        borderStyle = BorderStyle::bsSizeable;
        formStyle = FormStyle::fsNormal;
    }
    for (int16_t index = TPanoPanel::CRLEFT; index <= TPanoPanel::NAVISIZE; ++index)
        app().setCursor(index, cursorPicture(index));
    app().setIcon(applicationIcon());
}

void TOrbiviewMain::FormShow()
{
    if (previewWindow) {
        // The panel lives in the preview window; this form stays a 1 x 1 window out of the way.
        windowState = WindowState::wsNormal;
        ScreenLeft = ScreenTop = 0;
        OuterWidth = OuterHeight = 1;
        return;
    }
    if (!screenSaverMode) {
        const std::string_view title = titleText(*playerParams);
        if (!title.empty())
            Caption = "Panorama - " + std::string(title);
        OuterWidth = playerParams->windowWidth;
        OuterHeight = playerParams->windowHeight;
    }
    InsertControl(panoPanel);
    panoPanel->SetBounds(0, 0, 200, 200);
    panoPanel->align = Align::alClient;
    panoPanel->SetCursor(TPanoPanel::NAVISIZE);
    // Laid out for the client size the window will get, as far as it is known before the window
    // is shown (the outer size: exact without a frame), the panel renders its first frame to fit.
    clientResized(OuterWidth > 0 ? OuterWidth : Width, OuterHeight > 0 ? OuterHeight : Height);
    panoPanel->init();
    panoPanel->SetFocus();
    DoubleBuffered = true;
    // In screen-saver mode the stored layout is already borderless: nothing to strip here.
}

void TOrbiviewMain::FormCloseQuery(bool& canClose)
{
    canClose = true;
    if (panoPanel)
        panoPanel->stop();
}
