#pragma once
// The tiles record as it is written: the tiles' JPEGs one after the other, in the order they are
// made, and the index's extents of each, in the index's order.

#include <cstdint>
#include <vector>

#include "MultiresIndex.h"

class TileStore {
public:
    explicit TileStore(MultiresIndex& index) : index(index)
    {
        index.tiles.assign(index.tileCount(), TileExtent{0, 0});
    }

    // A row of tiles of `level`, left to right.
    void addRow(int level, int32_t row, std::vector<std::vector<uint8_t>>&& tiles)
    {
        for (size_t column = 0; column < tiles.size(); ++column) {
            index.tiles[index.firstTile(level) + size_t(row) * size_t(index.columns(level)) + column] =
                {bytes.size(), uint32_t(tiles[column].size())};
            bytes.insert(bytes.end(), tiles[column].begin(), tiles[column].end());
            std::vector<uint8_t>().swap(tiles[column]);
        }
    }

    std::vector<uint8_t> bytes;

private:
    MultiresIndex& index;
};
