#include "TextWrap.h"

#include <algorithm>

namespace {

// The lines of one paragraph (text without line breaks), appended to lines; an empty paragraph
// is one empty line.
void wrapParagraph(std::string_view text, int maxWidth,
                   const std::function<int(std::string_view)>& textWidth,
                   std::vector<std::string>& lines)
{
    const size_t first = lines.size();
    std::string line;
    const auto endLine = [&] {
        line.erase(line.find_last_not_of(' ') + 1);  // the spaces at a break are not shown
        lines.push_back(std::move(line));
        line.clear();
    };
    size_t at = 0;
    while (at < text.size()) {
        if (line.empty() && text[at] == ' ') {
            ++at;  // nor does a line begin with them
            continue;
        }
        // The next word with the spaces before it.
        const size_t end = std::min(text.find(' ', text.find_first_not_of(' ', at)), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (textWidth(line + std::string(word)) <= maxWidth) {
            line += word;
            at = end;
        } else if (!line.empty()) {
            endLine();
        } else {
            // A word wider than a line: as much of it as fits.
            size_t fits = 1;
            while (fits < word.size() && textWidth(word.substr(0, fits + 1)) <= maxWidth)
                ++fits;
            line = word.substr(0, fits);
            at += fits;
            endLine();
        }
    }
    if (!line.empty() || lines.size() == first)
        endLine();
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& textWidth)
{
    std::vector<std::string> lines;
    for (;;) {
        const size_t end = std::min(text.find('\n'), text.size());
        wrapParagraph(text.substr(0, end), maxWidth, textWidth, lines);
        if (end == text.size())
            return lines;
        text.remove_prefix(end + 1);
    }
}
