/*
 * Converts decoded rows in place, behind a decoder that reports a growing row count. decoded()
 * posts the count under the mutex, and run() converts up to it outside the lock, so the decoder
 * isn't held up by a conversion. If no thread started, decoded() converts the rows itself.
 */
#include "RowFinisher.h"

#include <algorithm>
#include <system_error>

namespace {

uint32_t scaled(uint32_t a, uint32_t b)
{
    // Rounds a * b / 255 to nearest: 128 * 128 gives 16511 / 255 = 64.
    return (a * b + 127) / 255;
}

void finishRow(uint32_t* row, int32_t width, RowForm form)
{
    if (form == RowForm::Bgrx) {
        copyClearingByte3(row, row, size_t(width));
        return;
    }
    const auto* samples = reinterpret_cast<const uint8_t*>(row);
    const uint32_t flip = form == RowForm::Cmyk ? 0xFF : 0;
    for (int32_t x = 0; x < width; ++x) {
        // The levels of the paper left free by each ink.
        const uint32_t c = samples[4 * x] ^ flip, m = samples[4 * x + 1] ^ flip;
        const uint32_t y = samples[4 * x + 2] ^ flip, k = samples[4 * x + 3] ^ flip;
        // Overwrites the four samples just read, so they must be loaded first.
        row[x] = scaled(c, k) << 16 | scaled(m, k) << 8 | scaled(y, k);
    }
}

} // namespace

RowFinisher::RowFinisher(timage& image, RowForm form, RowProgress* progress)
    : image(image), form(form), progress(progress)
{
    try {
        thread = std::jthread([this] { run(); });
    } catch (const std::system_error&) {
        // finished on the decoder's thread
    }
}

void RowFinisher::decoded(uint32_t rows)
{
    if (!thread.joinable()) {
        finishUpTo(rows);
        return;
    }
    {
        const std::lock_guard lock(mutex);
        told = std::min(rows, uint32_t(image.getHeight()));
    }
    changed.notify_one();
}

void RowFinisher::close()
{
    // Makes a second call harmless, such as the destructor's after an explicit close: a joined
    // thread is no longer joinable.
    if (!thread.joinable()) return;
    {
        const std::lock_guard lock(mutex);
        closed = true;
    }
    changed.notify_one();
    thread.join();
}

void RowFinisher::run()
{
    for (bool last = false; !last;) {
        uint32_t rows;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return told > finished || closed; });
            rows = told;
            // Taken with the count, so the last pass covers rows told before closing.
            last = closed;
        }
        finishUpTo(rows);
    }
}

void RowFinisher::finishUpTo(uint32_t rows)
{
    const uint32_t end = std::min(rows, uint32_t(image.getHeight()));
    if (finished >= end) return;
    for (; finished < end; ++finished)
        finishRow(image.getRow(int32_t(finished)), image.getWidth(), form);
    if (progress) progress->finished(finished);
}
