#include "DisplayScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr double BASE_DPI = 96.0;
constexpr double STEPS_PER_UNIT = 4.0;
constexpr double MAX_SCALE = 4.0;

// A number above 0 that takes the whole text (spaces around it allowed), or nothing.
std::optional<double> positiveNumber(std::string_view text, bool integerOnly)
{
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    const double value =
        integerOnly ? double(std::strtol(begin, &end, 10)) : std::strtod(begin, &end);
    if (end == begin)
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// The value of the resource "Xft.dpi" in the resource manager's text: lines of "name:value".
std::optional<double> xftDpi(std::string_view resources)
{
    constexpr std::string_view NAME = "Xft.dpi:";
    while (!resources.empty()) {
        const size_t lineEnd = resources.find('\n');
        std::string_view line = resources.substr(0, lineEnd);
        resources.remove_prefix(lineEnd == std::string_view::npos ? resources.size() : lineEnd + 1);
        if (line.substr(0, NAME.size()) == NAME)
            return positiveNumber(line.substr(NAME.size()), false);
    }
    return std::nullopt;
}

}  // namespace

double usableScale(double factor)
{
    if (!(factor > 1))  // NaN too
        return 1;
    // Down, so that a display a little denser than the base keeps the base's pixels.
    return std::min(MAX_SCALE, std::floor(factor * STEPS_PER_UNIT + 1e-9) / STEPS_PER_UNIT);
}

double scaleOfDpi(double dpi)
{
    return usableScale(dpi / BASE_DPI);
}

double desktopScale(std::string_view xResources, const char* gdkScale, double displayDpi)
{
    if (const std::optional<double> dpi = xftDpi(xResources))
        return scaleOfDpi(*dpi);
    if (gdkScale)
        if (const std::optional<double> scale = positiveNumber(gdkScale, true))
            return usableScale(*scale);
    return scaleOfDpi(displayDpi);
}

int wholeScale(double factor)
{
    return int(std::lround(usableScale(factor)));
}

int scaledLength(int length, double factor)
{
    return int(std::lround(length * factor));
}
