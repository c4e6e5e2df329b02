#pragma once
// The private folders that loaded modules are written to: "orbiview-<process id>-<unique part>"
// in the temporary folder. A process that is killed cannot delete its own; the process id in
// the name, and the folder's age beside that process's start, let the next one tell a folder
// whose process is gone from one still in use.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The start of the names of this process's folders, "orbiview-<own process id>-".
std::string moduleFolderPrefix();

// The process id in a folder name of that form; none for any other name.
std::optional<uint32_t> moduleFolderProcess(std::string_view name);

// Removes, with what they hold, the folders of that form in parent whose process no longer
// runs, or runs but started after the folder was made (an earlier process of the same id left
// it). Anything that cannot be removed stays as it is.
void sweepModuleFolders(const std::filesystem::path& parent);
