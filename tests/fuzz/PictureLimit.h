#pragma once
// The largest picture the fuzz targets decode: the decoder takes legitimate pictures of up to a
// gigabyte, which would only exhaust the fuzzer's memory limit; smaller ones exercise the same
// code on damaged data.

#include "JpegDecoder.h"

inline constexpr int32_t MAX_FUZZ_PICTURE_SIDE = 4096;

inline bool smallEnoughToDecode(const JpegSize& size)
{
    return size.width <= MAX_FUZZ_PICTURE_SIDE && size.height <= MAX_FUZZ_PICTURE_SIDE;
}
