/*
 * Feeds the decoded rows of the source to a LevelCascade, whose finish gives the whole-panorama
 * JPEG. When level 0 can be cut losslessly, a second thread cuts it while this one decodes at half
 * scale for level 1 and below; otherwise the cascade starts at level 0 from a full-scale decode.
 * Both threads use the same index, store and progress, so results are gathered after the join.
 * multiresRecords then wraps the finished index and tiles for the container.
 */
#include "MultiresWriter.h"

#include <exception>
#include <mutex>
#include <thread>

#include "Exception.h"
#include "JpegDecoder.h"
#include "JpegSession.h"
#include "LevelCascade.h"
#include "LosslessTiles.h"
#include "PlayerFile.h"

namespace {

// The progress of the work's two parts (the cut and the decode, or the decode alone), told as
// their mean, one report at a time.
class Progress {
public:
    Progress(const MultiresOptions& options, int parts) : options(options), parts(parts) {}

    void report(int part, double fraction)
    {
        const std::lock_guard lock(reporting);
        fractions[part] = fraction;
        // With two parts, a decode at 0.5 and a cut at 0.25 report 0.375. With one part the second
        // fraction stays 0 and the decode's own is reported. The lock covers the call too, so
        // callbacks from the two threads never overlap.
        options.progress((fractions[0] + fractions[1]) / parts);
    }

private:
    const MultiresOptions& options;
    const int parts;
    std::mutex reporting;
    double fractions[2] = {0, 0};
};

// Decodes the source at 1 / scale and feeds its rows to the cascade, from the top.
void decodeInto(std::span<const uint8_t> jpeg, int scale, int channels, bool allowDamaged,
                LevelCascade& cascade, std::string& damage, const std::function<void(double)>& progress)
{
    JpegReader reader;
    if (!reader.readHeader(jpeg)) throw Exception(reader.errors.message);
    jpeg_decompress_struct& info = reader.info;
    reader.errors.warningsStop = !allowDamaged;
    info.out_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = unsigned(scale);
    std::vector<uint8_t> rows;
    constexpr JDIMENSION ROWS_PER_READ = 16;
    const bool decoded = attempt(reader.errors, [&] {
        jpeg_start_decompress(&info);
        // output_width holds the scaled width once decompression has started. libjpeg rounds it up
        // as the level sizes do: 10001 at half scale gives 5001, the width of level 1.
        rows.resize(size_t(info.output_width) * size_t(channels) * ROWS_PER_READ);
        JSAMPROW pointers[ROWS_PER_READ];
        for (JDIMENSION i = 0; i < ROWS_PER_READ; ++i)
            pointers[i] = rows.data() + i * info.output_width * JDIMENSION(channels);
        while (info.output_scanline < info.output_height) {
            // A read may give fewer rows than asked for, so just the ones received are passed on.
            // The next read overwrites the same buffers, so a row's pointer is good only until
            // then.
            const JDIMENSION got = jpeg_read_scanlines(&info, pointers, ROWS_PER_READ);
            for (JDIMENSION i = 0; i < got; ++i) cascade.addRow(pointers[i]);
            progress(double(info.output_scanline) / info.output_height);
        }
        jpeg_finish_decompress(&info);
    });
    if (!decoded) throwReadFailure(reader.errors);
    damage = reader.errors.firstWarning;
}

} // namespace

MultiresPictures makeMultiresPictures(std::span<const uint8_t> jpeg, const MultiresOptions& options)
{
    JpegReader header;
    if (!header.readHeader(jpeg)) throw Exception(header.errors.message);
    const jpeg_decompress_struct& source = header.info;
    if (source.num_components != 1 && source.num_components != 3)
        throw Exception("a picture of four colour components (CMYK) cannot be cut into tiles");

    MultiresPictures pictures;
    MultiresIndex& index = pictures.index;
    index.tileSize = options.tileSize;
    index.levels = levelSizes(int32_t(source.image_width), int32_t(source.image_height), options.wholeMaxWidth);
    // Built from the index, so the tile size and levels must be filled in before this.
    TileStore store(index);
    const EncodeSettings settings = settingsLike(source);
    pictures.quality = settings.quality;
    pictures.lossless = tilesAlignWithBlocks(source, options.tileSize) &&
                        coefficientBytes(source) <= options.losslessCutBytes;

    // A lossless cut of level 0 runs beside the decode at half scale for the lower levels: the
    // two read the source apart, and the time is the longer one's, not the sum.
    Progress progress(options, pictures.lossless ? 2 : 1);
    std::exception_ptr cutFailure;
    std::thread cut;
    if (pictures.lossless) {
        // An exception that left the thread's function would end the program, so it is carried out
        // in cutFailure and rethrown after the join.
        cut = std::thread([&] {
            try {
                cutLosslessTiles(jpeg, store, index, options.allowDamaged, pictures.damage,
                                 [&](double fraction) { progress.report(1, fraction); });
            } catch (...) {
                cutFailure = std::current_exception();
            }
        });
    } else {
        checkDecoderMemory(jpeg);
    }
    std::string decodeDamage;
    std::exception_ptr decodeFailure;
    try {
        const int firstDecoded = pictures.lossless ? 1 : 0;
        LevelCascade cascade(index, firstDecoded, settings, store);
        decodeInto(jpeg, firstDecoded == 0 ? 1 : 2, settings.channels, options.allowDamaged, cascade,
                   decodeDamage, [&](double fraction) { progress.report(0, fraction); });
        pictures.wholeJpeg = cascade.finish();
    } catch (...) {
        decodeFailure = std::current_exception();
    }
    // Joined before anything is rethrown: the thread uses locals of this function, and destroying
    // a std::thread that is still joinable ends the program. That is why a decode failure is held
    // back above.
    if (cut.joinable()) cut.join();
    if (cutFailure) std::rethrow_exception(cutFailure);
    if (decodeFailure) std::rethrow_exception(decodeFailure);
    // Read after the join because the cut writes pictures.damage. Its words win over the decode's
    // when both met damage.
    if (pictures.damage.empty()) pictures.damage = decodeDamage;
    pictures.tiles = std::move(store.bytes);
    return pictures;
}

MultiresRecords multiresRecords(const MultiresPictures& pictures)
{
    MultiresRecords records;
    // Serialised first because the record header is made from the payload's length.
    const std::vector<uint8_t> index = serializeIndex(pictures.index);
    records.index = recordHeader(TAG_MULTIRES_INDEX, index.size());
    records.index.insert(records.index.end(), index.begin(), index.end());
    records.tilesHeader = recordHeader(TAG_MULTIRES_TILES, pictures.tiles.size());
    return records;
}
