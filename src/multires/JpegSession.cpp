/*
 * Wraps libjpeg so that its errors come back as a false return rather than ending the process. The
 * constructors attach the error manager before creating the libjpeg object, and the steps that
 * follow run inside attempt(), where jumpBack lands. A picture is written by begin, one writeRow
 * for each row, then finish, which copies the bytes out of `buffer`. After a failed writeRow the
 * compressor must be aborted before the next begin, as encode does.
 */
#include "JpegSession.h"

#include <cstdlib>

#include <jerror.h>

namespace {

[[noreturn]] void jumpBack(j_common_ptr info)
{
    // The cast holds only while `base` is the first member of JpegErrors.
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Takes the place of libjpeg's own handler, which would also count, so num_warnings stays 0 here.
// With warningsStop the text goes to `message`, otherwise the first warning's text goes to
// `firstWarning`.
void noteWarning(j_common_ptr info, int level)
{
    if (level >= 0) return;  // trace messages
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (errors->warningsStop) jumpBack(info);
    if (errors->firstWarning.empty()) {
        char message[JMSG_LENGTH_MAX];
        info->err->format_message(info, message);
        errors->firstWarning = message;
    }
}

} // namespace

void JpegErrors::attachTo(j_common_ptr info)
{
    // jpeg_std_error fills in every handler, so the two replacements must follow it.
    info->err = jpeg_std_error(&base);
    base.error_exit = jumpBack;
    base.emit_message = noteWarning;
}

void throwReadFailure(const JpegErrors& errors)
{
    if (errors.base.msg_code == JERR_OUT_OF_MEMORY)
        throw Exception(std::string("there is not enough memory to make the tiles (") + errors.message + ")");
    throw DamagedPicture(errors.message);
}

JpegReader::JpegReader()
{
    errors.attachTo(reinterpret_cast<j_common_ptr>(&info));
    jpeg_create_decompress(&info);
}

bool JpegReader::readHeader(std::span<const uint8_t> jpeg)
{
    return attempt(errors, [&] {
        jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        // TRUE makes a stream that holds only tables and no picture an error.
        jpeg_read_header(&info, TRUE);
    });
}

JpegWriter::JpegWriter()
{
    errors.attachTo(reinterpret_cast<j_common_ptr>(&info));
    jpeg_create_compress(&info);
}

JpegWriter::~JpegWriter()
{
    jpeg_destroy_compress(&info);
    std::free(buffer);
}

// Coarseness is compared by the sum of a table's 64 entries. A source table of all ones sums to
// 64, which no quality below 100 reaches, so the loop runs out at 100.
EncodeSettings settingsLike(const jpeg_decompress_struct& source)
{
    EncodeSettings settings;
    settings.channels = source.num_components == 1 ? 1 : 3;
    for (int c = 0; c < settings.channels; ++c) {
        settings.hSampling[c] = source.comp_info[c].h_samp_factor;
        settings.vSampling[c] = source.comp_info[c].v_samp_factor;
    }
    const JQUANT_TBL* table = source.quant_tbl_ptrs[source.comp_info[0].quant_tbl_no];
    // Without a luminance table to compare with, the default quality stands.
    if (!table) return settings;
    long sourceSum = 0;
    for (int i = 0; i < DCTSIZE2; ++i) sourceSum += table->quantval[i];
    // libjpeg's tables for each quality, from the coarsest: the first as fine as the source's.
    JpegWriter probe;
    probe.info.in_color_space = JCS_GRAYSCALE;
    probe.info.input_components = 1;
    attempt(probe.errors, [&] {
        jpeg_set_defaults(&probe.info);
        for (settings.quality = 1; settings.quality < 100; ++settings.quality) {
            jpeg_set_quality(&probe.info, settings.quality, TRUE);
            long sum = 0;
            for (int i = 0; i < DCTSIZE2; ++i) sum += probe.info.quant_tbl_ptrs[0]->quantval[i];
            if (sum <= sourceSum) break;
        }
    });
    return settings;
}

void JpegWriter::releaseBuffer()
{
    std::free(buffer);
    // With a null pointer and size 0, jpeg_mem_dest allocates afresh instead of writing into the
    // old buffer.
    buffer = nullptr;
    size = 0;
}

bool JpegWriter::begin(const EncodeSettings& settings, int32_t width, int32_t height)
{
    releaseBuffer();
    return attempt(errors, [&] {
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.input_components = settings.channels;
        info.in_color_space = settings.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
        // This reads in_color_space and resets the sampling factors and optimize_coding, so the
        // first is set before it and the others after.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, settings.quality, TRUE);
        for (int c = 0; c < settings.channels; ++c) {
            info.comp_info[c].h_samp_factor = settings.hSampling[c];
            info.comp_info[c].v_samp_factor = settings.vSampling[c];
        }
        info.optimize_coding = TRUE;
        jpeg_start_compress(&info, TRUE);
    });
}

bool JpegWriter::writeRow(const uint8_t* samples)
{
    return attempt(errors, [&] {
        JSAMPROW row = const_cast<JSAMPROW>(samples);
        jpeg_write_scanlines(&info, &row, 1);
    });
}

std::vector<uint8_t> JpegWriter::finish()
{
    if (!attempt(errors, [&] { jpeg_finish_compress(&info); })) {
        // Returns the compressor to its starting state, so the writer can take another picture.
        // Ending with fewer rows than begin announced also leads here.
        jpeg_abort_compress(&info);
        return {};
    }
    std::vector<uint8_t> picture(buffer, buffer + size);
    releaseBuffer();
    return picture;
}

// `stride` may exceed the picture's own row, which lets a tile be encoded straight out of a wider
// band.
std::vector<uint8_t> JpegWriter::encode(const EncodeSettings& settings, const uint8_t* samples,
                                        size_t stride, int32_t width, int32_t height)
{
    if (!begin(settings, width, height)) return {};
    for (int32_t y = 0; y < height; ++y) {
        if (!writeRow(samples + size_t(y) * stride)) {
            jpeg_abort_compress(&info);
            return {};
        }
    }
    return finish();
}
