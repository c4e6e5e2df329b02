#pragma once
// The viewer's panorama, read and decoded on threads of its own while the window system starts.
// A large one-scan JPEG gives a reduced picture first (decodeJpegReduced), shown while the full
// picture is decoded beside it; the reduced picture itself is handed out while its own decode
// fills it in, so that a view can be shown once the rows it reads are there. The "full" picture of
// a JPEG too large for memory is itself at a reduced scale (decodeJpeg).

#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "PanoramaRender.h"
#include "RowProgress.h"
#include "timage.h"

struct PanoramaLoad {
    // The picture to show first: the reduced one, else the full one; null without a picture (no
    // image record, or data that does not decode).
    std::shared_ptr<const timage> first;
    // Once the JPEG's header is read: the size it gives, in whose pixels the view is measured.
    std::optional<PixelSize> fullSize;
    // With a reduced first picture: its rows as its decode finishes them, and that decode, which
    // tells whether it finished them all (it holds the picture until it ends); then also the full
    // picture's decode, which gives the full picture or null (data that does not decode at that
    // scale).
    std::shared_ptr<RowProgress> firstRows;
    std::future<bool> firstDecode;
    std::future<std::unique_ptr<timage>> full;
};

// Starts reading and decoding: jpeg, or when it is empty the player file's panorama
// (loadCheckedPanoJpeg). get() of the result returns once the first picture is there or on its
// way, and throws what reading, the header check and the decode throw. Without a thread to be
// had, the work is done in get().
std::future<PanoramaLoad> startPanoramaLoad(std::vector<uint8_t> jpeg);
