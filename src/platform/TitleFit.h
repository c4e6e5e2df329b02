#pragma once
// A title shortened to the width it may take, ending in an ellipsis where it was cut.

#include <functional>
#include <string>
#include <string_view>

// The ellipsis in Windows-1252.
inline constexpr char TITLE_ELLIPSIS = '\x85';

// `title` (Windows-1252) as it fits in maxWidth pixels, as `textWidth` measures text: the whole
// title when it fits, else its longest beginning that fits with the ellipsis after it (spaces
// before the ellipsis dropped), and empty when not even the ellipsis fits. textWidth must not
// measure a longer beginning narrower than a shorter one (Font::textWidth sums advances).
std::string fitTitle(std::string_view title, int maxWidth,
                     const std::function<int(std::string_view)>& textWidth);
