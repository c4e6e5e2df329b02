#include "PanoramaLoad.h"

#include <chrono>
#include <new>
#include <system_error>

#include "JpegDecoder.h"
#include "PlayerFile.h"

namespace {

using SharedJpeg = std::shared_ptr<const std::vector<uint8_t>>;

// Starts the reduced decode of jpeg into load.first on a thread of its own. Leaves load as it is
// when the picture gets none, or when its memory or a thread cannot be had.
void startReducedDecode(const SharedJpeg& jpeg, PanoramaLoad& load)
{
    const std::optional<JpegSize> size = reducedJpegSize(*jpeg);
    if (!size)
        return;
    try {
        auto picture = std::make_shared<timage>(size->width, size->height, 4);
        auto rows = std::make_shared<RowProgress>();
        load.firstDecode = std::async(std::launch::async, [jpeg, picture, rows] {
            return decodeJpegReduced(*jpeg, *picture, *rows);
        });
        load.first = std::move(picture);
        load.firstRows = std::move(rows);
    } catch (const std::bad_alloc&) {
        // No early picture: the full one comes alone.
    } catch (const std::system_error&) {
        // The same without a thread for it.
    }
}

}  // namespace

std::future<PanoramaLoad> startPanoramaLoad(std::vector<uint8_t> directJpeg)
{
    constexpr auto launch = std::launch::async | std::launch::deferred;
    return std::async(launch, [direct = std::move(directJpeg)]() mutable {
        PanoramaLoad load;
        std::optional<std::vector<uint8_t>> read =
            direct.empty() ? loadCheckedPanoJpeg() : std::move(direct);
        if (!read)
            return load;
        // Shared by both decodes; freed once both have ended.
        const SharedJpeg jpeg = std::make_shared<const std::vector<uint8_t>>(std::move(*read));
        const JpegSize size = readJpegSize(*jpeg);
        std::future<std::unique_ptr<timage>> full =
            std::async(launch, [jpeg] { return decodeJpeg(*jpeg); });
        // A full decode that waits for get() (no thread) leaves nothing to show meanwhile.
        if (full.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
            startReducedDecode(jpeg, load);
        // The view is measured in the full picture's pixels, whatever scale either decode takes.
        load.fullSize = PixelSize{size.width, size.height};
        if (load.first)
            load.full = std::move(full);
        else
            load.first = full.get();
        return load;
    });
}
