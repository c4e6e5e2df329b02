#pragma once
// The real photograph the benchmarks render from: the JPEG named by ORBIVIEW_BENCH_PANORAMA,
// else the bundled sample; decoded once, as the viewer decodes it. Ends the program when it
// cannot be had.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "InputFile.h"
#include "JpegDecoder.h"
#include "timage.h"

inline const timage& benchPanorama()
{
    static const std::unique_ptr<timage> picture = [] {
        const char* named = std::getenv("ORBIVIEW_BENCH_PANORAMA");
        const std::string path = named ? named : ORBIVIEW_SAMPLE_PANORAMA;
        const InputFile input = readInputFile(path);
        std::unique_ptr<timage> decoded = input.failure ? nullptr : decodeJpeg(input.bytes);
        if (!decoded) {
            std::fprintf(stderr, "%s: cannot be decoded\n", path.c_str());
            std::exit(1);
        }
        std::fprintf(stderr, "panorama %s: %d x %d\n", path.c_str(), decoded->getWidth(),
                     decoded->getHeight());
        return decoded;
    }();
    return *picture;
}
