// jpeg-decode-timing PANORAMA.jpg: decodes the file into a timage the way the viewer does and
// exits; timed from outside as a whole process against a plain libjpeg decode (djpeg).

#include <cstdio>
#include <filesystem>
#include <vector>

#include "Exception.h"
#include "JpegDecoder.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: jpeg-decode-timing PANORAMA.jpg\n", stderr);
        return 2;
    }
    // Read whole, as the player-file reader reads the payload.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(argv[1], error);
    std::FILE* file = error ? nullptr : std::fopen(argv[1], "rb");
    std::vector<uint8_t> jpeg(file ? size : 0);
    const bool read = file && std::fread(jpeg.data(), 1, jpeg.size(), file) == jpeg.size();
    if (file) std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    try {
        const std::unique_ptr<timage> image = decodeJpeg(jpeg);
        if (!image) {
            std::fputs("the picture data cannot be decoded\n", stderr);
            return 1;
        }
        // One pixel read, so that the decoded picture is used.
        std::printf("%dx%d %08x\n", image->getWidth(), image->getHeight(), image->getRow(image->getHeight() / 2)[0]);
    } catch (const Exception& refusal) {
        std::fprintf(stderr, "%s\n", refusal.what());
        return 1;
    }
    return 0;
}
