#pragma once
// Linux: the files that a process holds open in a folder, read from /proc, with their positions.
// They include files that have no name there (made with O_TMPFILE), which a listing of the folder
// does not show.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The position of each descriptor of process `pid` whose file lies in `folder`.
inline std::vector<uint64_t> openFilePositions(pid_t pid, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const fs::path process = "/proc/" + std::to_string(pid);
    const fs::path inside = fs::canonical(folder);
    std::vector<uint64_t> positions;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(process / "fd", error)) {
        // A file without a name shows as "FOLDER/#INODE (deleted)".
        const fs::path file = fs::read_symlink(entry.path(), error);
        if (error || file.parent_path() != inside)
            continue;
        std::ifstream info(process / "fdinfo" / entry.path().filename());
        std::string key;
        uint64_t position = 0;
        if (info >> key >> position && key == "pos:")
            positions.push_back(position);
    }
    return positions;
}
