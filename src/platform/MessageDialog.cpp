#include "MessageDialog.h"

#include <algorithm>
#include <cmath>

#include "Application.h"
#include "Colors.h"
#include "DisplayScale.h"
#include "TextWrap.h"
#include "Windows1252.h"

namespace {

// The layout in pixels of 96 dots per inch.
constexpr int MARGIN = 12;         // around everything
constexpr int SIGN_SIZE = 32;
constexpr int SIGN_GAP = 12;       // between the sign and the text
constexpr int TEXT_WIDTH = 360;    // at most, before the text wraps
constexpr int BUTTON_GAP = 14;     // between the text and OK
constexpr int BUTTON_WIDTH = 75, BUTTON_HEIGHT = 23;

constexpr COLORREF SIGN_RED = 0x1C2BC4;

int scaled(int length)
{
    return scaledLength(length, app().displayScale());
}

// 0x00RRGGBB pixel a blended toward colour c by coverage t (0 to 1).
uint32_t blend(uint32_t a, COLORREF c, double t)
{
    const uint32_t b = swapRedBlue(c);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double from = (a >> shift) & 0xFF, to = (b >> shift) & 0xFF;
        out |= uint32_t(std::lround(from + (to - from) * t)) << shift;
    }
    return out;
}

// How much of a pixel a shape covers whose edge is `distance` pixels outside the pixel's centre.
double coverage(double distance)
{
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

// The distance of (x, y) from the segment from (ax, ay) to (bx, by).
double distanceToSegment(double x, double y, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

}  // namespace

void ErrorSign::Paint()
{
    WindowDC dc(*this);
    Surface* surface = dc.surface();
    if (!surface)
        return;
    const double size = std::min(Width, Height);
    const double centre = size / 2, radius = size / 2 - 0.5;
    const double near = size * 0.32, far = size - near;  // the cross's ends
    const double halfStroke = size * 0.055;
    for (int y = 0; y < std::min(surface->height(), int(size)); ++y) {
        uint32_t* row = surface->row(y);
        for (int x = 0; x < std::min(surface->width(), int(size)); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double disc = coverage(std::hypot(px - centre, py - centre) - radius);
            const double cross = coverage(std::min(distanceToSegment(px, py, near, near, far, far),
                                                   distanceToSegment(px, py, far, near, near, far)) -
                                          halfStroke);
            row[x] = blend(blend(row[x], SIGN_RED, disc), clWhite, cross);
        }
    }
}

MessageDialog::MessageDialog(const std::string& title, const std::string& text)
{
    borderStyle = BorderStyle::bsDialog;
    formStyle = FormStyle::fsStayOnTop;  // above a screen saver's full-screen window
    position = Position::poScreenCenter;
    Caption = windows1252Shown(title);
    Color = clBtnFace;

    LOGFONT font = defaultFormFont();
    font.lfHeight = -scaled(-font.lfHeight);
    const Font& realised = sharedFont(font);

    Sign = new ErrorSign;
    InsertControl(Sign);
    Sign->SetBounds(scaled(MARGIN), scaled(MARGIN), scaled(SIGN_SIZE), scaled(SIGN_SIZE));

    const std::vector<std::string> lines =
        wrapText(windows1252Shown(text), scaled(TEXT_WIDTH),
                 [&](std::string_view line) { return realised.textWidth(line); });
    const int lineHeight = realised.cellHeight();
    const int textHeight = int(lines.size()) * lineHeight;
    const int textLeft = Sign->Left + Sign->Width + scaled(SIGN_GAP);
    // A text shorter than the sign stands beside its middle.
    const int textTop = Sign->Top + std::max(0, (Sign->Height - textHeight) / 2);
    int textWidth = 0;
    for (const std::string& line : lines) {
        auto* label = new Label;
        InsertControl(label);
        label->SetBounds(textLeft, textTop + int(Lines.size()) * lineHeight, 0, 0);
        label->SetFont(font, clWindowText);
        label->SetCaption(line);
        textWidth = std::max(textWidth, label->Width);
        Lines.push_back(label);
    }

    OK = new Button;
    InsertControl(OK);
    OK->Caption = "OK";
    OK->font = font;
    OK->Default = true;
    OK->OnClick = [this](Control&) { Close(); };
    const int buttonTop = std::max(Sign->Top + Sign->Height, textTop + textHeight) + scaled(BUTTON_GAP);
    Width = std::max(textLeft + textWidth, scaled(MARGIN) + scaled(BUTTON_WIDTH)) + scaled(MARGIN);
    Height = buttonTop + scaled(BUTTON_HEIGHT) + scaled(MARGIN);
    OK->SetBounds((Width - scaled(BUTTON_WIDTH)) / 2, buttonTop, scaled(BUTTON_WIDTH),
                  scaled(BUTTON_HEIGHT));
}

bool MessageDialog::DialogKey(uint16_t virtualKey)
{
    // Space presses OK, which has the focus; Escape cancels, which here is the same.
    if (virtualKey == vk::SPACE || virtualKey == vk::ESCAPE) {
        Close();
        return true;
    }
    return Form::DialogKey(virtualKey);
}
