#pragma once
// The parameter record as options: the default record for a picture, the command-line options
// that change it (one friendly option for each common setting and --set NAME=VALUE for every
// field), its printed form (`name = value` lines) and the test for a record that cannot be used.
// One table of fields (with their ranges) drives --set, printing, parsing and that test. Shared
// by the tools and the viewer; no state, any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <getopt.h>

#include "orbiviewParams.h"

enum class FieldKind {
    Int,     // decimal int32
    Flag,    // decimal int32, nonzero = true
    Double,  // printed with 17 significant digits
    Colour,  // 0xRRGGBB
    Title,   // text of at most TITLE_SIZE bytes of Windows-1252, given and printed as UTF-8
};

// A field of the record; names as the record spells them. It accepts the values min .. max, the
// ends excluded when `open` (all kinds but Title); a Double accepts finite values only. The
// options refuse any other value. The viewer refuses a stored one too, unless the field
// `viewerTolerates` it: files written before the range was checked may hold such a value, and
// the viewer takes it as it always has (an unknown display mode as the whole window, an unknown
// sampling mode as no change of sampling, a negative time as none, a colour by its low 24 bits),
// so they keep playing.
struct RecordField {
    const char* name;
    size_t offset;
    FieldKind kind;
    double min;
    double max;
    bool open;
    bool viewerTolerates;
};

// The fields in the order of the record's layout; the reserved words are not fields.
std::span<const RecordField> recordFields();

// Whether the field accepts `value`: the one range check of the options and of damagedField.
bool fieldAccepts(const RecordField& field, double value);

// The default record for a width x height picture of the given projection that covers the pan
// range panMin .. panMax (degrees): the vertical extent follows from the picture's shape so that
// its pixels are square and the horizon is its middle row (equirectangular: at most -90 .. 90;
// cylindrical: atan of the half height over the radius), wrapping when the pan range is a full
// circle, and DEFAULT_RECORD's settings for the rest.
_orbiviewParams defaultRecord(int32_t width, int32_t height, bool spherical, double panMin = 0,
                              double panMax = 360);

// One record option as given on a command line: its long name without the dashes ("title",
// "set", "auto-rotate") and its value (empty for an option that takes none).
struct RecordOption {
    std::string name;
    std::string value;
};

// Applies the options in order (later ones win). On an unknown option or field or a value that
// does not parse or lies outside its field's range, returns a message and leaves the record
// partly changed.
std::optional<std::string> applyRecordOptions(_orbiviewParams& params, std::span<const RecordOption> options);

// The record for a width x height picture: the default record for the projection and pan range
// that the options finally choose, its closest zoom (fovMin) widened from DEFAULT_RECORD's as far
// as needed for a picture pixel in the middle of the view to take at most about 2 screen pixels
// in the record's window (at most to fovMax), with the options applied. A message on a bad
// option or, from damagedField, when the record comes out unusable.
std::optional<std::string> recordForPicture(int32_t width, int32_t height, std::span<const RecordOption> options,
                                            _orbiviewParams& params);

// The getopt_long entries of the record options, to be merged into a tool's own table (without a
// terminating entry); the `val` of each is RECORD_OPTION_VAL or above.
inline constexpr int RECORD_OPTION_VAL = 0x1000;
std::vector<option> recordLongOptions();

// The record option that a getopt_long result stands for, when it is one of recordLongOptions().
std::optional<RecordOption> recordOptionFor(int val, const char* argument);

// Help lines for the record options, the field names of --set included.
std::string recordOptionsHelp();

// One field's value in printed form (the form --set accepts; the title in UTF-8).
std::string formatField(const _orbiviewParams& params, const RecordField& field);

// The record as `name = value` lines, one per field in the layout's order.
std::string formatRecord(const _orbiviewParams& params);

// Why the record cannot be used, as a message that begins with the name of the first field (in
// the layout's order) that makes it unusable: a value that the field does not accept (the message
// --set gives for it; a field that viewerTolerates only refuses a double that is not finite), or
// limits that cross: panMax and tiltMax must lie above panMin and
// tiltMin, fovMax at or above fovMin. None for a usable record.
std::optional<std::string> damagedField(const _orbiviewParams& params);
