#pragma once
// The parameter record as options: the default record for a picture, the command-line options
// that change it (one friendly option for each common setting and --set NAME=VALUE for every
// field), its printed form (`name = value` lines) and the test for a record that cannot be used.
// One table of fields drives --set, printing and parsing. Shared by the tools and the viewer; no
// state, any thread.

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
    Title,   // text of at most TITLE_SIZE - 1 bytes
};

// A field of the record; names as the record spells them. Values outside [min, max] are refused
// when an option sets them (Int, Flag and Double fields).
struct RecordField {
    const char* name;
    size_t offset;
    FieldKind kind;
    double min;
    double max;
};

// The fields in the order of the record's layout; the reserved words are not fields.
std::span<const RecordField> recordFields();

// The default record for a width x height picture of the given projection that covers the pan
// range panMin .. panMax (degrees): the vertical extent follows from the picture's shape so that
// its pixels are square and the horizon is its middle row (equirectangular: at most -90 .. 90;
// cylindrical: atan of the half height over the radius), wrapping when the pan range is a full
// circle, and the viewer's usual settings for the rest.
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
// that the options finally choose, with the options applied. A message on a bad option.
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

// One field's value in printed form (the form --set accepts).
std::string formatField(const _orbiviewParams& params, const RecordField& field);

// The record as `name = value` lines, one per field in the layout's order.
std::string formatRecord(const _orbiviewParams& params);

// The name of the first field that makes the record unusable: a double that is not finite, an
// empty pan or tilt range (max <= min), field-of-view limits outside (0, 180) or crossed, a window
// narrower or lower than 100 or wider or higher than 16384 pixels. None for a usable record.
std::optional<std::string> damagedField(const _orbiviewParams& params);
