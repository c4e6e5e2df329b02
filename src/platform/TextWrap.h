#pragma once
// Text broken into lines no wider than a width, as a message box lays out its text.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The lines of `text` (single-byte text) when each may be at most maxWidth pixels wide, as
// `textWidth` measures text: a line break in the text ends a line; otherwise a line ends before
// the word that would not fit, and the spaces there are dropped. A word wider than a whole line
// is cut at the last character that fits (one character at least, so every line moves on).
std::vector<std::string> wrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& textWidth);
