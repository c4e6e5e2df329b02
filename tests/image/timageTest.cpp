#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "FailingArrayAllocator.h"
#include "timage.h"
#include "timageMem.h"

TEST(timage, RowsAreContiguousInOneBlock)
{
    timage image(4, 3, 4);
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.getHeight(), 3);
    for (int y = 1; y < 3; ++y)
        EXPECT_EQ(image.getRow(y), image.getRow(0) + y * 4);
}

TEST(timage, ZeroSizeIsValid)
{
    timage empty(0, 0, 4);
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_EQ(empty.getHeight(), 0);
    timage noColumns(0, 5, 4);
    EXPECT_EQ(noColumns.getRow(4), noColumns.getRow(0));
}

// The limit of the renderer's images: a store of exactly 1 GiB is chunked, one pixel less is
// one block; the product is taken in 64 bits.
TEST(timage, OneBlockLimit)
{
    EXPECT_TRUE(timage::fitsOneBlock(16384, 16383));
    EXPECT_TRUE(timage::fitsOneBlock(timage::MAX_BLOCK_PIXELS, 1));
    EXPECT_FALSE(timage::fitsOneBlock(16384, 16384));
    EXPECT_FALSE(timage::fitsOneBlock(16400, 16400));
    EXPECT_FALSE(timage::fitsOneBlock(INT32_MAX, INT32_MAX));
}

// Counts around the block length of the copy, in place and into a second array: byte 3 is
// cleared, the colour bytes stay, and nothing past the count is written.
TEST(copyClearingByte3, ClearsByte3OfExactlyCountPixels)
{
    for (const size_t count : {0, 1, 15, 16, 17, 40}) {
        std::vector<uint32_t> source(count + 1), copy(count + 1, 0xDEADBEEF);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = 0xFF000000u | uint32_t(i * 0x010203);
        std::vector<uint32_t> inPlace = source;
        copyClearingByte3(source.data(), copy.data(), count);
        copyClearingByte3(inPlace.data(), inPlace.data(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(copy[i], source[i] & 0x00FFFFFF) << "count " << count << ", pixel " << i;
            EXPECT_EQ(inPlace[i], source[i] & 0x00FFFFFF) << "count " << count << ", pixel " << i;
        }
        EXPECT_EQ(copy[count], 0xDEADBEEF) << "count " << count;
        EXPECT_EQ(inPlace[count], source[count]) << "count " << count;
    }
}

// The streamed copy at each alignment of its destination, so that the pixels before the first
// aligned one, the streamed ones and those after them all arrive, and nothing around them.
TEST(streamClearingByte3, CopiesExactlyCountPixelsAtEveryAlignment)
{
    for (const size_t shift : {0, 1, 2, 3})
        for (const size_t count : {0, 1, 3, 4, 5, 9, 33}) {
            std::vector<uint32_t> source(count), copy(count + 8, 0xDEADBEEF);
            for (size_t i = 0; i < count; ++i)
                source[i] = 0xFF000000u | uint32_t(i * 0x010203 + 1);
            uint32_t* to = copy.data() + shift;
            streamClearingByte3(source.data(), to, count);
            streamedCopiesDone();
            for (size_t i = 0; i < copy.size(); ++i) {
                const bool inside = i >= shift && i < shift + count;
                EXPECT_EQ(copy[i], inside ? source[i - shift] & 0x00FFFFFF : 0xDEADBEEF)
                    << "shift " << shift << ", count " << count << ", word " << i;
            }
        }
}

struct ChunkCase {
    uint32_t width, height, maxBlockBytes;
    bool chunked;
    uint32_t rowsPerChunk, chunkCount;
};

class timageMemChunks : public testing::TestWithParam<ChunkCase> {};

TEST_P(timageMemChunks, LayoutFollowsTheBlockLimit)
{
    const ChunkCase c = GetParam();
    timageMem mem(c.width, c.height, 4, c.maxBlockBytes);
    EXPECT_EQ(mem.isChunked(), c.chunked);
    const uint32_t stride = c.width * 4;
    if (!c.chunked) {
        for (uint32_t y = 0; y < c.height; ++y)
            EXPECT_EQ(mem.getRow(y), mem.getRow(0) + y * stride);
        return;
    }
    EXPECT_EQ(mem.getRowsPerChunk(), c.rowsPerChunk);
    EXPECT_EQ(mem.getChunkCount(), c.chunkCount);
    for (uint32_t y = 0; y < c.height; ++y) {
        const uint32_t first = y - y % c.rowsPerChunk;
        EXPECT_EQ(mem.getRow(y), mem.getRow(first) + (y % c.rowsPerChunk) * stride);
        mem.getRow(y)[stride - 1] = uint8_t(y);  // every row is writable to its end
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, timageMemChunks,
    testing::Values(
        // One pixel below the limit is one block; exactly at the limit is chunked.
        ChunkCase{4, 4, 65, false, 0, 0},
        ChunkCase{4, 4, 64, true, 4, 1},
        // A height that is not a multiple of rowsPerChunk gets a full last chunk.
        ChunkCase{4, 10, 48, true, 3, 4},
        // A single row at or above the limit: one row per chunk.
        ChunkCase{8, 3, 16, true, 1, 3}));

// The pixel store asks for its memory with the non-throwing array new, which the failing
// allocator can refuse.
using failingAllocator::allocationsBeforeFailure;
using failingAllocator::liveBlocks;

TEST(timageMem, FailedChunkLeavesNothingAndThrows)
{
    // The chunk array, the first, a middle and the last chunk, the row table.
    for (int failAt : {0, 1, 3, 4, 5}) {
        liveBlocks = 0;
        allocationsBeforeFailure = failAt;
        EXPECT_THROW(timageMem(4, 10, 4, 48), std::bad_alloc) << failAt;
        allocationsBeforeFailure = -1;
        EXPECT_EQ(liveBlocks, 0) << failAt;
    }
}

TEST(timageMem, FailedBlockThrows)
{
    liveBlocks = 0;
    allocationsBeforeFailure = 0;
    EXPECT_THROW(timage(4, 3, 4), std::bad_alloc);
    allocationsBeforeFailure = -1;
    EXPECT_EQ(liveBlocks, 0);
}
