#include "TitleFit.h"

namespace {

std::string cutAt(std::string_view title, size_t length)
{
    std::string_view kept = title.substr(0, length);
    while (!kept.empty() && kept.back() == ' ')
        kept.remove_suffix(1);
    return std::string(kept) + TITLE_ELLIPSIS;
}

} // namespace

std::string fitTitle(std::string_view title, int maxWidth,
                     const std::function<int(std::string_view)>& textWidth)
{
    if (textWidth(title) <= maxWidth)
        return std::string(title);
    if (textWidth(cutAt(title, 0)) > maxWidth)
        return {};
    // The longest cut that fits, by bisection: a beginning of `fits` bytes fits, one of `fails`
    // does not (the whole title does not).
    size_t fits = 0, fails = title.size();
    while (fails - fits > 1) {
        const size_t middle = fits + (fails - fits) / 2;
        if (textWidth(cutAt(title, middle)) <= maxWidth)
            fits = middle;
        else
            fails = middle;
    }
    return cutAt(title, fits);
}
