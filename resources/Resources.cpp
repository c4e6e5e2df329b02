/*
 * Parses pictures written as text art and serves the embedded ones by name. The first lookup
 * parses every embedded text into one map that is not changed afterwards, so the references handed
 * out stay valid until the program's statics are destroyed. A fault in one embedded text therefore
 * throws out of the first lookup, whichever picture was asked for, and the next lookup parses them
 * all again. pictureFromTextArt keeps no state between calls.
 */
#include "Resources.h"

#include <array>
#include <charconv>
#include <map>
#include <stdexcept>
#include <string>

#include "EmbeddedPictures.h"

namespace {

// The next line of text (without its line break), consumed.
std::string_view nextLine(std::string_view& text)
{
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a line break the rest of the text is the last line and text becomes empty, which is
    // what ends the callers' loops.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The space-separated words of a line.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        line.remove_prefix(start);
        const size_t end = line.find(' ');
        out.push_back(line.substr(0, end));
        line = end == std::string_view::npos ? std::string_view() : line.substr(end);
    }
    return out;
}

// The whole word must be consumed: "12x" is refused, as is a value too large for T. from_chars
// takes no leading plus or 0x.
template <class T>
T number(std::string_view word, int base, const char* what)
{
    T value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (error != std::errc() || end != word.data() + word.size())
        throw std::runtime_error(std::string("bad number in the ") + what + " line");
    return value;
}

const std::map<std::string, Picture, std::less<>>& embedded()
{
    static const auto pictures = [] {
        std::map<std::string, Picture, std::less<>> all;
        for (size_t i = 0; i < embeddedPictureCount; ++i)
            all[embeddedPictures[i].name] = pictureFromTextArt(embeddedPictures[i].text);
        return all;
    }();
    return pictures;
}

const Picture& named(std::string_view name)
{
    const auto& all = embedded();
    const auto it = all.find(name);
    if (it == all.end())
        throw std::out_of_range("no embedded picture " + std::string(name));
    return it->second;
}

}  // namespace

Picture pictureFromTextArt(std::string_view text)
{
    Picture picture;
    // Wider than a colour, so that -1 can mark a character without one: each 32-bit value,
    // FFFFFFFF included, is a valid colour.
    std::array<int64_t, 256> palette;
    palette.fill(-1);
    for (;;) {
        if (text.empty())
            throw std::runtime_error("no pixels line");
        const std::string_view line = nextLine(text);
        const auto w = words(line);
        // Emptiness is tested first, because front() needs a character. A '#' starts a comment
        // only in the first column.
        if (w.empty() || line.front() == '#')
            continue;
        if (w[0] == "pixels")
            break;
        if (w[0] == "hotspot" && w.size() == 3) {
            picture.hotX = number<int>(w[1], 10, "hotspot");
            picture.hotY = number<int>(w[2], 10, "hotspot");
        } else if (w[0] == "colour" && w.size() == 3 && w[1].size() == 1 && w[2].size() == 8) {
            // The cast keeps characters above 127 from becoming negative indexes. A repeated
            // character takes its last colour.
            palette[static_cast<unsigned char>(w[1][0])] = number<uint32_t>(w[2], 16, "colour");
        } else {
            throw std::runtime_error("unknown line: " + std::string(line));
        }
    }
    while (!text.empty()) {
        const std::string_view row = nextLine(text);
        if (row.empty())
            continue;  // trailing blank lines
        // The first row sets the width: after "ab", a row "abc" throws "row 1 is not 2 wide".
        if (picture.width == 0)
            picture.width = int(row.size());
        if (int(row.size()) != picture.width)
            throw std::runtime_error("row " + std::to_string(picture.height) + " is not " +
                                     std::to_string(picture.width) + " wide");
        for (const char c : row) {
            const int64_t colour = palette[static_cast<unsigned char>(c)];
            if (colour < 0)
                throw std::runtime_error(std::string("no colour for '") + c + "'");
            picture.pixels.push_back(uint32_t(colour));
        }
        ++picture.height;
    }
    if (picture.height == 0)
        throw std::runtime_error("no rows");
    // Checked last, since the size is known only once the rows are read.
    if (picture.hotX < 0 || picture.hotY < 0 || picture.hotX >= picture.width ||
        picture.hotY >= picture.height)
        throw std::runtime_error("hot spot outside the picture");
    return picture;
}

const Picture& cursorPicture(int16_t index)
{
    static constexpr const char* names[] = {"CRLEFT",     "CRRIGHT",   "CRUP",
                                            "CRDOWN",     "CRLEFTUP",  "CRRIGHTUP",
                                            "CRLEFTDOWN", "CRRIGHTDOWN", "NAVISIZE"};
    // Keeps index - 5 within the table: 5 gives names[0], 13 gives names[8].
    if (index < 5 || index > 13)
        throw std::out_of_range("no cursor at index " + std::to_string(index));
    return named(names[index - 5]);
}

const Picture& applicationIcon()
{
    return named("MAINICON");
}
