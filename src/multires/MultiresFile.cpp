/*
 * Finds the index and tiles records, parses the index through a short-lived handle, then builds
 * the object with a second handle that stays open for tile reads. Index offsets count from the
 * tiles payload, so readTile adds where that payload begins.
 */
#include "MultiresFile.h"

#include <new>

#include "Exception.h"
#include "InputFile.h"

MultiresFile::MultiresFile(const std::string& path, MultiresIndex index, uint64_t tilesOffset)
    : tileIndex(std::move(index)), tilesOffset(tilesOffset), file(path, "rb")
{
}

std::unique_ptr<MultiresFile> MultiresFile::open(const PlayerFileLocation& location)
{
    const std::optional<RecordExtent> indexRecord = findRecord(location, TAG_MULTIRES_INDEX);
    if (!indexRecord) return nullptr;
    const std::string name = fileNameOf(location.path);
    const std::optional<RecordExtent> tilesRecord = findRecord(location, TAG_MULTIRES_TILES);
    if (!tilesRecord) {
        throw Exception("The player file is incomplete: " + name +
                        " has a multires index but its tiles end early or are missing.");
    }
    BinaryFile file(location.path, "rb");
    std::vector<uint8_t> payload(indexRecord->length);
    if (!file.seek(indexRecord->offset) || !file.read(payload.data(), payload.size()))
        throw Exception("The player file " + name + " could not be read.");
    try {
        // Extents are checked here against the tiles record's length, so readTile sizes its buffer
        // and seeks without checking them again.
        MultiresIndex index = parseIndex(payload, tilesRecord->length);
        return std::unique_ptr<MultiresFile>(new MultiresFile(location.path, std::move(index), tilesRecord->offset));
    } catch (const Exception& error) {
        throw Exception(name + ": " + error.what());
    }
}

std::optional<std::vector<uint8_t>> MultiresFile::readTile(int level, int32_t column, int32_t row)
{
    const TileExtent& tile = tileIndex.tile(level, column, row);
    std::vector<uint8_t> bytes(tile.length);
    // Held over both seek and read: the handle has one position, and another thread's seek in
    // between would give this tile the wrong bytes.
    const std::lock_guard lock(reading);
    if (!file.isOpen() || !file.seek(tilesOffset + tile.offset) || !file.read(bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}
