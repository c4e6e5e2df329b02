#pragma once
// Puts the pixels of an image on a Surface through one 128 x 128 tile: the destination rectangle
// is cut into 128 x 128 blocks; each block is sampled into the tile in 12-bit fixed point and
// copied to the target with one block transfer. The tile is made once, with the object.
// One drawImage at a time (the tile has no lock).

#include <cstdint>

#include "Surface.h"

class timage2DC {
public:
    static constexpr int TILE_SIZE = 128;

    // Throws std::bad_alloc when the tile cannot be had.
    timage2DC();

    // Draws the source into destRect of target (clipped to target).
    //   pixels: row 0 of a one-block 0x00RRGGBB image; row y starts srcWidth pixels after row y-1.
    //   srcX, srcY: the source position (in source pixels) that destRect's top-left corner shows.
    //   zoom: destination pixels per source pixel, above 0.
    // Destination pixels whose nearest source pixel lies outside the source get fillColour;
    // byte 3 of every drawn pixel is 0. Non-finite positions or a zoom that is not above 0 draw
    // nothing. An empty rectangle draws nothing.
    void drawImage(const uint32_t* pixels, double srcX, double srcY, int32_t srcWidth,
                   int32_t srcHeight, double zoom, const Rect& destRect, Surface& target);

    const Surface& tile() const { return tileSurface; }

private:
    struct Source {
        const uint32_t* pixels;
        int32_t width, height;
    };
    // Fills the top-left w x h pixels of the tile from the source, starting at the fixed-point
    // source position (fx, fy), step apart.
    void fillTile(const Source& source, int64_t fx, int64_t fy, int64_t step, int w, int h);

    Surface tileSurface;
    const uint32_t fillColour = 0;
};
