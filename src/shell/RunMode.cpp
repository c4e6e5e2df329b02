#include "RunMode.h"

#include <cctype>
#include <charconv>

uint64_t windowIdOf(std::string_view text)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

RunChoice chooseRun(const std::string& argumentText, const std::vector<std::string>& arguments,
                    bool screenSaver, const char* hostWindow)
{
    if (!screenSaver)
        return {RunMode::Viewer};
    const auto inWindow = [](uint64_t id) {
        return id ? RunChoice{RunMode::InWindow, id} : RunChoice{RunMode::Nothing};
    };
    // The frameworks' switches, as they are spelt, each alone.
    if (arguments == std::vector<std::string>{"-root"})
        return hostWindow && *hostWindow ? inWindow(windowIdOf(hostWindow))
                                         : RunChoice{RunMode::InRootWindow};
    if (arguments.size() == 2 && arguments[0] == "-window-id")
        return inWindow(windowIdOf(arguments[1]));

    // The Windows switch: at most the first two characters of the argument text, compared
    // without case.
    std::string s = argumentText.substr(0, 2);
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (s == "/C" || argumentText.empty())
        return {RunMode::Dialog};
    if (s == "/S")
        return {RunMode::Viewer};
    if (s == "/P") {
        // The id follows after spaces or a colon.
        const size_t id = argumentText.find_first_not_of(" :", 2);
        return inWindow(id == std::string::npos ? 0 : windowIdOf(argumentText.substr(id)));
    }
    return {RunMode::Nothing};
}
