/*
 * Turns named options into the parameter record of a player file, checks such a record and prints
 * it as text. Two constant tables drive the code: FIELDS gives the fields their names, places,
 * kinds and ranges, and FRIENDLY_OPTIONS maps option names onto those fields. An option goes
 * through applyRecordOptions to applySet or applyFriendly, and from either to setField, which
 * parses the text, checks its range and writes it. Relations between fields are checked only at
 * the end, by damagedField. Errors travel back as message text, and an empty optional means
 * success.
 */
#include "RecordOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

#include "RecordDefaults.h"
#include "Windows1252.h"

namespace {

// As a bound it leaves a side open, yet an infinite value is still refused, because fieldAccepts
// tests doubles for finiteness before it compares.
constexpr double ANY = std::numeric_limits<double>::infinity();
// Ranges are kept as doubles for all kinds. A double holds every int32 exactly, so the comparison
// at the limits is exact.
constexpr double INT_MIN_VALUE = std::numeric_limits<int32_t>::min();
constexpr double INT_MAX_VALUE = std::numeric_limits<int32_t>::max();
constexpr int32_t MIN_WINDOW = 100;
constexpr int32_t MAX_WINDOW = 16384;
// The most screen pixels that a picture's pixel may take in the default closest zoom.
constexpr double MAX_MAGNIFICATION = 2;

// The stringised member name is also the name that --set takes and --info prints, so renaming a
// member of the record renames it for users too. The last two values are `open` and
// `viewerTolerates`.
#define ORBIVIEW_FIELD(name, kind, min, max) {#name, offsetof(_orbiviewParams, name), FieldKind::kind, min, max, false, false}
// A setting whose stored values outside its range the viewer still shows (see RecordField).
#define ORBIVIEW_TOLERANT(name, kind, min, max) {#name, offsetof(_orbiviewParams, name), FieldKind::kind, min, max, false, true}
// A flag takes any int32, not just 0 and 1, so records with other non-zero values pass.
#define ORBIVIEW_FLAG(name) ORBIVIEW_FIELD(name, Flag, INT_MIN_VALUE, INT_MAX_VALUE)
#define ORBIVIEW_DOUBLE(name) ORBIVIEW_FIELD(name, Double, -ANY, ANY)
// The range is open: 179.9 is accepted, 0 and 180 are not.
#define ORBIVIEW_FIELD_OF_VIEW(name) {#name, offsetof(_orbiviewParams, name), FieldKind::Double, 0, 180, true, false}

// The order matters. It is the order of the printed record, it decides which damaged field is
// reported first, and a lower limit must stand before its upper one so that its own value is
// checked before the two are compared. Each name used in FRIENDLY_OPTIONS must appear here, since
// the lookups for those names are dereferenced unchecked.
constexpr RecordField FIELDS[] = {
    ORBIVIEW_FIELD(windowWidth, Int, MIN_WINDOW, MAX_WINDOW),
    ORBIVIEW_FIELD(windowHeight, Int, MIN_WINDOW, MAX_WINDOW),
    ORBIVIEW_DOUBLE(panMin),
    ORBIVIEW_DOUBLE(panMax),
    ORBIVIEW_DOUBLE(tiltMin),
    ORBIVIEW_DOUBLE(tiltMax),
    ORBIVIEW_FIELD_OF_VIEW(fovMin),
    ORBIVIEW_FIELD_OF_VIEW(fovMax),
    ORBIVIEW_DOUBLE(startPan),
    ORBIVIEW_DOUBLE(startTilt),
    ORBIVIEW_DOUBLE(startFov),
    ORBIVIEW_FLAG(spherical),
    ORBIVIEW_TOLERANT(dragInertia, Double, 0, ANY),
    ORBIVIEW_DOUBLE(dragSpeed),
    ORBIVIEW_TOLERANT(textColor, Colour, 0, 0xFFFFFF),
    ORBIVIEW_TOLERANT(outlineColor, Colour, 0, 0xFFFFFF),
    ORBIVIEW_TOLERANT(interpolationMode, Int, 0, 4),
    ORBIVIEW_FLAG(autoRotate),
    ORBIVIEW_DOUBLE(autoPanSpeed),
    ORBIVIEW_DOUBLE(autoTiltSpeed),
    ORBIVIEW_TOLERANT(autoZoomFactor, Double, 0, ANY),
    ORBIVIEW_TOLERANT(idleDelay, Double, 0, ANY),
    ORBIVIEW_FLAG(wrapPan),
    ORBIVIEW_FIELD(title, Title, 0, 0),
    ORBIVIEW_FLAG(screenSaver),
    ORBIVIEW_TOLERANT(displayMode, Int, 0, 2),
    ORBIVIEW_FLAG(useDirectDraw),
};

#undef ORBIVIEW_TOLERANT
#undef ORBIVIEW_FIELD_OF_VIEW
#undef ORBIVIEW_DOUBLE
#undef ORBIVIEW_FLAG
#undef ORBIVIEW_FIELD

// A field whose value must lie above an earlier one's (at or above it when `orEqual`).
struct Ordering {
    // Both members are byte offsets into _orbiviewParams and must match offsets in FIELDS;
    // crossing finds the fields by them.
    size_t upper;
    size_t lower;
    bool orEqual;
};

// Equal pan or tilt limits are refused because the picture would cover no angle, while fovMin
// equal to fovMax is allowed.
constexpr Ordering ORDERINGS[] = {
    {offsetof(_orbiviewParams, panMax), offsetof(_orbiviewParams, panMin), false},
    {offsetof(_orbiviewParams, tiltMax), offsetof(_orbiviewParams, tiltMin), false},
    {offsetof(_orbiviewParams, fovMax), offsetof(_orbiviewParams, fovMin), true},
};

// A friendly option sets one or more fields from its value, split at `separator`, or sets a
// fixed value when it takes none. With `choices` ("a|b|..."), the value is a word whose index is
// stored. The help shows the default from DEFAULT_RECORD, or `derivedDefault` where the
// picture and the other options decide it; for the field `widenedField` DEFAULT_RECORD's value
// is the least that the picture may widen.
struct FriendlyOption {
    // Without the leading dashes, as getopt_long and RecordOption hold it.
    const char* name;
    const char* argument;  // placeholder shown in the help; null when the option takes no value
    const char* fields;    // the fields it sets, separated by ','
    // Used only when `fields` names more than one field, 0 otherwise.
    char separator;
    // Goes through setField like typed text and is compared with formatField's output in
    // defaultHelp, so it must be written just as formatField prints the value.
    const char* fixed;
    // The position of a word is the stored number, so reordering the words changes the meaning of
    // the option.
    const char* choices;
    const char* help;
    const char* derivedDefault = nullptr;
    const char* widenedField = nullptr;
};

// An entry's index is its option's val minus RECORD_OPTION_VAL, in recordLongOptions and
// recordOptionFor alike.
constexpr FriendlyOption FRIENDLY_OPTIONS[] = {
    {"title", "TEXT", "title", 0, nullptr, nullptr, "title over the picture and in the window caption,\n"
     "                                     in the characters of Windows-1252"},
    {"projection", "KIND", "spherical", 0, nullptr, "cylindrical|equirectangular", "equirectangular or cylindrical"},
    {"pan-range", "MIN,MAX", "panMin,panMax", ',', nullptr, nullptr, "horizontal angles the picture's width covers, degrees"},
    {"tilt-range", "MIN,MAX", "tiltMin,tiltMax", ',', nullptr, nullptr, "vertical angles of the top row (MIN) and the bottom row",
     "square pixels"},
    {"fov-range", "MIN,MAX", "fovMin,fovMax", ',', nullptr, nullptr,
     "limits of the field of view, MIN by default from\n"
     "                                     the picture's resolution", nullptr, "fovMin"},
    {"start", "PAN,TILT,FOV", "startPan,startTilt,startFov", ',', nullptr, nullptr, "the first view"},
    {"window", "WxH", "windowWidth,windowHeight", 'x', nullptr, nullptr, "window size in pixels"},
    {"auto-rotate", nullptr, "autoRotate", 0, "1", nullptr, "rotate by itself at start and when idle"},
    {"no-auto-rotate", nullptr, "autoRotate", 0, "0", nullptr, "do not rotate by itself"},
    {"auto-pan-speed", "DEG", "autoPanSpeed", 0, nullptr, nullptr, "rotation in degrees per second, the sign its direction"},
    {"auto-tilt-speed", "DEG", "autoTiltSpeed", 0, nullptr, nullptr, "vertical rotation speed"},
    {"auto-zoom-factor", "F", "autoZoomFactor", 0, nullptr, nullptr, "field-of-view factor per second while rotating, 1 none"},
    {"idle-delay", "SECONDS", "idleDelay", 0, nullptr, nullptr, "idle time before rotating again"},
    {"drag-inertia", "SECONDS", "dragInertia", 0, nullptr, nullptr, "smoothing time of dragging, 0 none"},
    {"drag-speed", "F", "dragSpeed", 0, nullptr, nullptr, "speed factor of dragging"},
    {"wrap-pan", nullptr, "wrapPan", 0, "1", nullptr, "the picture closes horizontally", "for 360 degrees"},
    {"no-wrap-pan", nullptr, "wrapPan", 0, "0", nullptr, "the picture does not close horizontally"},
    {"text-color", "0xRRGGBB", "textColor", 0, nullptr, nullptr, "colour of the title"},
    {"outline-color", "0xRRGGBB", "outlineColor", 0, nullptr, nullptr, "colour of the title's outline"},
    {"interpolation", "MODE", "interpolationMode", 0, nullptr, nullptr,
     "sampling: 0 nearest, 1 smooth when still, 2 unless dragging, 3 smooth,\n"
     "                                     4 adaptive"},
    {"display-mode", "MODE", "displayMode", 0, nullptr, nullptr, "view: 0 whole window, 1 centred at 3/4, 2 16:9 band"},
    {"screen-saver", nullptr, "screenSaver", 0, "1", nullptr, "make a screen saver (/s shows it, /c informs)"},
    {"no-screen-saver", nullptr, "screenSaver", 0, "0", nullptr, "make a plain viewer"},
};

constexpr const char* SET_OPTION = "set";
constexpr size_t FRIENDLY_COUNT = std::size(FRIENDLY_OPTIONS);

// The parts are views into `text`, which must outlive them. Empty parts are kept: "1,,3" gives
// three parts and an empty text gives one, so a missing number shows up as a wrong count or an
// unparsable part.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        // At the last part `end` is npos; the count is then far too large and substr cuts it to
        // the rest of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

const RecordField* findField(std::string_view name)
{
    for (const RecordField& field : FIELDS) {
        if (name == field.name) return &field;
    }
    return nullptr;
}

// T must have the size and type of the field at `offset`: int32_t or uint32_t for whole numbers,
// flags and colours, double for doubles. Copying the bytes avoids any demand on alignment or
// aliasing.
template <typename T> T readAt(const _orbiviewParams& params, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&params) + offset, sizeof value);
    return value;
}

template <typename T> void writeAt(_orbiviewParams& params, size_t offset, T value)
{
    std::memcpy(reinterpret_cast<char*>(&params) + offset, &value, sizeof value);
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Parses `text` as a whole with strtoll/strtod; none when anything is left over or out of range.
std::optional<long long> parseInteger(const std::string& text, int base)
{
    // strtoll would skip leading white space by itself, so " 5" has to be refused here. The cast
    // matters because isspace is undefined for negative char values.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise be taken for this one.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, base);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

std::optional<double> parseDouble(const std::string& text)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan" and returns infinity on overflow, as for "1e999"; the
    // finiteness test catches all three.
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long long> parseColour(std::string_view text)
{
    for (std::string_view prefix : {"0x", "0X", "#"}) {
        // A sign after the prefix would be taken by strtoll, so "0x-1" is stopped here. "#FF8000"
        // passes and gives 16744448. A number without a prefix is no colour, and 0x1000000 parses
        // but is refused later by the field's range.
        if (text.starts_with(prefix) && text.size() > prefix.size() && text[prefix.size()] != '-' &&
            text[prefix.size()] != '+') {
            return parseInteger(std::string(text.substr(prefix.size())), 16);
        }
    }
    return std::nullopt;
}

std::string outOfRange(const RecordField& field, double value)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s: %.17g is outside %.17g .. %.17g%s", field.name, value, field.min, field.max,
                  field.open ? " (the ends excluded)" : "");
    return text;
}

std::string notFinite(const RecordField& field, std::string_view value)
{
    return std::string(field.name) + ": " + quoted(value) + " is not a finite number";
}

// A field's value as a number; 0 for the title.
double numberAt(const _orbiviewParams& params, const RecordField& field)
{
    switch (field.kind) {
    case FieldKind::Double: return readAt<double>(params, field.offset);
    case FieldKind::Title: return 0;
    // Colours are read as signed numbers too: a stored 0xFF000000 becomes -16777216 and so lies
    // outside 0 .. 0xFFFFFF.
    default: return readAt<int32_t>(params, field.offset);
    }
}

// Why a field's value is not accepted; none when it is.
std::optional<std::string> refusal(const RecordField& field, double value)
{
    // Does not look at viewerTolerates, so newly set values meet the strict range; the leniency
    // for stored ones is damagedField's.
    if (field.kind == FieldKind::Title || fieldAccepts(field, value)) return std::nullopt;
    if (!std::isfinite(value)) return notFinite(field, std::to_string(value));
    return outOfRange(field, value);
}

// Why an ordered field crosses its lower one; none when it does not, or is not ordered.
std::optional<std::string> crossing(const _orbiviewParams& params, const RecordField& field)
{
    for (const Ordering& ordering : ORDERINGS) {
        // Only the upper field of a pair reports the crossing, so a pair is reported once. With
        // both pan limits at 90 the text is "panMax: 90 is not above panMin (90)".
        if (ordering.upper != field.offset) continue;
        const RecordField& lower = *std::find_if(std::begin(FIELDS), std::end(FIELDS),
                                                 [&](const RecordField& f) { return f.offset == ordering.lower; });
        const double upperValue = numberAt(params, field), lowerValue = numberAt(params, lower);
        if (ordering.orEqual ? upperValue >= lowerValue : upperValue > lowerValue) return std::nullopt;
        char text[160];
        std::snprintf(text, sizeof text, "%s: %.17g is %s %s (%.17g)", field.name, upperValue,
                      ordering.orEqual ? "below" : "not above", lower.name, lowerValue);
        return text;
    }
    return std::nullopt;
}

// A default value as the help shows it: doubles in short form.
std::string defaultText(const RecordField& field)
{
    // formatField prints 17 digits, which would show a default of 0.1 as 0.10000000000000001.
    if (field.kind != FieldKind::Double) return formatField(DEFAULT_RECORD, field);
    char text[32];
    std::snprintf(text, sizeof text, "%g", readAt<double>(DEFAULT_RECORD, field.offset));
    return text;
}

// Sets one field from its printed form; a message when the value does not fit.
std::optional<std::string> setField(_orbiviewParams& params, const RecordField& field, std::string_view text)
{
    // The record changes only after all checks have passed, so a refused value leaves the field as
    // it was. No other field is read, which lets limits be set in any order.
    const std::string value(text);
    switch (field.kind) {
    case FieldKind::Int:
    case FieldKind::Flag:
    case FieldKind::Colour: {
        const std::optional<long long> number =
            field.kind == FieldKind::Colour ? parseColour(value) : parseInteger(value, 10);
        if (!number) {
            return std::string(field.name) + ": " + quoted(value) +
                   (field.kind == FieldKind::Colour ? " is not a colour 0xRRGGBB" : " is not a whole number");
        }
        // The range is tested before the value is narrowed: 5000000000 is refused here, where the
        // cast alone would store 705032704.
        if (std::optional<std::string> error = refusal(field, double(*number))) return error;
        writeAt(params, field.offset, int32_t(*number));
        return std::nullopt;
    }
    case FieldKind::Double: {
        const std::optional<double> number = parseDouble(value);
        if (!number) return notFinite(field, value);
        if (std::optional<std::string> error = refusal(field, *number)) return error;
        writeAt(params, field.offset, *number);
        return std::nullopt;
    }
    case FieldKind::Title: {
        // Typed as UTF-8, stored in the code page the viewer draws it in.
        std::string stored;
        if (std::optional<std::string> error = windows1252FromUtf8(value, stored)) {
            return std::string(field.name) + ": " + *error;
        }
        // A title that fills the field has no zero byte, as the viewer reads it (titleText).
        if (stored.size() > size_t(TITLE_SIZE)) {
            return std::string(field.name) + ": longer than " + std::to_string(TITLE_SIZE) +
                   " bytes in Windows-1252";
        }
        // Clears what an earlier title left behind: "Sea" written over "Harbour" would otherwise
        // read "Seabour". The size check above keeps the copy inside the field.
        std::memset(params.title, 0, TITLE_SIZE);
        std::memcpy(params.title, stored.data(), stored.size());
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<std::string> applySet(_orbiviewParams& params, std::string_view assignment)
{
    // The first '=' ends the name, so "title=a=b" sets the title to "a=b".
    const size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) return "--set: expected NAME=VALUE, got " + quoted(assignment);
    const std::string_view name = assignment.substr(0, equals);
    const RecordField* field = findField(name);
    if (!field) return "--set: no field " + quoted(name) + " (see --help for the names)";
    return setField(params, *field, assignment.substr(equals + 1));
}

std::optional<std::string> applyFriendly(_orbiviewParams& params, const FriendlyOption& option, std::string_view value)
{
    const std::string prefix = "--" + std::string(option.name) + ": ";
    // `text` owns the characters that `parts` points into below, so it must live until the loop
    // has ended.
    std::string text(option.fixed ? option.fixed : value);
    if (option.choices) {
        const std::vector<std::string_view> choices = split(option.choices, '|');
        // "equirectangular" is word 1 of its choices, so the text becomes "1" and spherical is set
        // to 1.
        size_t index = 0;
        while (index < choices.size() && choices[index] != value) ++index;
        if (index == choices.size()) return prefix + quoted(value) + " is not one of " + option.choices;
        text = std::to_string(index);
    }
    const std::vector<std::string_view> fields = split(option.fields, ',');
    // Only options with several fields are split, so a title may contain commas. "800x600" becomes
    // "800" and "600".
    const std::vector<std::string_view> parts =
        fields.size() > 1 ? split(text, option.separator) : std::vector<std::string_view>{text};
    // `argument` is appended unchecked, so an option with several fields must have one; a single
    // field cannot get here, its part count is 1.
    if (parts.size() != fields.size()) return prefix + "expected " + option.argument + ", got " + quoted(value);
    for (size_t i = 0; i < fields.size(); ++i) {
        // Fields are written one by one. "--window 800x50" has already stored the width when the
        // height is refused, so the record must not be used after an error.
        if (std::optional<std::string> error = setField(params, *findField(fields[i]), parts[i])) {
            return prefix + *error;
        }
    }
    return std::nullopt;
}

// " (default ...)" for the help of an option: the value its fields have in DEFAULT_RECORD, the
// choice or the mere word for an option without a value when that value is its own.
std::string defaultHelp(const FriendlyOption& option)
{
    if (option.derivedDefault) return std::string(" (default: ") + option.derivedDefault + ")";
    const std::vector<std::string_view> fields = split(option.fields, ',');
    if (option.fixed) {
        // Of a pair such as --auto-rotate and --no-auto-rotate, the one whose value equals the
        // default is marked.
        return formatField(DEFAULT_RECORD, *findField(fields[0])) == option.fixed ? " (default)" : "";
    }
    if (option.choices) {
        const size_t index = size_t(readAt<int32_t>(DEFAULT_RECORD, findField(fields[0])->offset));
        // at() throws std::out_of_range if the default has no word in `choices`.
        return " (default " + std::string(split(option.choices, '|').at(index)) + ")";
    }
    if (findField(fields[0])->kind == FieldKind::Title) return "";
    std::string text;
    for (const std::string_view name : fields) {
        if (!text.empty()) text += option.separator;
        if (option.widenedField && name == option.widenedField) text += "at least ";
        text += defaultText(*findField(name));
    }
    return " (default " + text + ")";
}

// The pan range that the derived defaults take: a full circle for a range that is empty or
// reversed, which damagedField refuses later anyway.
double derivationPanRange(double panMin, double panMax)
{
    return panMax > panMin ? panMax - panMin : 360.0;
}

// The default closest zoom for a picture `width` pixels wide over panRange degrees, shown in a
// window windowWidth pixels wide: the field of view at which a picture pixel in the middle of the
// view takes MAX_MAGNIFICATION screen pixels across (a view fov wide puts windowWidth / 2 pixels
// on tan(fov / 2)), but not below DEFAULT_RECORD's nor above fovMax.
double closestFieldOfView(int32_t width, double panRange, int32_t windowWidth, double fovMax)
{
    const double picturePixelsPerRadian = width / (panRange * std::numbers::pi / 180.0);
    // A picture of 3600 pixels over 360 degrees has about 573 pixels per radian. In a window 800
    // wide the tangent is 800 / (4 * 573) = 0.349, which gives a field of view of about 38.5
    // degrees; with 7200 pixels it is about 19.8.
    const double halfFovTangent = windowWidth / (2 * MAX_MAGNIFICATION * picturePixelsPerRadian);
    const double fov = 2 * std::atan(halfFovTangent) * 180.0 / std::numbers::pi;
    // The upper limit is applied last, so a fovMax below the default fovMin wins and the two end
    // up equal, which ORDERINGS allows. The other way round the derived value could cross the
    // chosen limit.
    return std::min(std::max(fov, DEFAULT_RECORD.fovMin), fovMax);
}

} // namespace

std::span<const RecordField> recordFields()
{
    return FIELDS;
}

_orbiviewParams defaultRecord(int32_t width, int32_t height, bool spherical, double panMin, double panMax)
{
    // `width` must be positive, since the tilt is derived by dividing by it or by the radius made
    // from it.
    const double panRange = derivationPanRange(panMin, panMax);
    const double halfHeight = height / 2.0;
    double halfTilt;  // degrees
    if (spherical) {
        // A pixel spans the same angle both ways: 4000 x 1000 over 360 degrees gives 500 * 360 /
        // 4000 = 45. The cap keeps a tall picture from reaching past the poles.
        halfTilt = std::min(90.0, halfHeight * panRange / width);
    } else {
        // The cylinder's radius in pixels. For 4000 x 1000 over 360 degrees it is about 637, and
        // atan(500 / 637) gives about 38.1 degrees.
        const double radius = width / (panRange * std::numbers::pi / 180.0);
        halfTilt = std::atan(halfHeight / radius) * 180.0 / std::numbers::pi;
    }

    _orbiviewParams params = DEFAULT_RECORD;
    // The limits are stored as given, even when reversed, so that damagedField can still report
    // them.
    params.panMin = panMin;
    params.panMax = panMax;
    params.tiltMin = -halfTilt;
    params.tiltMax = halfTilt;
    params.spherical = spherical;
    // The tolerance absorbs rounding in the difference of the two limits.
    params.wrapPan = std::abs(panRange - 360.0) < 1e-9;
    return params;
}

std::optional<std::string> applyRecordOptions(_orbiviewParams& params, std::span<const RecordOption> options)
{
    // Options apply in their order, so a later one overrides an earlier one for the same field.
    // The first error stops the loop and leaves the earlier options applied.
    for (const RecordOption& option : options) {
        std::optional<std::string> error;
        if (option.name == SET_OPTION) {
            error = applySet(params, option.value);
        } else {
            const FriendlyOption* friendly = nullptr;
            for (const FriendlyOption& candidate : FRIENDLY_OPTIONS) {
                if (option.name == candidate.name) friendly = &candidate;
            }
            if (!friendly) return "unknown record option --" + option.name;
            error = applyFriendly(params, *friendly, option.value);
        }
        if (error) return error;
    }
    return std::nullopt;
}

std::optional<std::string> recordForPicture(int32_t width, int32_t height, std::span<const RecordOption> options,
                                            _orbiviewParams& params)
{
    // The projection, the pan range, the window and fovMax shape the defaults of other fields, so
    // they are taken from a first pass over the options.
    _orbiviewParams chosen = defaultRecord(width, height, true);
    if (std::optional<std::string> error = applyRecordOptions(chosen, options)) return error;
    // Whatever the caller had in `params` is replaced. With --pan-range 0,180 a 4000 x 1000
    // equirectangular picture now gets a half tilt of 22.5 degrees instead of the 45 of the first
    // pass.
    params = defaultRecord(width, height, chosen.spherical != 0, chosen.panMin, chosen.panMax);
    // Set before the second pass, so that a fovMin given as an option replaces the derived one.
    params.fovMin = closestFieldOfView(width, derivationPanRange(chosen.panMin, chosen.panMax),
                                       chosen.windowWidth, chosen.fovMax);
    if (std::optional<std::string> error = applyRecordOptions(params, options)) return error;
    // Only now are both limits of a pair final; checking earlier would compare a new limit with
    // one about to change.
    return damagedField(params);
}

// The name pointers refer to constant strings and stay valid. The list has no all-zero entry at
// its end; getopt_long needs one after the last option.
std::vector<option> recordLongOptions()
{
    std::vector<option> entries;
    for (size_t i = 0; i < FRIENDLY_COUNT; ++i) {
        const FriendlyOption& friendly = FRIENDLY_OPTIONS[i];
        // With a null flag pointer getopt_long returns the val, which recordOptionFor turns back
        // into the option.
        entries.push_back({friendly.name, friendly.argument ? required_argument : no_argument, nullptr,
                           RECORD_OPTION_VAL + int(i)});
    }
    entries.push_back({SET_OPTION, required_argument, nullptr, RECORD_OPTION_VAL + int(FRIENDLY_COUNT)});
    return entries;
}

std::optional<RecordOption> recordOptionFor(int val, const char* argument)
{
    const int index = val - RECORD_OPTION_VAL;
    // An index equal to FRIENDLY_COUNT is valid: it stands for --set, which follows the table.
    if (index < 0 || size_t(index) > FRIENDLY_COUNT) return std::nullopt;
    const char* name = size_t(index) == FRIENDLY_COUNT ? SET_OPTION : FRIENDLY_OPTIONS[index].name;
    // An option without a value has a null argument, stored as empty text; applyFriendly then
    // takes `fixed` instead.
    return RecordOption{name, argument ? argument : ""};
}

std::string recordOptionsHelp()
{
    std::string help;
    // snprintf cuts a longer line, and its newline with it, so an option's help and default
    // together must fit.
    char line[256];
    for (const FriendlyOption& friendly : FRIENDLY_OPTIONS) {
        const std::string option = std::string("--") + friendly.name + (friendly.argument ? std::string(" ") + friendly.argument : "");
        // The help text starts after 2 + 34 + 1 = 37 characters; the continuation lines in
        // FRIENDLY_OPTIONS are indented by hand to match.
        std::snprintf(line, sizeof line, "  %-34s %s%s\n", option.c_str(), friendly.help, defaultHelp(friendly).c_str());
        help += line;
    }
    help += "  --set NAME=VALUE                   set any field, VALUE in the form --info prints; NAME one of\n";
    std::string names = "     ";
    for (const RecordField& field : FIELDS) {
        // The space added below is not counted, so a line of names holds at most 97 characters.
        if (names.size() + std::strlen(field.name) > 96) {
            help += names + "\n";
            names = "     ";
        }
        names += std::string(" ") + field.name;
    }
    return help + names + "\n" + "      (useDirectDraw is kept for old files and has no effect)\n";
}

std::string formatField(const _orbiviewParams& params, const RecordField& field)
{
    char text[64];
    switch (field.kind) {
    case FieldKind::Int:
    case FieldKind::Flag:
        std::snprintf(text, sizeof text, "%" PRId32, readAt<int32_t>(params, field.offset));
        return text;
    case FieldKind::Double:
        // 17 significant digits are enough for setField to read back exactly the same double.
        std::snprintf(text, sizeof text, "%.17g", readAt<double>(params, field.offset));
        return text;
    case FieldKind::Colour:
        // Only the low 24 bits are shown: a stored 0x01FF8000 prints as 0xFF8000.
        std::snprintf(text, sizeof text, "0x%06" PRIX32, readAt<uint32_t>(params, field.offset) & 0xFFFFFF);
        return text;
    case FieldKind::Title:
        return utf8FromWindows1252(titleText(params));
    }
    return {};
}

std::string formatRecord(const _orbiviewParams& params)
{
    std::string text;
    for (const RecordField& field : FIELDS) text += std::string(field.name) + " = " + formatField(params, field) + "\n";
    return text;
}

bool fieldAccepts(const RecordField& field, double value)
{
    // Needed for infinity, which would pass the inclusive comparison of a field without limits.
    if (field.kind == FieldKind::Double && !std::isfinite(value)) return false;
    return field.open ? value > field.min && value < field.max : value >= field.min && value <= field.max;
}

std::optional<std::string> damagedField(const _orbiviewParams& params)
{
    for (const RecordField& field : FIELDS) {
        const double value = numberAt(params, field);
        // A stored interpolationMode of 7 passes here although setField refuses it. A tolerated
        // double must still be finite, so an infinite dragInertia counts as damage.
        const bool shown = field.viewerTolerates && (field.kind != FieldKind::Double || std::isfinite(value));
        if (std::optional<std::string> error = shown ? std::nullopt : refusal(field, value)) return error;
        // The value and its lower limit have both passed their own checks by now, so the
        // comparison never meets a NaN.
        if (std::optional<std::string> error = crossing(params, field)) return error;
    }
    return std::nullopt;
}
