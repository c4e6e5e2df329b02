#pragma once
// A multires player file open for its tiles: the index read and checked once, then any tile read
// with one seek and one read, as the viewer's loader asks for them.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "BinaryFile.h"
#include "MultiresIndex.h"
#include "PlayerFile.h"

class MultiresFile {
public:
    // The file's index and its tiles record. None when the file has no index record (a player
    // file of one picture). Throws Exception, naming the file, when the index is damaged
    // (parseIndex), the tiles record is missing or the file ends before either does.
    static std::unique_ptr<MultiresFile> open(const PlayerFileLocation& location);

    const MultiresIndex& index() const { return tileIndex; }

    // The JPEG of one tile of a tiled level; none when the file cannot give all of its bytes
    // (changed since it was opened). Any thread; reads are taken one at a time.
    std::optional<std::vector<uint8_t>> readTile(int level, int32_t column, int32_t row);

private:
    MultiresFile(const std::string& path, MultiresIndex index, uint64_t tilesOffset);

    MultiresIndex tileIndex;
    uint64_t tilesOffset;  // where the tiles record's payload begins in the file
    std::mutex reading;    // guards file
    BinaryFile file;
};
