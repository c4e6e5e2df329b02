#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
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

// Rows are read through a const image and written only through a mutable one.
static_assert(std::is_same_v<decltype(std::declval<const timage&>().getRow(0)), const uint32_t*>);
static_assert(std::is_same_v<decltype(std::declval<timage&>().getRow(0)), uint32_t*>);

// A row outside the image is refused through either overload, also in an image without rows.
TEST(timage, RowOutsideTheImageThrows)
{
    timage image(4, 3, 4);
    const timage& readOnly = image;
    timage empty(4, 0, 4);
    for (const int32_t y : {-1, 3, INT32_MIN, INT32_MAX}) {
        EXPECT_THROW(image.getRow(y), std::out_of_range) << y;
        EXPECT_THROW(readOnly.getRow(y), std::out_of_range) << y;
    }
    EXPECT_EQ(readOnly.getRow(2), image.getRow(2));
    EXPECT_THROW(empty.getRow(0), std::out_of_range);
}

// The limit of the renderer's images: a store of exactly 1 GiB is refused, one pixel less is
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

struct BlockCase {
    uint32_t width, height, bytesPerPixel, maxBlockBytes;
    bool held;
};

class timageMemBlock : public testing::TestWithParam<BlockCase> {};

// A store below the limit is one block of rows, each writable to its end; one that would reach
// the limit is refused.
TEST_P(timageMemBlock, HoldsOneBlockBelowTheLimit)
{
    const BlockCase c = GetParam();
    if (!c.held) {
        EXPECT_THROW(timageMem(c.width, c.height, c.bytesPerPixel, c.maxBlockBytes), std::bad_alloc);
        return;
    }
    timageMem mem(c.width, c.height, c.bytesPerPixel, c.maxBlockBytes);
    const uint32_t stride = c.width * c.bytesPerPixel;
    EXPECT_EQ(mem.getStride(), stride);
    for (uint32_t y = 0; y < c.height; ++y) {
        EXPECT_EQ(mem.getRow(y), mem.getRow(0) + y * stride);
        if (stride > 0)
            mem.getRow(y)[stride - 1] = uint8_t(y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, timageMemBlock,
    testing::Values(
        // One byte below the limit is held; exactly at the limit is refused.
        BlockCase{4, 4, 4, 65, true}, BlockCase{4, 4, 4, 64, false},
        // A single row at the limit.
        BlockCase{8, 3, 2, 16, false},
        // Empty stores.
        BlockCase{0, 5, 4, 1, true}, BlockCase{4, 0, 4, 1, true},
        // A row, and a block, whose bytes would wrap to 0 in 32 bits.
        BlockCase{0x40000000, 4, 4, timage::MAX_BLOCK_BYTES, false},
        BlockCase{0x10000, 0x10000, 4, timage::MAX_BLOCK_BYTES, false}));

// An image that the renderer could not address as one block is refused, as is a negative size.
TEST(timage, RefusesWhatOneBlockCannotHold)
{
    EXPECT_THROW(timage(16384, 16384, 4), std::bad_alloc);
    EXPECT_THROW(timage(-1, 4, 4), std::bad_alloc);
    EXPECT_THROW(timage(4, -1, 4), std::bad_alloc);
}

// The pixel store asks for its memory with the non-throwing array new, which the failing
// allocator can refuse.
using failingAllocator::allocationsBeforeFailure;
using failingAllocator::liveBlocks;

TEST(timageMem, FailedBlockThrows)
{
    liveBlocks = 0;
    allocationsBeforeFailure = 0;
    EXPECT_THROW(timage(4, 3, 4), std::bad_alloc);
    allocationsBeforeFailure = -1;
    EXPECT_EQ(liveBlocks, 0);
}
