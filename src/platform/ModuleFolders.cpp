/*
 * Names module folders after the process that owns them and removes those whose owner is gone. The
 * sweep reads the process id back from each folder name, so the prefix and the parser must agree
 * on the format.
 */
#include "ModuleFolders.h"

#include <charconv>

#include "SystemServices.h"
#include "Utf8Path.h"

namespace {
constexpr std::string_view PREFIX = "orbiview-";
}  // namespace

std::string moduleFolderPrefix()
{
    return std::string(PREFIX) + std::to_string(ownProcessId()) + "-";
}

std::optional<uint32_t> moduleFolderProcess(std::string_view name)
{
    if (!name.starts_with(PREFIX))
        return std::nullopt;
    name.remove_prefix(PREFIX.size());
    uint32_t processId = 0;
    // "orbiview-42-a" gives 42; "orbiview-42-" is refused because nothing follows the dash.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), processId);
    // Digits, then the dash and a unique part.
    if (error != std::errc() || end + 1 >= name.data() + name.size() || *end != '-')
        return std::nullopt;
    return processId;
}

void sweepModuleFolders(const std::filesystem::path& parent)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(parent, error), end; !error && it != end;
         it.increment(error)) {
        const std::optional<uint32_t> owner =
            moduleFolderProcess(utf8FromPath(it->path().filename()));
        // Kept apart from the loop's error, so that one folder that resists removal does not end
        // the sweep.
        std::error_code ignored;
        // A link is not followed: only a real folder of that name is ours.
        if (owner && std::filesystem::is_directory(it->symlink_status(ignored)) &&
            !processRunning(*owner))
            std::filesystem::remove_all(it->path(), ignored);
    }
}
