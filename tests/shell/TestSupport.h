#pragma once
// Helpers of the shell tests: JPEGs made with libjpeg's compressor, temporary folders, whole files,
// little-endian byte building and running a program under a time limit.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "TemporaryFolder.h"

// A picture to compress: interleaved samples, row 0 first.
struct JpegPicture {
    int width = 0;
    int height = 0;
    J_COLOR_SPACE input = JCS_RGB;     // JCS_GRAYSCALE, JCS_RGB or JCS_CMYK
    J_COLOR_SPACE stored = JCS_UNKNOWN;  // the JPEG's colour space; unknown: libjpeg's default
    bool adobeMarker = true;           // for CMYK and YCCK: write the Adobe marker
    std::vector<uint8_t> samples;
    bool progressive = false;          // libjpeg's simple progression of scans
    // When set, gives row y in place of `samples`, so that a large picture need not be held.
    std::function<const uint8_t*(int y)> row = nullptr;
};

std::vector<uint8_t> encodeJpeg(const JpegPicture& picture, int quality = 100);

// A width x height RGB picture whose every pixel is colour(x, y) = 0xRRGGBB.
template <typename Colour> JpegPicture rgbPicture(int width, int height, Colour colour)
{
    JpegPicture picture{width, height, JCS_RGB, JCS_UNKNOWN, true, {}};
    picture.samples.reserve(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            picture.samples.insert(picture.samples.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    }
    return picture;
}

// Little-endian bytes, appended field by field.
class Bytes {
public:
    Bytes& u8(uint8_t value) { data.push_back(value); return *this; }
    Bytes& i32(int32_t value)
    {
        for (int i = 0; i < 4; ++i) data.push_back(uint8_t(uint32_t(value) >> (8 * i)));
        return *this;
    }
    Bytes& append(const void* bytes, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        data.insert(data.end(), p, p + count);
        return *this;
    }
    Bytes& append(const std::vector<uint8_t>& bytes) { return append(bytes.data(), bytes.size()); }
    Bytes& fill(size_t count, uint8_t value) { data.insert(data.end(), count, value); return *this; }

    std::vector<uint8_t> data;
};

// A private folder, removed with everything in it when the object goes.
using TempDir = ScratchFolder;

// Whole files by UTF-8 path; both throw when that fails.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);

struct ProcessResult {
    int exitCode = -1;     // -1 when it did not exit normally
    int signal = 0;        // the signal that ended it, if one did (Linux)
    bool timedOut = false; // killed at the time limit
    std::string out;       // the output streams, line ends as "\n"
    std::string err;
};

// Runs argv[0] with the arguments (UTF-8), its output streams captured; kills it at the time
// limit. In posix/ and win32/.
ProcessResult runProcess(const std::vector<std::string>& argv,
                         std::chrono::milliseconds limit = std::chrono::seconds(30));
