// Fuzz target: the input is a JPEG file for src/shell/JpegDecoder.h, decoded at full and at
// reduced scale. Exception is an expected outcome; anything else escaping is a finding.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Exception.h"
#include "JpegDecoder.h"
#include "PictureLimit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> jpeg(data, size);
    try {
        if (!smallEnoughToDecode(readJpegSize(jpeg))) return 0;
        checkDecoderMemory(jpeg);
        std::string damage;
        decodeJpeg(jpeg, &damage);
        // Pictures MAX_FUZZ_PICTURE_SIDE wide take it.
        if (const std::optional<JpegSize> reduced = reducedJpegSize(jpeg)) {
            timage picture(reduced->width, reduced->height, 4);
            RowProgress rows;
            decodeJpegReduced(jpeg, picture, rows);
        }
    } catch (const Exception&) {
        // An unreadable header or a picture too large to decode.
    }
    return 0;
}
