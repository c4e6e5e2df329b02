#include "FileKind.h"

#include <algorithm>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// A kind and the bytes its files start with; '?' stands for any byte.
struct Signature {
    std::string_view pattern;
    const char* kind;
};

constexpr Signature SIGNATURES[] = {
    {"\x89PNG\r\n\x1a\n"sv, "a PNG picture"},
    {"GIF8"sv, "a GIF picture"},
    {"BM"sv, "a BMP picture"},
    {"II*\0"sv, "a TIFF picture"},
    {"MM\0*"sv, "a TIFF picture"},
    {"RIFF????WEBP"sv, "a WebP picture"},
    {"%PDF-"sv, "a PDF document"},
};

// How far text is looked for: far enough to meet a control byte in any binary file.
constexpr size_t TEXT_PROBE = 512;

bool startsWith(std::span<const uint8_t> bytes, std::string_view pattern)
{
    if (bytes.size() < pattern.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && bytes[i] != uint8_t(pattern[i])) return false;
    }
    return true;
}

// Printable characters, white space and bytes that UTF-8 sequences use only (never 0xF8 to
// 0xFF, so not the 0xFF of a JPEG marker).
bool looksLikeText(std::span<const uint8_t> bytes)
{
    const std::span<const uint8_t> probe = bytes.first(std::min(bytes.size(), TEXT_PROBE));
    return std::all_of(probe.begin(), probe.end(), [](uint8_t b) {
        return (b >= 0x20 && b != 0x7F && b < 0xF8) || b == '\t' || b == '\n' || b == '\r' ||
               b == '\f';
    });
}

} // namespace

std::optional<std::string> fileKind(std::span<const uint8_t> bytes)
{
    if (bytes.empty()) return "empty";
    for (const Signature& signature : SIGNATURES) {
        if (startsWith(bytes, signature.pattern)) return signature.kind;
    }
    if (looksLikeText(bytes)) return "a text file";
    return std::nullopt;
}

std::string unreadablePicture(const std::string& subject, std::span<const uint8_t> bytes,
                              const std::string& jpegError)
{
    if (const std::optional<std::string> kind = fileKind(bytes))
        return subject + " is " + *kind + "; Orbiview shows JPEG pictures.";
    return subject + " cannot be read as a JPEG picture: " + jpegError;
}
