/*
 * Cuts the finest level's tiles out of a JPEG by copying its quantised DCT blocks, so no pixel is
 * decoded or encoded again. cutLosslessTiles first reads the whole picture's coefficients into
 * libjpeg's virtual arrays. Then, one tile row at a time, workers copy each tile's blocks into
 * their own Cutter and write them with its encoder, and the finished row goes to the store. The
 * tile size must satisfy tilesAlignWithBlocks, which the cutting does not check itself.
 */
#include "LosslessTiles.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Exception.h"
#include "ParallelTiles.h"

namespace {

int64_t roundUp(int64_t value, int64_t unit) { return (value + unit - 1) / unit * unit; }

// A tile's blocks for one component, counted in blocks: the tile size over the pixels a block of
// it covers.
JDIMENSION blocksAcross(const jpeg_decompress_struct& source, const jpeg_component_info& component,
                        int32_t tileSize)
{
    // With a tile of 512 and 2 x 2 luma sampling, 512 / 16 = 32 units, hence 64 luma blocks and 32
    // chroma blocks. The division is exact only for aligned tiles.
    return JDIMENSION(tileSize / (DCTSIZE * source.max_h_samp_factor) * component.h_samp_factor);
}

JDIMENSION blocksDown(const jpeg_decompress_struct& source, const jpeg_component_info& component,
                      int32_t tileSize)
{
    return JDIMENSION(tileSize / (DCTSIZE * source.max_v_samp_factor) * component.v_samp_factor);
}

// One thread's workspace: the blocks of one tile for every component, and its encoder.
struct Cutter {
    // These belong to the source's memory pool; the Cutter does not free them.
    jvirt_barray_ptr blocks[MAX_COMPONENTS] = {};
    JpegWriter writer;
};

} // namespace

// Counts whole sampling units, as libjpeg's coefficient arrays do. A 1000 x 1000 luma component
// sampled 2 x 2 has 125 blocks each way, rounded up to 126, so 126 * 126 * 128 = 2,032,128 bytes.
int64_t coefficientBytes(const jpeg_decompress_struct& source)
{
    int64_t bytes = 0;
    for (int c = 0; c < source.num_components; ++c) {
        const jpeg_component_info& component = source.comp_info[c];
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) * int64_t(sizeof(JBLOCK));
    }
    return bytes;
}

// Blocks can be copied whole only if every tile edge falls on an edge of the sampling unit. With
// 16 x 16 units a tile of 512 passes, while 520 leaves 8 over and fails.
bool tilesAlignWithBlocks(const jpeg_decompress_struct& source, int32_t tileSize)
{
    return tileSize % (DCTSIZE * source.max_h_samp_factor) == 0 &&
           tileSize % (DCTSIZE * source.max_v_samp_factor) == 0;
}

void cutLosslessTiles(std::span<const uint8_t> jpeg, TileStore& store, const MultiresIndex& index,
                      bool allowDamaged, std::string& damage,
                      const std::function<void(double)>& progress)
{
    JpegReader reader;
    if (!reader.readHeader(jpeg)) throw Exception(reader.errors.message);
    jpeg_decompress_struct& source = reader.info;
    // Set after the header is read, so a warning there never stops the work but is still reported
    // through `damage`.
    reader.errors.warningsStop = !allowDamaged;
    const int32_t tileSize = index.tileSize;

    // The workspaces are libjpeg's own arrays, which must be asked for before the source's are
    // made; they live as long as the reader.
    const int workers = encodingWorkers();
    // Declared outside the step because a jump out of it runs no destructors.
    std::vector<std::unique_ptr<Cutter>> cutters;
    jvirt_barray_ptr* coefficients = nullptr;
    const bool read = attempt(reader.errors, [&] {
        for (int w = 0; w < workers; ++w) {
            cutters.push_back(std::make_unique<Cutter>());
            for (int c = 0; c < source.num_components; ++c) {
                const jpeg_component_info& component = source.comp_info[c];
                // The last argument is the number of block rows the encoder asks for at once, a
                // component's vertical sampling factor.
                cutters.back()->blocks[c] = source.mem->request_virt_barray(
                    reinterpret_cast<j_common_ptr>(&source), JPOOL_IMAGE, TRUE,
                    blocksAcross(source, component, tileSize), blocksDown(source, component, tileSize),
                    JDIMENSION(component.v_samp_factor));
            }
        }
        coefficients = jpeg_read_coefficients(&source);
    });
    if (!read) throwReadFailure(reader.errors);
    damage = reader.errors.firstWarning;

    // Returns an empty vector on failure, which the row loop below turns into an exception.
    auto cutTile = [&](int32_t column, int32_t row, Cutter& cutter) -> std::vector<uint8_t> {
        JpegWriter& writer = cutter.writer;
        jpeg_compress_struct& tile = writer.info;
        writer.releaseBuffer();
        const bool made = attempt(writer.errors, [&] {
            jpeg_mem_dest(&tile, &writer.buffer, &writer.size);
            // Copies the tables, sampling and colour space, but also the source's size and default
            // coding options, so the tile's own values must come after it.
            jpeg_copy_critical_parameters(&source, &tile);
            // The last column may be narrower: a width of 1000 with tiles of 512 gives column 1
            // 1000 - 512 = 488 pixels.
            tile.image_width = JDIMENSION(std::min(tileSize, index.levels[0].width - column * tileSize));
            tile.image_height = JDIMENSION(std::min(tileSize, index.levels[0].height - row * tileSize));
            tile.optimize_coding = TRUE;
            for (int c = 0; c < source.num_components; ++c) {
                const jpeg_component_info& component = source.comp_info[c];
                const JDIMENSION across = blocksAcross(source, component, tileSize);
                const JDIMENSION down = blocksDown(source, component, tileSize);
                const JDIMENSION left = JDIMENSION(column) * across, top = JDIMENSION(row) * down;
                const JDIMENSION sourceAcross = JDIMENSION(roundUp(component.width_in_blocks, component.h_samp_factor));
                const JDIMENSION sourceDown = JDIMENSION(roundUp(component.height_in_blocks, component.v_samp_factor));
                // In that example luma has 126 blocks across and column 1 starts at 64, so 62 are
                // copied. The subtraction is unsigned, so `left` must not pass the source's last
                // block.
                const JDIMENSION copied = std::min(across, sourceAcross - left);
                for (JDIMENSION y = 0; y < std::min(down, sourceDown - top); ++y) {
                    // Errors of these accesses reach this thread's encoder.
                    const JBLOCKROW from = source.mem->access_virt_barray(
                        reinterpret_cast<j_common_ptr>(&tile), coefficients[c], top + y, 1, FALSE)[0];
                    const JBLOCKROW to = source.mem->access_virt_barray(
                        reinterpret_cast<j_common_ptr>(&tile), cutter.blocks[c], y, 1, TRUE)[0];
                    // Blocks beyond the copied ones may still hold an earlier tile's data; the
                    // encoder does not read them, as it stops at the tile's image size.
                    std::memcpy(to, from + left, copied * sizeof(JBLOCK));
                }
            }
            jpeg_write_coefficients(&tile, cutter.blocks);
            // The blocks are entropy-coded here, not in jpeg_write_coefficients, so they must stay
            // unchanged until this returns.
            jpeg_finish_compress(&tile);
        });
        if (!made) {
            jpeg_abort_compress(&tile);
            return {};
        }
        std::vector<uint8_t> bytes(writer.buffer, writer.buffer + writer.size);
        return bytes;
    };

    const int32_t columns = index.columns(0), rows = index.rows(0);
    for (int32_t row = 0; row < rows; ++row) {
        // The worker number picks the Cutter, so two tiles running at once must not share a
        // number.
        std::vector<std::vector<uint8_t>> tiles = encodeTiles(size_t(columns), workers, [&](size_t column, int worker) {
            return cutTile(int32_t(column), row, *cutters[size_t(worker)]);
        });
        // Checked before the row is handed over, so the store gets no row with an empty tile;
        // earlier rows are already there.
        for (const std::vector<uint8_t>& tile : tiles)
            if (tile.empty()) throw Exception("A tile could not be cut from the picture.");
        store.addRow(0, row, std::move(tiles));
        progress(double(row + 1) / rows);
    }
}
