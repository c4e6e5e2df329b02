/*
 * Builds test input in memory and moves whole files to and from disk. encodeJpeg's bytes can go
 * straight to writeFile, and both file helpers turn failure into an exception, so callers check no
 * result.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <stdexcept>

#include "BinaryFile.h"

std::vector<uint8_t> encodeJpeg(const JpegPicture& picture, int quality)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler exits the process on a fatal libjpeg error, so no call below returns a
    // failure.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    info.in_color_space = picture.input;
    info.input_components = picture.input == JCS_GRAYSCALE ? 1 : picture.input == JCS_CMYK ? 4 : 3;
    // Reads in_color_space, so that must be set first.
    jpeg_set_defaults(&info);
    if (picture.stored != JCS_UNKNOWN) jpeg_set_colorspace(&info, picture.stored);
    // Must follow the colour space calls, which set this flag and num_components themselves.
    info.write_Adobe_marker = picture.adobeMarker && info.num_components == 4;
    jpeg_set_quality(&info, quality, TRUE);
    if (picture.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Bytes per row: 16 RGB pixels give 48, so row 2 starts at sample 96.
    const size_t stride = size_t(picture.width) * size_t(info.input_components);
    while (info.next_scanline < info.image_height) {
        const uint8_t* samples = picture.row ? picture.row(int(info.next_scanline))
                                             : picture.samples.data() + info.next_scanline * stride;
        JSAMPROW row = const_cast<JSAMPROW>(samples);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // libjpeg allocated the buffer with malloc; destroying the compressor leaves it to be freed
    // here, after the copy.
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    BinaryFile file(path, "wb");
    // An empty vector's data() may be null, which the C library must not be handed.
    if (!file.isOpen() || (!bytes.empty() && !file.write(bytes.data(), bytes.size())) ||
        !file.close())
        throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::optional<std::vector<uint8_t>> bytes = readWholeFile(path, SIZE_MAX);
    if (!bytes) throw std::runtime_error("cannot read " + path);
    return std::move(*bytes);
}
