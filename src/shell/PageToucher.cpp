#include "PageToucher.h"

#include <algorithm>
#include <system_error>

#include "PixelMemory.h"

namespace {

// A huge page: a stretch takes as long as a fault of one, so that the decoder waits little.
constexpr size_t STRETCH_BYTES = size_t(2) << 20;
// The smallest page of the systems we run on; touching every one maps the larger ones too.
constexpr size_t PAGE_BYTES = 4096;

}  // namespace

PageToucher::PageToucher(timage& image)
    : image(image),
      rowBytes(size_t(image.getWidth()) * 4),
      rowsPerStretch(uint32_t(std::max<size_t>(1, STRETCH_BYTES / rowBytes)))
{
    if (rowBytes * size_t(image.getHeight()) < LARGE_PIXEL_STORE_BYTES)
        return;
    try {
        thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
    } catch (const std::system_error&) {
        // The decoder faults the pages in itself.
    }
}

void PageToucher::claim(uint32_t rows)
{
    if (!thread.joinable())
        return;
    std::unique_lock lock(mutex);
    claimed = std::max(claimed, rows);
    left.wait(lock, [this] { return touchingBegin >= claimed || touchingBegin == touchingEnd; });
}

void PageToucher::run(const std::stop_token& stop)
{
    const auto height = uint32_t(image.getHeight());
    for (uint32_t next = 0;;) {
        uint32_t begin, end;
        {
            const std::lock_guard lock(mutex);
            // A stretch ahead of the decoder's claim, so that it need not wait for this one.
            begin = std::max(next, claimed + rowsPerStretch);
            if (stop.stop_requested() || begin >= height)
                return;
            end = std::min(begin + rowsPerStretch, height);
            touchingBegin = begin;
            touchingEnd = end;
        }
        // One byte of every page that the rows reach, each inside the rows.
        auto* const first = reinterpret_cast<volatile uint8_t*>(image.getRow(int32_t(begin)));
        const size_t bytes = size_t(end - begin) * rowBytes;
        const size_t intoPage = reinterpret_cast<uintptr_t>(first) % PAGE_BYTES;
        first[0] = 0;
        for (size_t at = intoPage == 0 ? PAGE_BYTES : PAGE_BYTES - intoPage; at < bytes; at += PAGE_BYTES)
            first[at] = 0;
        {
            const std::lock_guard lock(mutex);
            touchingBegin = touchingEnd = 0;
            next = end;
        }
        left.notify_all();
    }
}
