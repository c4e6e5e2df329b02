/*
 * Runs a small pipeline on a std::async task: take the given bytes or read the player file's,
 * start the full decode as a second task, and try the reduced decode meanwhile. The result carries
 * the reduced picture with the future of the full one, or the full picture alone.
 */
#include "PanoramaLoad.h"

#include <chrono>

#include "JpegDecoder.h"
#include "PlayerFile.h"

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
        const auto jpeg = std::make_shared<const std::vector<uint8_t>>(std::move(*read));
        // A header that cannot be read throws here, before the second task exists.
        const JpegSize size = readJpegSize(*jpeg);
        std::future<std::unique_ptr<timage>> full =
            std::async(launch, [jpeg] { return decodeJpeg(*jpeg); });
        // A full decode that waits for get() (no thread) leaves nothing to show meanwhile.
        const bool beside = full.wait_for(std::chrono::seconds(0)) != std::future_status::deferred;
        if (beside)
            load.first = decodeJpegReduced(*jpeg);
        if (load.first) {
            load.fullSize = PixelSize{size.width, size.height};
            load.full = std::move(full);
        } else {
            // Without a reduced picture this waits for the full decode, or runs it here when it
            // was deferred.
            load.first = full.get();
        }
        return load;
    });
}
