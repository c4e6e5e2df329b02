// man-page SOURCE PAGE: writes the manual page PAGE from its source SOURCE, whose line
// @VIEWER_CONTROLS@ becomes the viewer's controls as a list of tagged paragraphs. Run by the
// build, so that the pages list the controls the viewer has.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "EntryPoint.h"
#include "ViewerControls.h"

namespace {
constexpr char PLACEHOLDER[] = "@VIEWER_CONTROLS@";

// A help text as one line of roff text: a sentence's capital first, a minus sign for each
// hyphen (as in the options' names), and a dot at its start not read as a request.
std::string roffLine(std::string_view text)
{
    std::string line = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
    for (const char c : text) {
        if (c == '-')
            line += "\\-";
        else if (c == '\\')
            line += "\\e";
        else
            line += c;
    }
    if (!line.empty())
        line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
    return line + "\n";
}

std::string controlsList()
{
    std::string list;
    for (const ViewerControl& control : VIEWER_CONTROLS)
        list += ".TP\n" + roffLine(control.input) + roffLine(std::string(control.action) + ".");
    return list;
}
}  // namespace

int programMain(const std::string&, const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2) {
        std::fputs("usage: man-page SOURCE PAGE\n", stderr);
        return 2;
    }
    const std::string& source = arguments[0];
    // A page's source is a few kilobytes; a megabyte is room enough.
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(source, uint64_t(1) << 20);
    if (!bytes) {
        std::fprintf(stderr, "man-page: cannot read %s: %s\n", source.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::string page;
    bool listed = false;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (line == PLACEHOLDER) {
            page += controlsList();
            listed = true;
        } else {
            page.append(line).append("\n");
        }
        start = end + 1;
    }
    if (!listed) {
        std::fprintf(stderr, "man-page: %s has no line %s for the controls\n", source.c_str(),
                     PLACEHOLDER);
        return 1;
    }
    const std::span<const uint8_t> pageBytes(reinterpret_cast<const uint8_t*>(page.data()), page.size());
    if (const std::optional<std::string> error = writeFileAtomically(arguments[1], {pageBytes}, false)) {
        std::fprintf(stderr, "man-page: %s\n", error->c_str());
        return 1;
    }
    return 0;
}
