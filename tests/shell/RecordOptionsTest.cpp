/*
 * Checks how a parameter record is made from defaults and options and how it is judged and
 * printed. defaultRecord shapes a record to a picture's size, applyRecordOptions changes an
 * existing record by name and value pairs in their order, and recordForPicture does both and also
 * fits the closest zoom and checks the limits. Refusals come back as an optional message, with
 * nullopt for success. formatField prints a field in the form that the set option reads, and
 * damagedField judges a stored record, so several tests send one value through two of these and
 * compare.
 */
#include "RecordOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "RecordDefaults.h"

namespace {

// Throws on an unknown name, so a misspelt field in a case fails its test instead of comparing the
// wrong one. The reference points into what recordFields() hands out, which has to outlive the
// call.
const RecordField& fieldNamed(std::string_view name)
{
    for (const RecordField& field : recordFields()) {
        if (name == field.name) return field;
    }
    throw std::invalid_argument("no field " + std::string(name));
}

std::string fieldValue(const _orbiviewParams& params, std::string_view name)
{
    return formatField(params, fieldNamed(name));
}

TEST(RecordOptionsTest, DefaultRecordOfATwoToOnePicture)
{
    EXPECT_EQ(formatRecord(defaultRecord(2000, 1000, true)),
              "windowWidth = 1024\n"
              "windowHeight = 640\n"
              "panMin = 0\n"
              "panMax = 360\n"
              "tiltMin = -90\n"
              "tiltMax = 90\n"
              "fovMin = 5\n"
              "fovMax = 120\n"
              "startPan = 0\n"
              "startTilt = 0\n"
              "startFov = 80\n"
              "spherical = 1\n"
              "dragInertia = 0.5\n"
              "dragSpeed = 1.3999999999999999\n"
              "textColor = 0xFFFFFF\n"
              "outlineColor = 0x000000\n"
              "interpolationMode = 4\n"
              "autoRotate = 1\n"
              "autoPanSpeed = 2\n"
              "autoTiltSpeed = 0\n"
              "autoZoomFactor = 1\n"
              "idleDelay = 5\n"
              "wrapPan = 1\n"
              "title = \n"
              "screenSaver = 0\n"
              "displayMode = 0\n"
              "useDirectDraw = 0\n");
}

// A degree is as many pixels down as across, so the tilt limit follows from the pan range:
// 4000x1000 over 360 degrees gives 1000 * 360 / 4000 / 2 = 45. The square picture would reach 180
// and is held at 90. Half a circle over 2000 pixels gives 45 again, and without a full turn
// wrapPan is off.
TEST(RecordOptionsTest, DefaultExtentMakesSquarePixelsWithTheHorizonInTheMiddle)
{
    // Half the height over the radius is 500 / 636.6 = pi / 4, whose arc tangent is about 38.1
    // degrees.
    const double cylindrical = std::atan(std::numbers::pi / 4) * 180 / std::numbers::pi;  // radius 4000 / 2 pi
    struct Case {
        const char* name;
        int32_t width, height;
        bool spherical;
        double panMin, panMax;
        double tilt;  // expected tiltMax; tiltMin is its negative
        bool wrap;
    };
    const Case cases[] = {
        {"2:1 equirectangular", 2000, 1000, true, 0, 360, 90, true},
        {"4:1 equirectangular", 4000, 1000, true, 0, 360, 45, true},
        {"1:1 equirectangular stops at the poles", 1000, 1000, true, 0, 360, 90, true},
        {"4:1 cylindrical", 4000, 1000, false, 0, 360, cylindrical, true},
        {"2:1 over half a circle", 2000, 1000, true, -90, 90, 45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const _orbiviewParams params = defaultRecord(c.width, c.height, c.spherical, c.panMin, c.panMax);
        EXPECT_DOUBLE_EQ(params.tiltMax, c.tilt);
        EXPECT_DOUBLE_EQ(params.tiltMin, -c.tilt);
        EXPECT_EQ(params.spherical, c.spherical);
        EXPECT_EQ(params.wrapPan, c.wrap);
    }
}

TEST(RecordOptionsTest, OptionsApplyInOrder)
{
    struct Case {
        std::vector<RecordOption> options;
        std::vector<std::pair<const char*, const char*>> expected;  // field, printed value
    };
    // A later option overrides an earlier one field by field: width 800, then 900x700, then height
    // 500 ends as 900x500. The set option splits at the first equals sign, so a title may hold
    // more of them. Colours are read with 0x or # and in either case, but printed in one form.
    const Case cases[] = {
        {{{"title", "Harbour"}}, {{"title", "Harbour"}}},
        {{{"set", "title=Harbour = bay"}}, {{"title", "Harbour = bay"}}},
        {{{"window", "800x600"}}, {{"windowWidth", "800"}, {"windowHeight", "600"}}},
        {{{"start", "10,-5.5,60"}}, {{"startPan", "10"}, {"startTilt", "-5.5"}, {"startFov", "60"}}},
        {{{"fov-range", "10,90"}}, {{"fovMin", "10"}, {"fovMax", "90"}}},
        {{{"no-auto-rotate", ""}, {"auto-rotate", ""}}, {{"autoRotate", "1"}}},
        {{{"auto-rotate", ""}, {"no-auto-rotate", ""}}, {{"autoRotate", "0"}}},
        {{{"projection", "cylindrical"}}, {{"spherical", "0"}}},
        {{{"set", "spherical=0"}, {"projection", "equirectangular"}}, {{"spherical", "1"}}},
        {{{"text-color", "0xff8000"}, {"outline-color", "#00Ff00"}}, {{"textColor", "0xFF8000"}, {"outlineColor", "0x00FF00"}}},
        {{{"set", "windowWidth=800"}, {"window", "900x700"}, {"set", "windowHeight=500"}},
         {{"windowWidth", "900"}, {"windowHeight", "500"}}},
        {{{"screen-saver", ""}, {"interpolation", "0"}, {"display-mode", "2"}},
         {{"screenSaver", "1"}, {"interpolationMode", "0"}, {"displayMode", "2"}}},
        {{{"auto-pan-speed", "-3.25"}, {"idle-delay", "0"}, {"drag-inertia", "0"}},
         {{"autoPanSpeed", "-3.25"}, {"idleDelay", "0"}, {"dragInertia", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.front().name + " " + c.options.front().value);
        // A fresh record for each case, so no option leaks into the next one.
        _orbiviewParams params = defaultRecord(2000, 1000, true);
        ASSERT_EQ(applyRecordOptions(params, c.options), std::nullopt);
        for (const auto& [field, value] : c.expected) EXPECT_EQ(fieldValue(params, field), value) << field;
    }
}

// These options change defaults that were not given, while values that were given stand. Half the
// pan range halves the tilt limit, from 45 to 22.5, and turns wrapping off unless wrap-pan asks
// for it. A tilt-range keeps its 60 even with a projection named after it.
TEST(RecordOptionsTest, ProjectionAndPanRangeShapeTheDefaults)
{
    struct Case {
        std::vector<RecordOption> options;
        double tiltMax;
        int32_t wrap;
    };
    const double cylindrical = std::atan(std::numbers::pi / 4) * 180 / std::numbers::pi;
    const Case cases[] = {
        {{}, 45, 1},
        {{{"projection", "cylindrical"}}, cylindrical, 1},
        {{{"pan-range", "0,180"}}, 22.5, 0},
        {{{"pan-range", "0,180"}, {"wrap-pan", ""}}, 22.5, 1},
        {{{"tilt-range", "-30,60"}, {"projection", "cylindrical"}}, 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "no options" : c.options.front().name);
        // Left without a value on purpose: recordForPicture has to fill the whole record, not just
        // the fields that the options name.
        _orbiviewParams params;
        ASSERT_EQ(recordForPicture(4000, 1000, c.options, params), std::nullopt);
        EXPECT_DOUBLE_EQ(params.tiltMax, c.tiltMax);
        EXPECT_EQ(params.wrapPan, c.wrap);
    }
}

// Screen pixels per picture pixel in the middle of a view of the record's closest zoom in its
// window.
double closestZoomMagnification(const _orbiviewParams& params, int32_t width)
{
    // fovMin is the full horizontal angle in degrees, so pi / 360 gives half of it in radians.
    // With a window of 1024 and a fovMin of 76.3 degrees this is 512 / 0.785 = 652 pixels per
    // radian.
    const double screenPixelsPerRadian = params.windowWidth / 2.0 / std::tan(params.fovMin * std::numbers::pi / 360);
    // A picture 2048 wide over a full turn has 2048 / 2 pi = 326 pixels per radian, which makes
    // the magnification 652 / 326 = 2. The pan range must not be empty, or this divides by zero.
    const double picturePixelsPerRadian = width / ((params.panMax - params.panMin) * std::numbers::pi / 180);
    return screenPixelsPerRadian / picturePixelsPerRadian;
}

// The default closest zoom shows a picture pixel over 2 screen pixels; a picture whose pixels
// would still be small there keeps DEFAULT_RECORD's, one too small for the window is shown at
// fovMax at the closest. A value given for fovMin stands.
TEST(RecordOptionsTest, TheClosestZoomFollowsThePicturesResolution)
{
    struct Case {
        const char* name;
        int32_t width;
        std::vector<RecordOption> options;
        double magnification;  // expected at fovMin; 0: fovMin as given
        double fovMin;
    };
    // For 40000 pixels a magnification of 2 would need a fovMin of about 4.6 degrees, less than
    // the usual 5, so 5 stays. For 64 pixels it would need about 175, beyond fovMax, so fovMin
    // rises to fovMax and stops there, at 120 or at the 60 that was set.
    const Case cases[] = {
        {"2048 wide", 2048, {}, 2, 0},
        {"in a smaller window", 2048, {{"window", "640x480"}}, 2, 0},
        {"over half a circle", 2048, {{"pan-range", "0,180"}}, 2, 0},
        {"cylindrical", 4096, {{"projection", "cylindrical"}, {"window", "1600x900"}}, 2, 0},
        {"fine enough for the usual closest zoom", 40000, {}, 0, DEFAULT_RECORD.fovMin},
        {"too small for the window", 64, {}, 0, DEFAULT_RECORD.fovMax},
        {"too small for a narrower fovMax", 64, {{"set", "fovMax=60"}}, 0, 60},
        {"given by --fov-range", 2048, {{"fov-range", "10,90"}}, 0, 10},
        {"given by --set before the window", 2048, {{"set", "fovMin=7"}, {"window", "640x480"}}, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _orbiviewParams params;
        ASSERT_EQ(recordForPicture(c.width, c.width / 2, c.options, params), std::nullopt);
        if (c.magnification) {
            // The angle went through an arc tangent and comes back through a tangent, so the
            // result is near 2 but need not equal it to the last bit.
            EXPECT_NEAR(closestZoomMagnification(params, c.width), c.magnification, 1e-9);
        } else {
            EXPECT_DOUBLE_EQ(params.fovMin, c.fovMin);
        }
    }
}

TEST(RecordOptionsTest, BadOptionsAreRefusedWithAMessage)
{
    struct Case {
        RecordOption option;
        const char* message;  // a part of the message
    };
    // 4294967296 is 2 to the power of 32 and would become a valid 0 if it were cut to 32 bits
    // before the range check. The values with a space in front or a third window size show that
    // the whole text has to match, not just a part of it.
    const Case cases[] = {
        {{"set", "bogus=1"}, "no field \"bogus\""},
        {{"set", "reserved84=1"}, "no field"},
        {{"set", "windowWidth"}, "expected NAME=VALUE"},
        {{"set", "windowWidth=abc"}, "not a whole number"},
        {{"set", "windowWidth= 800"}, "not a whole number"},
        {{"set", "windowWidth=50"}, "outside"},
        {{"set", "spherical=4294967296"}, "outside"},
        {{"set", "panMin=inf"}, "not a finite number"},
        {{"start", "nan,0,80"}, "not a finite number"},
        {{"start", "1,2"}, "expected PAN,TILT,FOV"},
        {{"window", "800"}, "expected WxH"},
        {{"window", "800x600x2"}, "expected WxH"},
        {{"projection", "spherical"}, "is not one of"},
        {{"text-color", "red"}, "not a colour"},
        {{"text-color", "0x1000000"}, "outside"},
        {{"interpolation", "5"}, "outside"},
        {{"drag-inertia", "-1"}, "outside"},
        {{"title", std::string(TITLE_SIZE + 1, 'x')}, "longer than 512 bytes"},
        {{"bogus", ""}, "unknown record option --bogus"},
    };
    for (const Case& c : cases) {
        // Keeps the title of 513 characters from flooding the trace.
        SCOPED_TRACE(c.option.name + " " + c.option.value.substr(0, 20));
        _orbiviewParams params = defaultRecord(2000, 1000, true);
        const std::optional<std::string> error = applyRecordOptions(params, std::vector{c.option});
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    }
}

// The title is typed in UTF-8 (--title and --set title= alike), stored in Windows-1252 and
// printed in UTF-8 again; text the code page cannot hold is refused, naming what it cannot hold.
TEST(RecordOptionsTest, TitlesAreTypedInUtf8AndStoredInWindows1252)
{
    std::string euros;  // 512 characters of three UTF-8 bytes each: the field full in Windows-1252
    for (int i = 0; i < TITLE_SIZE; ++i) euros += "\u20AC";
    struct Case {
        const char* name;
        std::string typed;
        std::string stored;    // expected in the record when accepted
        const char* message;   // a part of the refusal; null when accepted
    };
    // The limit counts stored bytes, not typed ones: 512 euro signs are 1536 bytes of UTF-8 and
    // still fit. U+0081 passes as byte 0x81, which the code page leaves free, but U+0080 is
    // refused because byte 0x80 would be printed as the euro. Offsets in the messages count bytes
    // from 0, so the byte behind the Z is at 1.
    const Case cases[] = {
        {"ASCII", "Harbour", "Harbour", nullptr},
        {"Latin-1 and a dash", "Z\u00FCrich \u2014 360\u00B0", "Z\xFCrich \x97 360\xB0", nullptr},
        {"beyond Latin-1", "\u20AC \u2014 \u2018 \u2019 \u201C \u201D \u2026 \u0152 \u0178",
         "\x80 \x97 \x91 \x92 \x93 \x94 \x85 \x8C \x9F", nullptr},
        {"a byte the code page leaves undefined", "\u0081", "\x81", nullptr},
        {"at the field's limit, without a zero byte", euros, std::string(TITLE_SIZE, '\x80'), nullptr},
        {"over the field's limit", euros + "e", "", "title: longer than 512 bytes"},
        {"a C1 control in place of the euro", "\u0080", "", "the character U+0080"},
        {"CJK", "Hafen \u4E2D", "", "title: the character U+4E2D (\u4E2D) has no Windows-1252 form"},
        {"emoji", "\U0001F30A", "", "the character U+1F30A (\U0001F30A) has no Windows-1252 form"},
        {"a stray byte", "Z\xFCrich", "", "title: the text is not UTF-8 (byte 0xFC at offset 1)"},
        {"cut short", "Z\xC3", "", "not UTF-8 (byte 0xC3 at offset 1)"},
        {"overlong", "\xC0\xAF", "", "not UTF-8 (byte 0xC0"},
        {"a surrogate", "\xED\xA0\x80", "", "not UTF-8 (byte 0xED"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "", "not UTF-8 (byte 0xF4"},
    };
    for (const Case& c : cases) {
        // Both ways to give a title must convert and refuse alike, so each case runs twice.
        for (const RecordOption& option : {RecordOption{"title", c.typed}, RecordOption{"set", "title=" + c.typed}}) {
            SCOPED_TRACE(std::string(c.name) + " by --" + option.name);
            _orbiviewParams params = defaultRecord(2000, 1000, true);
            const std::optional<std::string> error = applyRecordOptions(params, std::vector{option});
            if (c.message) {
                ASSERT_TRUE(error);
                EXPECT_NE(error->find(c.message), std::string::npos) << *error;
                continue;
            }
            // The message on the right is evaluated only when the assertion fails, and then error
            // holds a value, so reading it there is valid.
            ASSERT_EQ(error, std::nullopt) << *error;
            // titleText gives the stored Windows-1252 bytes, while fieldValue below converts them
            // back to the UTF-8 that was typed.
            EXPECT_EQ(titleText(params), c.stored);
            EXPECT_EQ(fieldValue(params, "title"), c.typed);
        }
    }
}

// Whatever title a record that plays holds, the text printed for it is taken back by --set and
// gives the same title: also one that fills the field without a zero byte.
TEST(RecordOptionsTest, PrintedTitlesAreTakenBackAsTheyWere)
{
    std::string mixed;  // the field full of the code page's upper half, the undefined bytes too
    // Runs from 0x80 to 0xFF four times over the 512 bytes, so there is no zero byte and the end
    // of the field is the end of the title.
    for (int i = 0; i < TITLE_SIZE; ++i) mixed += char(0x80 + i % 128);
    const std::pair<const char*, std::string> titles[] = {
        {"terminated", "Harbour"},
        {"empty", ""},
        {"full, without a zero byte", std::string(TITLE_SIZE, 'x')},
        {"Windows-1252 bytes", "\x80 Z\xFCrich \x97 \x81\x8D\x8F\x90\x9D"},
        {"full of Windows-1252 bytes, without a zero byte", mixed},
    };
    for (const auto& [name, title] : titles) {
        SCOPED_TRACE(name);
        _orbiviewParams played = defaultRecord(2000, 1000, true);
        // Puts the bytes in directly, as a record read from a file would have them, without the
        // checks of the options. No terminator is written, so a shorter title relies on the
        // default title being zero behind it, and a title must not be longer than TITLE_SIZE.
        std::memcpy(played.title, title.data(), title.size());
        const std::string printed = fieldValue(played, "title");
        _orbiviewParams set = defaultRecord(2000, 1000, true);
        ASSERT_EQ(applyRecordOptions(set, std::vector{RecordOption{"set", "title=" + printed}}), std::nullopt);
        EXPECT_EQ(titleText(set), titleText(played));
        // Comparing with the source as well rules out that both records lost the same bytes.
        EXPECT_EQ(titleText(set), title);
        EXPECT_EQ(fieldValue(set, "title"), printed);
    }
}

TEST(RecordOptionsTest, DamagedFieldNamesTheFirstUnusableField)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* field;  // expected; null for a usable record
        // A plain function pointer takes only lambdas that capture nothing, so nan and inf are
        // passed in as arguments.
        void (*damage)(_orbiviewParams&, double nan, double inf);
    };
    // The window bounds 100 and 16384 belong to the range, while 0 and 180 do not belong to that
    // of the field of view. When two limits cross or meet, the upper one is named. The last case
    // has two faults, and the field that comes first in the record is reported.
    const Case cases[] = {
        {nullptr, [](_orbiviewParams&, double, double) {}},
        {nullptr, [](_orbiviewParams& p, double, double) { p.windowWidth = 100, p.windowHeight = 16384; }},
        {"windowWidth", [](_orbiviewParams& p, double, double) { p.windowWidth = 99; }},
        {"windowHeight", [](_orbiviewParams& p, double, double) { p.windowHeight = 16385; }},
        {"panMin", [](_orbiviewParams& p, double nan, double) { p.panMin = nan; }},
        {"panMax", [](_orbiviewParams& p, double, double) { p.panMax = p.panMin; }},
        {"tiltMax", [](_orbiviewParams& p, double, double) { p.tiltMax = p.tiltMin - 1; }},
        {"fovMin", [](_orbiviewParams& p, double, double) { p.fovMin = 0; }},
        {"fovMax", [](_orbiviewParams& p, double, double) { p.fovMax = 180; }},
        {"fovMax", [](_orbiviewParams& p, double, double) { p.fovMin = 100, p.fovMax = 90; }},
        {"startFov", [](_orbiviewParams& p, double, double inf) { p.startFov = inf; }},
        {"dragSpeed", [](_orbiviewParams& p, double nan, double) { p.dragSpeed = nan; }},
        {"panMax", [](_orbiviewParams& p, double nan, double) { p.panMax = -1, p.idleDelay = nan; }},  // layout order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field ? c.field : "usable");
        _orbiviewParams params = defaultRecord(2000, 1000, true);
        c.damage(params, nan, inf);
        const std::optional<std::string> damage = damagedField(params);
        if (!c.field) {
            EXPECT_EQ(damage, std::nullopt);
        } else {
            ASSERT_TRUE(damage);
            // Finding the text at position 0 means that the message starts with it. The colon
            // makes sure that the whole field name matched.
            EXPECT_EQ(damage->rfind(std::string(c.field) + ": ", 0), 0u) << *damage;
        }
    }
}

TEST(RecordOptionsTest, EveryDefaultIsAcceptedAndTheDefaultRecordsAreUsable)
{
    for (const RecordField& field : recordFields()) {
        _orbiviewParams params = DEFAULT_RECORD;
        // The printed default goes straight back in as an option, so a field whose printed form
        // its own parser refuses fails here, the empty title and the hexadecimal colours included.
        const RecordOption set{"set", std::string(field.name) + "=" + formatField(DEFAULT_RECORD, field)};
        EXPECT_EQ(applyRecordOptions(params, std::vector{set}), std::nullopt);
    }
    EXPECT_EQ(damagedField(DEFAULT_RECORD), std::nullopt);
    EXPECT_EQ(damagedField(defaultRecord(4000, 1000, false, -90, 90)), std::nullopt);
}

// A value that --set refuses makes a stored record damaged, with the same message, and one that
// it accepts does not: both draw each range's bounds alike. Settings that the viewer tolerates
// outside their range keep old files playing.
TEST(RecordOptionsTest, SetAndDamagedFieldAgreeAtTheRangeBounds)
{
    struct Case {
        const char* field;
        double value;
        bool accepted;
    };
    const Case cases[] = {
        {"windowWidth", 99, false},      {"windowWidth", 100, true},        {"windowWidth", 16384, true},
        {"windowWidth", 16385, false},   {"windowHeight", 99, false},       {"windowHeight", 16385, false},
        {"fovMin", -5, false},           {"fovMin", 0, false},              {"fovMin", 0.001, true},
        {"fovMax", 179.999, true},       {"fovMax", 180, false},            {"dragInertia", 0, true},
        {"dragInertia", -0.001, false},  {"textColor", 0xFFFFFF, true},     {"outlineColor", 0x1000000, false},
        {"interpolationMode", 0, true},  {"interpolationMode", 4, true},    {"interpolationMode", 5, false},
        {"interpolationMode", -1, false}, {"autoZoomFactor", -1, false},    {"idleDelay", -1, false},
        {"displayMode", 2, true},        {"displayMode", 3, false},
    };
    for (const Case& c : cases) {
        const RecordField& field = fieldNamed(c.field);
        char text[64];
        if (field.kind == FieldKind::Colour) {
            std::snprintf(text, sizeof text, "0x%X", unsigned(c.value));
        } else {
            // Whole numbers print without a point, such as 16385 or -5, so one format serves
            // integer and double fields. 17 digits carry a double exactly, so the option reads the
            // same value that is stored in the record below.
            std::snprintf(text, sizeof text, "%.17g", c.value);
        }
        SCOPED_TRACE(std::string(c.field) + "=" + text);

        _orbiviewParams set = DEFAULT_RECORD;
        const std::optional<std::string> refusal =
            applyRecordOptions(set, std::vector{RecordOption{"set", std::string(c.field) + "=" + text}});
        EXPECT_EQ(!refusal, c.accepted) << refusal.value_or("");

        _orbiviewParams stored = DEFAULT_RECORD;
        // Writes the value at the field's offset and so goes round the option checks. The size has
        // to fit the kind: eight bytes for a Double, four for the integer and colour fields among
        // these cases.
        char* at = reinterpret_cast<char*>(&stored) + field.offset;
        if (field.kind == FieldKind::Double) {
            std::memcpy(at, &c.value, sizeof c.value);
        } else {
            const int32_t value = int32_t(c.value);
            std::memcpy(at, &value, sizeof value);
        }
        // For an accepted value refusal is nullopt, so this one comparison covers both outcomes:
        // no damage, or the very message that the option gave. A field marked viewerTolerates must
        // pass even with a value that the option refuses.
        EXPECT_EQ(damagedField(stored), field.viewerTolerates ? std::nullopt : refusal);
    }
}

// 130 lies within fovMin's own range of 0 to 180 and clashes only with the default fovMax of 120,
// so the limits have to be compared after the options are applied. The message names fovMax
// although the option set fovMin.
TEST(RecordOptionsTest, RecordForPictureRefusesLimitsThatCross)
{
    _orbiviewParams params;
    const std::optional<std::string> refusal =
        recordForPicture(2000, 1000, std::vector{RecordOption{"set", "fovMin=130"}}, params);
    EXPECT_EQ(refusal, "fovMax: 120 is below fovMin (130)");
}

TEST(RecordOptionsTest, GetoptEntriesGiveBackTheOptions)
{
    std::vector<option> entries = recordLongOptions();
    // getopt_long stops at an entry of zeros, and recordLongOptions leaves that to the caller, who
    // can add options of its own first.
    entries.push_back({nullptr, 0, nullptr, 0});
    const char* argv[] = {"tool", "--title", "T", "--set", "windowWidth=800", "--auto-rotate", "--window=900x700"};
    // getopt keeps its position in this global between calls, so an earlier parse in the same
    // process would otherwise make this one start in the wrong place.
    optind = 1;
    std::vector<RecordOption> options;
    for (int c; (c = getopt_long(int(std::size(argv)), const_cast<char**>(argv), "", entries.data(), nullptr)) != -1;) {
        // optarg is null for an option that takes no argument, such as --auto-rotate, and
        // recordOptionFor turns that into an empty value.
        const std::optional<RecordOption> recordOption = recordOptionFor(c, optarg);
        ASSERT_TRUE(recordOption);
        options.push_back(*recordOption);
    }
    // Has to stop the test on a wrong count, since the lines below index four elements.
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0].name, "title");
    EXPECT_EQ(options[0].value, "T");
    EXPECT_EQ(options[1].name, "set");
    EXPECT_EQ(options[1].value, "windowWidth=800");
    EXPECT_EQ(options[2].name, "auto-rotate");
    EXPECT_EQ(options[2].value, "");
    EXPECT_EQ(options[3].value, "900x700");
    // A code that is no record option gives nullopt, so a program can try this first and then
    // handle its own letters. The codes in recordLongOptions must therefore stay apart from such
    // letters.
    EXPECT_EQ(recordOptionFor('o', nullptr), std::nullopt);
}

} // namespace
