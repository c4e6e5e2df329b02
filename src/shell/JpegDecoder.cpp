#include "JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <optional>
#include <string>

#include "Exception.h"
#include "PageToucher.h"
#include "RowFinisher.h"

namespace {

// libjpeg's error manager, extended by the way back into the step that failed and its message.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char firstWarning[JMSG_LENGTH_MAX];  // empty while there was none
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (damage that libjpeg works around) are neither shown nor fatal; the first is kept for
// callers that ask whether the data was clean. Trace messages (level 0 and up) are dropped.
void noteWarning(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && errors->base.num_warnings++ == 0)
        info->err->format_message(info, errors->firstWarning);
}

// libjpeg's progress monitor, called as it works through the scans: it stops a picture of more
// than MAX_JPEG_SCANS scans, whose scans could repeat for minutes, as an error of the decode.
void limitScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= MAX_JPEG_SCANS) return;
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(errors->message, sizeof errors->message,
                  "The picture has more than %d scans, more than any picture needs", MAX_JPEG_SCANS);
    std::longjmp(errors->jump, 1);
}

// A libjpeg decompressor with its error manager and its bound on the scans, destroyed with it.
struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};

    Decompressor()
    {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = jumpBack;
        errors.base.emit_message = noteWarning;
        progress.progress_monitor = limitScans;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// The steps that libjpeg may leave through jumpBack. Each returns false when it did, with the
// message in the error manager; they hold nothing that would need unwinding.

bool readHeader(Decompressor& decompressor, std::span<const uint8_t> jpeg)
{
    if (setjmp(decompressor.errors.jump)) return false;
    jpeg_create_decompress(&decompressor.info);  // clears all but the error manager
    decompressor.info.progress = &decompressor.progress;
    jpeg_mem_src(&decompressor.info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&decompressor.info, TRUE);
    return true;
}

// The output size for the settings made.
bool computeOutputSize(Decompressor& decompressor)
{
    if (setjmp(decompressor.errors.jump)) return false;
    jpeg_calc_output_dimensions(&decompressor.info);
    return true;
}

bool decodeRows(Decompressor& decompressor, timage& image, PageToucher& toucher,
                RowFinisher& finisher)
{
    if (setjmp(decompressor.errors.jump)) return false;
    jpeg_decompress_struct& info = decompressor.info;
    jpeg_start_decompress(&info);
    constexpr JDIMENSION ROWS_PER_READ = 4;
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min(ROWS_PER_READ, info.output_height - first);
        toucher.claim(first + count);
        JSAMPROW rows[ROWS_PER_READ];
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(image.getRow(int32_t(first + i)));
        const JDIMENSION got = jpeg_read_scanlines(&info, rows, count);
        if (got == 0) return false;
        finisher.decoded(first + got);
    }
    jpeg_finish_decompress(&info);
    return true;
}

void readHeaderOrThrow(Decompressor& decompressor, std::span<const uint8_t> jpeg)
{
    if (!readHeader(decompressor, jpeg)) throw Exception(decompressor.errors.message);
}

// The bytes of the coefficient store that libjpeg takes for a picture of several scans (each
// progressive one is): a block of 64 16-bit coefficients for every block of every component,
// the blocks of a component rounded up to whole sampling units. Zero for a single scan.
int64_t coefficientBytes(jpeg_decompress_struct& info)
{
    if (!jpeg_has_multiple_scans(&info)) return 0;
    const auto roundedUp = [](int64_t count, int64_t unit) {
        return (count + unit - 1) / unit * unit;
    };
    int64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
        blocks += roundedUp(component.width_in_blocks, component.h_samp_factor) *
                  roundedUp(component.height_in_blocks, component.v_samp_factor);
    }
    return blocks * int64_t(sizeof(JBLOCK));
}

// Refuses what libjpeg could not take within MAX_DECODER_BYTES before it takes anything, and
// bounds libjpeg by it for the rest.
void limitDecoderMemory(jpeg_decompress_struct& info)
{
    const int64_t need = coefficientBytes(info);
    if (need >= MAX_DECODER_BYTES) {
        constexpr int64_t MIB = int64_t(1) << 20;
        throw Exception("The panorama is too large to decode: its scans need " +
                        std::to_string((need + MIB - 1) / MIB) + " MiB of coefficient memory, " +
                        "at most " + std::to_string(MAX_DECODER_BYTES / MIB) + " MiB can be had");
    }
    info.mem->max_memory_to_use = long(MAX_DECODER_BYTES);
}

// Sets libjpeg's output to four bytes a pixel: one- and three-component pictures it turns into
// blue, green, red and a fourth byte itself, four-component ones only into CMYK, which the row
// finisher converts.
RowForm chooseOutput(jpeg_decompress_struct& info)
{
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        info.out_color_space = JCS_CMYK;
        return info.saw_Adobe_marker ? RowForm::InvertedCmyk : RowForm::Cmyk;
    }
    info.out_color_space = JCS_EXT_BGRX;
    return RowForm::Bgrx;
}

// Decodes into `image`, of the output size, with the page faults and the finishing of the rows
// on threads of their own; progress, where given, hears of the rows finished.
bool decodeInto(Decompressor& decompressor, timage& image, RowForm form,
                RowProgress* progress = nullptr)
{
    // Both end before the image may go.
    PageToucher toucher(image);
    RowFinisher finisher(image, form, progress);
    if (!decodeRows(decompressor, image, toucher, finisher)) return false;
    finisher.close();
    return true;
}

// The whole of a decode after its checks: the picture whose header has been read, into a new
// timage of the output size that the decompressor's settings give. Null as decodeJpeg tells.
std::unique_ptr<timage> decodePixels(Decompressor& decompressor, std::string* damage)
{
    jpeg_decompress_struct& info = decompressor.info;
    const RowForm form = chooseOutput(info);
    const bool sized = computeOutputSize(decompressor);
    std::unique_ptr<timage> image;
    if (sized) {
        try {
            image = std::make_unique<timage>(int32_t(info.output_width), int32_t(info.output_height), 4);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    const bool decoded = sized && decodeInto(decompressor, *image, form);
    if (damage) {
        *damage = decoded ? decompressor.errors.firstWarning : decompressor.errors.message;
        if (!decoded && damage->empty()) *damage = "the picture data cannot be decoded";
    }
    if (!decoded) return nullptr;
    return image;
}

// Reads the header and sets the decompressor up for the reduced decode: libjpeg's scaled inverse
// transforms, and its cheaper steps where they cost nothing visible in a picture that is shown
// for moments. The form of its rows; none for a picture that gets no reduced decode (see
// reducedJpegSize).
std::optional<RowForm> setUpReducedDecode(Decompressor& decompressor, std::span<const uint8_t> jpeg)
{
    jpeg_decompress_struct& info = decompressor.info;
    if (!readHeader(decompressor, jpeg)) return std::nullopt;
    // Nothing early where the full decode is as coarse. One of several scans would make
    // libjpeg keep the coefficients of the whole picture at full resolution, as much memory
    // again as the full decode takes.
    const auto width = int32_t(info.image_width), height = int32_t(info.image_height);
    const int denominator = reducedScaleDenominator(width, height);
    if (width < MIN_WIDTH_FOR_REDUCED || denominator <= fullScaleDenominator(width, height) ||
        jpeg_has_multiple_scans(&info))
        return std::nullopt;
    info.scale_num = 1;
    info.scale_denom = unsigned(denominator);
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    const RowForm form = chooseOutput(info);
    if (!computeOutputSize(decompressor)) return std::nullopt;
    return form;
}

} // namespace

JpegSize readJpegSize(std::span<const uint8_t> jpeg)
{
    Decompressor decompressor;
    readHeaderOrThrow(decompressor, jpeg);
    return {int32_t(decompressor.info.image_width), int32_t(decompressor.info.image_height)};
}

void checkDecoderMemory(std::span<const uint8_t> jpeg)
{
    Decompressor decompressor;
    readHeaderOrThrow(decompressor, jpeg);
    limitDecoderMemory(decompressor.info);
}

void checkPanoramaSize(int64_t width, int64_t height)
{
    if (!timage::fitsOneBlock(width, height)) {
        throw Exception("The panorama is too large: " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels");
    }
}

std::unique_ptr<timage> decodeJpeg(std::span<const uint8_t> jpeg, std::string* damage)
{
    Decompressor decompressor;
    jpeg_decompress_struct& info = decompressor.info;
    readHeaderOrThrow(decompressor, jpeg);
    limitDecoderMemory(info);
    info.scale_num = 1;
    info.scale_denom =
        unsigned(fullScaleDenominator(int32_t(info.image_width), int32_t(info.image_height)));
    return decodePixels(decompressor, damage);
}

int fullScaleDenominator(int32_t width, int32_t height)
{
    const auto fits = [](JpegSize scaled) {
        constexpr bool SMALL_ADDRESS_SPACE = sizeof(void*) < 8;
        return timage::fitsOneBlock(scaled.width, scaled.height) &&
               (!SMALL_ADDRESS_SPACE ||
                int64_t(scaled.width) * scaled.height * 4 < MAX_PICTURE_BYTES_32BIT);
    };
    for (const int denominator : {1, 2, 4}) {
        if (fits(scaledJpegSize({width, height}, denominator))) return denominator;
    }
    return 8;
}

JpegSize scaledJpegSize(JpegSize size, int denominator)
{
    const auto roundedUp = [denominator](int32_t side) {
        return int32_t((int64_t(side) + denominator - 1) / denominator);
    };
    return {roundedUp(size.width), roundedUp(size.height)};
}

std::optional<std::string> reducedScaleNotice(const std::string& name, JpegSize size)
{
    const int denominator = fullScaleDenominator(size.width, size.height);
    if (denominator == 1) return std::nullopt;
    const auto sides = [](JpegSize s) {
        return std::to_string(s.width) + " x " + std::to_string(s.height);
    };
    return name + " is " + sides(size) + " pixels, too many to hold in memory at once; it is " +
           "shown at 1/" + std::to_string(denominator) + " of that (" +
           sides(scaledJpegSize(size, denominator)) +
           "). orbiview-pack makes a player file that shows it at full resolution.";
}

int reducedScaleDenominator(int32_t width, int32_t height)
{
    for (const int denominator : {2, 4}) {
        const JpegSize scaled = scaledJpegSize({width, height}, denominator);
        if (scaled.width <= MAX_REDUCED_SIDE && scaled.height <= MAX_REDUCED_SIDE)
            return denominator;
    }
    return 8;
}

std::optional<JpegSize> reducedJpegSize(std::span<const uint8_t> jpeg)
{
    Decompressor decompressor;
    if (!setUpReducedDecode(decompressor, jpeg)) return std::nullopt;
    return JpegSize{int32_t(decompressor.info.output_width), int32_t(decompressor.info.output_height)};
}

bool decodeJpegReduced(std::span<const uint8_t> jpeg, timage& picture, RowProgress& rows)
{
    Decompressor decompressor;
    const std::optional<RowForm> form = setUpReducedDecode(decompressor, jpeg);
    const jpeg_decompress_struct& info = decompressor.info;
    return form && picture.getWidth() == int32_t(info.output_width) &&
           picture.getHeight() == int32_t(info.output_height) &&
           decodeInto(decompressor, picture, *form, &rows);
}
