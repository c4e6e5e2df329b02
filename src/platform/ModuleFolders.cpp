#include "ModuleFolders.h"

#include <charconv>
#include <chrono>

#include "SystemServices.h"
#include "Utf8Path.h"

namespace {

constexpr std::string_view PREFIX = "orbiview-";
// File times are kept coarser than the clock that times a process's start (to a tick of the
// system): a folder counts as older than its process only by more than this.
constexpr auto FILE_TIME_GRAIN = std::chrono::milliseconds(100);

// Whether the folder named for that process was left by a process that is gone. Ids are handed
// out again (Wine does so at once): a folder made before the process of its id started was
// left by an earlier one.
bool leftByAnEndedProcess(const std::filesystem::path& folder, uint32_t owner)
{
    if (!processRunning(owner))
        return true;
    const auto started = processStartTime(owner);
    const auto made = creationTime(folder);
    return started && made && *made + FILE_TIME_GRAIN < *started;
}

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
        std::error_code ignored;
        // A link is not followed: only a real folder of that name is ours.
        if (owner && std::filesystem::is_directory(it->symlink_status(ignored)) &&
            leftByAnEndedProcess(it->path(), *owner))
            std::filesystem::remove_all(it->path(), ignored);
    }
}
