// Fuzz target: the input is a whole player file whose container starts at offset 0. Runs the
// readers of src/shell/PlayerFile.h over it and formats and checks the parameter record they
// read; opens its multires index, if any, and reads its corner tiles. Exception is an expected outcome; anything else escaping is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "Exception.h"
#include "JpegDecoder.h"
#include "MultiresFile.h"
#include "PictureLimit.h"
#include "PlayerFile.h"
#include "RecordOptions.h"

namespace {

// The input as a file the readers open by path: an in-memory file of this process, rewritten
// for every input.
class InputFile {
public:
    InputFile() : descriptor(memfd_create("container", 0))
    {
        if (descriptor < 0) std::abort();
    }

    PlayerFileLocation holding(const uint8_t* data, size_t size)
    {
        if (ftruncate(descriptor, 0) != 0) std::abort();
        size_t written = 0;
        while (written < size) {
            const ssize_t n = pwrite(descriptor, data + written, size - written, off_t(written));
            if (n <= 0) std::abort();
            written += size_t(n);
        }
        return {"/proc/self/fd/" + std::to_string(descriptor), 0};
    }

private:
    int descriptor;
};

void readPlayerFile(const PlayerFileLocation& location)
{
    if (const auto params = loadPlayerParams(location)) {
        formatRecord(*params);
        damagedField(*params);
    }
    describePlayerFile(location);
    if (const auto jpeg = loadPanoJpeg(location)) {
        try {
            if (!smallEnoughToDecode(readJpegSize(*jpeg))) return;
        } catch (const Exception&) {
            // loadPanoImage reports the unreadable header.
        }
    }
    try {
        loadPanoImage(location);
    } catch (const Exception&) {
        // An incomplete file or an unreadable or too large picture.
    }
    try {
        if (const std::unique_ptr<MultiresFile> multires = MultiresFile::open(location)) {
            const MultiresIndex& index = multires->index();
            for (int level = 0; level < index.tiledLevels(); ++level) {
                multires->readTile(level, 0, 0);
                multires->readTile(level, index.columns(level) - 1, index.rows(level) - 1);
            }
        }
    } catch (const Exception&) {
        // A damaged index or a missing tiles record.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static InputFile file;
    readPlayerFile(file.holding(data, size));
    return 0;
}
