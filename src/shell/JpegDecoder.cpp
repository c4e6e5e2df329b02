#include "JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "Exception.h"
#include "PixelMemory.h"

namespace {

// libjpeg's error manager, extended by the way back into the step that failed and its message.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (damage that libjpeg works around) are neither shown nor fatal.
void dropMessage(j_common_ptr) {}

// A libjpeg decompressor and its error manager, destroyed with it.
struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager errors{};

    Decompressor()
    {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = jumpBack;
        errors.base.output_message = dropMessage;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// How the samples that libjpeg writes into a row become 0x00RRGGBB words.
enum class RowForm {
    Bgrx,          // blue, green, red, undefined: only byte 3 is cleared
    Cmyk,          // ink amounts
    InvertedCmyk,  // 255 minus the ink amounts, as Adobe writes them
};

uint32_t scaled(uint32_t a, uint32_t b)
{
    return (a * b + 127) / 255;
}

void finishRow(uint32_t* row, JDIMENSION width, RowForm form)
{
    if (form == RowForm::Bgrx) {
        copyClearingByte3(row, row, width);
        return;
    }
    const auto* samples = reinterpret_cast<const uint8_t*>(row);
    const uint32_t flip = form == RowForm::Cmyk ? 0xFF : 0;
    for (JDIMENSION x = 0; x < width; ++x) {
        // The levels of the paper left free by each ink.
        const uint32_t c = samples[4 * x] ^ flip, m = samples[4 * x + 1] ^ flip;
        const uint32_t y = samples[4 * x + 2] ^ flip, k = samples[4 * x + 3] ^ flip;
        row[x] = scaled(c, k) << 16 | scaled(m, k) << 8 | scaled(y, k);
    }
}

// The two steps that libjpeg may leave through jumpBack. Each returns false when it did, with the
// message in the error manager; they hold nothing that would need unwinding.

bool readHeader(Decompressor& decompressor, std::span<const uint8_t> jpeg)
{
    if (setjmp(decompressor.errors.jump)) return false;
    jpeg_create_decompress(&decompressor.info);
    jpeg_mem_src(&decompressor.info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&decompressor.info, TRUE);
    return true;
}

// Finishes the decoded rows (finishRow) on a thread of its own, behind the decoder: libjpeg
// writes the rows past the cache, and going over them again would hold the decoder up. The
// decoder tells how many rows it has written; the finisher converts those as they come. Without
// a thread to be had, the decoder's own thread finishes them when it tells. Destroyed before all
// rows are finished, it drops the rest.
class RowFinisher {
public:
    RowFinisher(const timage& image, RowForm form) : image(image), form(form)
    {
        try {
            thread = std::jthread([this] { run(); });
        } catch (const std::system_error&) {
            // finished on the decoder's thread
        }
    }
    ~RowFinisher()
    {
        abandoned.store(true, std::memory_order_relaxed);
        wake(UINT32_MAX);
    }
    RowFinisher(const RowFinisher&) = delete;
    RowFinisher& operator=(const RowFinisher&) = delete;

    // Decoder's thread: rows 0 .. rows - 1 are written.
    void decoded(uint32_t rows)
    {
        if (thread.joinable())
            wake(rows);
        else
            finishUpTo(rows);
    }
    // Decoder's thread, once every row is decoded: returns when all are finished.
    void waitUntilFinished()
    {
        if (thread.joinable()) thread.join();
    }

private:
    void wake(uint32_t rows)
    {
        decodedRows.store(rows, std::memory_order_release);
        decodedRows.notify_one();
    }

    void run()
    {
        uint32_t rows = 0;
        while (finished < uint32_t(image.getHeight())) {
            decodedRows.wait(rows, std::memory_order_acquire);
            if (abandoned.load(std::memory_order_relaxed)) return;
            rows = decodedRows.load(std::memory_order_acquire);
            finishUpTo(rows);
        }
    }

    void finishUpTo(uint32_t rows)
    {
        for (; finished < rows; ++finished)
            finishRow(image.getRow(int32_t(finished)), JDIMENSION(image.getWidth()), form);
    }

    const timage& image;
    const RowForm form;
    uint32_t finished = 0;  // rows done, on the finishing thread
    std::atomic<uint32_t> decodedRows{0};
    std::atomic<bool> abandoned{false};
    std::jthread thread;
};

bool decodeRows(Decompressor& decompressor, const timage& image, RowFinisher& finisher)
{
    if (setjmp(decompressor.errors.jump)) return false;
    jpeg_decompress_struct& info = decompressor.info;
    jpeg_start_decompress(&info);
    constexpr JDIMENSION ROWS_PER_READ = 4;
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min(ROWS_PER_READ, info.output_height - first);
        JSAMPROW rows[ROWS_PER_READ];
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = reinterpret_cast<JSAMPROW>(image.getRow(int32_t(first + i)));
        const JDIMENSION got = jpeg_read_scanlines(&info, rows, count);
        if (got == 0) return false;
        finisher.decoded(first + got);
    }
    jpeg_finish_decompress(&info);
    return true;
}

// Faults the image's pages in on a thread of its own until it is destroyed (or has done so): the
// first touch of a page costs as much as decoding several rows, and the decoder need not wait for
// it. Without a thread to be had, nothing: the decoder faults the pages in itself.
std::jthread prefaultInBackground(const timage& image)
{
    // A panorama's rows lie in one block (checkPanoramaSize keeps it below the chunked size).
    auto* pixels = reinterpret_cast<uint8_t*>(image.getRow(0));
    const size_t bytes = size_t(image.getWidth()) * 4 * size_t(image.getHeight());
    try {
        return std::jthread(prefaultPixelMemory, pixels, bytes);
    } catch (const std::system_error&) {
        return {};
    }
}

void readHeaderOrThrow(Decompressor& decompressor, std::span<const uint8_t> jpeg)
{
    if (!readHeader(decompressor, jpeg)) throw Exception(decompressor.errors.message);
}

} // namespace

JpegSize readJpegSize(std::span<const uint8_t> jpeg)
{
    Decompressor decompressor;
    readHeaderOrThrow(decompressor, jpeg);
    return {int32_t(decompressor.info.image_width), int32_t(decompressor.info.image_height)};
}

void checkPanoramaSize(int64_t width, int64_t height)
{
    if (width * height * 4 >= int64_t(timage::MAX_BLOCK_BYTES)) {
        throw Exception("The panorama is too large: " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels");
    }
}

std::unique_ptr<timage> decodeJpeg(std::span<const uint8_t> jpeg)
{
    Decompressor decompressor;
    jpeg_decompress_struct& info = decompressor.info;
    readHeaderOrThrow(decompressor, jpeg);
    checkPanoramaSize(info.image_width, info.image_height);

    // libjpeg turns one- and three-component pictures into blue, green, red and a fourth byte
    // itself; four-component ones only into CMYK, which finishRow converts.
    RowForm form = RowForm::Bgrx;
    info.out_color_space = JCS_EXT_BGRX;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        info.out_color_space = JCS_CMYK;
        form = info.saw_Adobe_marker ? RowForm::InvertedCmyk : RowForm::Cmyk;
    }

    std::unique_ptr<timage> image;
    try {
        image = std::make_unique<timage>(int32_t(info.image_width), int32_t(info.image_height), 4);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Both end before the image may go.
    const std::jthread prefault = prefaultInBackground(*image);
    RowFinisher finisher(*image, form);
    if (!decodeRows(decompressor, *image, finisher)) return nullptr;
    finisher.waitUntilFinished();
    return image;
}
