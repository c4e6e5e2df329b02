#pragma once
// libjpeg's compressor and decompressor for the multires writer, each with an error manager that
// turns libjpeg's errors into a sentence: a step runs through attempt(), which returns false when
// libjpeg gave up, the message kept. Warnings (damage libjpeg works around) are kept as the first
// one's words, or stop the step as errors do when `warningsStop` is set. One session per thread.

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Exception.h"

// Picture data that libjpeg could not read to its end, or damage it worked around when that
// was not allowed: "the picture data is damaged: " and libjpeg's words.
class DamagedPicture : public Exception {
public:
    explicit DamagedPicture(const std::string& why) : Exception("the picture data is damaged: " + why) {}
};

struct JpegErrors {
    jpeg_error_mgr base;  // its msg_code tells the last error
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    std::string firstWarning;  // empty while there was none
    bool warningsStop = false;

    void attachTo(j_common_ptr info);
};

// Throws for a read of the source that libjpeg gave up: DamagedPicture, or Exception when its
// memory could not be had, which is no fault of the picture.
[[noreturn]] void throwReadFailure(const JpegErrors& errors);

// Runs `step` (libjpeg calls, and nothing that must be unwound); false when libjpeg left it
// through its error exit, with errors.message saying why.
template <typename Step> bool attempt(JpegErrors& errors, Step&& step)
{
    if (setjmp(errors.jump)) return false;
    step();
    return true;
}

struct JpegReader {
    jpeg_decompress_struct info{};
    JpegErrors errors{};

    JpegReader();
    ~JpegReader() { jpeg_destroy_decompress(&info); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // Reads the header of the JPEG in `jpeg`, which must outlive the reader.
    bool readHeader(std::span<const uint8_t> jpeg);
};

// How the writer's pictures are encoded: their channels (1 grey, 3 RGB), a libjpeg quality and
// the source's sampling factors, so that a re-encoded picture keeps the source's colour detail.
struct EncodeSettings {
    int channels = 3;
    int quality = 95;
    int hSampling[3] = {1, 1, 1};
    int vSampling[3] = {1, 1, 1};
};

// The settings for re-encoding the source whose header `reader` holds: its channels, its sampling
// and the lowest quality whose luminance table is no coarser than the source's, so that nothing
// is lost beyond what the source already lost.
EncodeSettings settingsLike(const jpeg_decompress_struct& source);

struct JpegWriter {
    jpeg_compress_struct info{};
    JpegErrors errors{};

    JpegWriter();
    ~JpegWriter();
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    // Starts a width x height picture into memory; rows follow with writeRow, then finish.
    bool begin(const EncodeSettings& settings, int32_t width, int32_t height);
    bool writeRow(const uint8_t* samples);
    // The encoded picture; empty when libjpeg failed.
    std::vector<uint8_t> finish();

    // The picture whose rows lie `stride` bytes apart from `samples`, encoded whole; empty when
    // libjpeg failed.
    std::vector<uint8_t> encode(const EncodeSettings& settings, const uint8_t* samples, size_t stride,
                                int32_t width, int32_t height);

    // Frees the buffer of the last picture, for libjpeg's memory destination to take a new one.
    void releaseBuffer();

    // The buffer that libjpeg's memory destination fills.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};
