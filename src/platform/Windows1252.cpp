/*
 * Converts text between UTF-8 and Windows-1252, going through one Unicode code point at a time.
 * The strict conversion to Windows-1252 stops at the first character it cannot convert and returns
 * a message, while the lenient one puts a question mark there and goes on. Both share the same
 * decoder and reverse lookup, and nothing is kept between calls.
 */
#include "Windows1252.h"

#include <cstdint>
#include <cstdio>

namespace {

// The code points of the bytes 0x80 to 0x9F; every other byte is the code point of its value
// (ISO-8859-1).
constexpr char16_t HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendUtf8(std::string& out, uint32_t u)
{
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xF0 | (u >> 18));
        out += char(0x80 | ((u >> 12) & 0x3F));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

// The code point of the UTF-8 sequence that begins at text[at], advancing `at` past it; none
// (and `at` on the offending byte) when the bytes there are no well-formed sequence.
std::optional<char32_t> decodeUtf8(std::string_view text, size_t& at)
{
    // Reads text[at] unchecked, so `at` must be below text.size().
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length;
    char32_t c;
    char32_t least;  // the smallest code point of the length; below it the form is overlong
    if (lead < 0x80) {
        ++at;
        // The leads 0xC0 and 0xC1 could only begin overlong forms, and those from 0xF5 only code
        // points above 0x10FFFF, so both fall through to none.
        return lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    for (size_t i = 1; i < length; ++i) {
        const size_t next = at + i;
        if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
    }
    // The lead alone does not rule out E0 80 80 (overlong), surrogates or F4 90 80 80 (0x110000).
    // `at` moves only after this check, so on failure it is still on the lead byte, which both
    // callers rely on.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return std::nullopt;
    at += length;
    return c;
}

} // namespace

char32_t unicodeFromWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return HIGH[byte - 0x80];
    return byte;
}

std::optional<unsigned char> windows1252FromUnicode(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c < 0x100))
        return static_cast<unsigned char>(c);
    // U+20AC is found at index 0 and gives 0x80; U+0085 is not in the table, as byte 0x85 stands
    // for U+2026, and gives none.
    for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
        if (HIGH[byte - 0x80] == c)
            return static_cast<unsigned char>(byte);
    }
    return std::nullopt;
}

std::string utf8FromWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        appendUtf8(out, unicodeFromWindows1252(static_cast<unsigned char>(c)));
    return out;
}

// Returns none on success, else the error message; out then holds what was converted before the
// failure. text must not view out's own characters, because out is cleared first.
std::optional<std::string> windows1252FromUtf8(std::string_view text, std::string& out)
{
    out.clear();
    char message[96];
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        const std::optional<char32_t> c = decodeUtf8(text, at);
        if (!c) {
            std::snprintf(message, sizeof message, "the text is not UTF-8 (byte 0x%02X at offset %zu)",
                          static_cast<unsigned char>(text[at]), at);
            return message;
        }
        const std::optional<unsigned char> byte = windows1252FromUnicode(*c);
        if (!byte) {
            std::snprintf(message, sizeof message, "the character U+%04X (%.*s) has no Windows-1252 form",
                          unsigned(*c), int(at - start), text.data() + start);
            return message;
        }
        out += char(*byte);
    }
    return std::nullopt;
}

std::string windows1252Shown(std::string_view text)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = decodeUtf8(text, at);
        // A failed decode leaves `at` in place, so without this step the loop would never end. The
        // bytes E2 82 at the end of the text become two question marks, but a well-formed
        // character without a Windows-1252 form becomes one.
        if (!c)
            ++at;
        const std::optional<unsigned char> byte = c ? windows1252FromUnicode(*c) : std::nullopt;
        out += byte ? char(*byte) : '?';
    }
    return out;
}
