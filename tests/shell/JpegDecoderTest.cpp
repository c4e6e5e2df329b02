#include "JpegDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>

#include "Exception.h"
#include "PageToucher.h"
#include "RowFinisher.h"
#include "TestSupport.h"

namespace {

// Position of the first frame header, baseline (FF C0) or progressive (FF C2): behind it length
// (2), precision (1), height (2), width (2), all big-endian.
size_t sofPosition(const std::vector<uint8_t>& jpeg)
{
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i;
    }
    ADD_FAILURE() << "no SOF0 or SOF2 marker";
    return 0;
}

std::vector<uint8_t> withSize(std::vector<uint8_t> jpeg, int width, int height)
{
    const size_t sof = sofPosition(jpeg);
    jpeg[sof + 5] = uint8_t(height >> 8);
    jpeg[sof + 6] = uint8_t(height);
    jpeg[sof + 7] = uint8_t(width >> 8);
    jpeg[sof + 8] = uint8_t(width);
    return jpeg;
}

// Every pixel of `image` is within `tolerance` per channel of expected(x, y), byte 3 zero.
void expectPixels(const timage& image, const std::function<uint32_t(int, int)>& expected, int tolerance)
{
    int failures = 0;
    for (int y = 0; y < image.getHeight() && failures < 5; ++y) {
        for (int x = 0; x < image.getWidth() && failures < 5; ++x) {
            const uint32_t got = image.getRow(y)[x], want = expected(x, y);
            bool close = (got >> 24) == 0;
            for (int shift = 0; shift < 24; shift += 8) {
                close = close && std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) <= tolerance;
            }
            if (!close) {
                ++failures;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is 0x" << std::hex << got << ", expected about 0x"
                              << want;
            }
        }
    }
}

uint32_t grey(int level)
{
    return uint32_t(level) * 0x010101;
}

// Rows of distinct greys, darkest at the top, so that a picture turned upside down shows.
uint32_t rowGrey(int, int y)
{
    return grey(16 + 32 * y);
}

// A greyscale picture of the grey levels of colour(x, y).
JpegPicture greyscalePicture(int width, int height, uint32_t (*colour)(int, int) = rowGrey)
{
    JpegPicture picture{width, height, JCS_GRAYSCALE, JCS_UNKNOWN, true, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.samples.push_back(uint8_t(colour(x, y)));
    }
    return picture;
}

JpegPicture progressive(JpegPicture picture)
{
    picture.progressive = true;
    return picture;
}

TEST(JpegDecoderTest, DecodesRowsTopFirst)
{
    struct Case {
        const char* name;
        JpegPicture picture;
        std::function<uint32_t(int, int)> expected;
    };
    // Greys, so that no subsampled colour runs across the border, which lies on a block border.
    const auto halves = [](int, int y) { return y < 752 ? grey(0xE0) : grey(0x20); };
    const auto flat = [](int, int) { return 0x3366CCu; };
    const Case cases[] = {
        {"rows of greys", rgbPicture(16, 8, rowGrey), rowGrey},
        {"flat colour", rgbPicture(16, 16, flat), flat},
        {"3000 x 1500, light above dark", rgbPicture(3000, 1500, halves), halves},
        {"greyscale", greyscalePicture(16, 8), rowGrey},
        {"progressive", progressive(rgbPicture(16, 8, rowGrey)), rowGrey},
        {"progressive, 3000 x 1500", progressive(rgbPicture(3000, 1500, halves)), halves},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<timage> image = decodeJpeg(encodeJpeg(c.picture));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getWidth(), c.picture.width);
        EXPECT_EQ(image->getHeight(), c.picture.height);
        expectPixels(*image, c.expected, 4);
    }
}

TEST(JpegDecoderTest, GreyscaleGivesEqualChannels)
{
    const std::unique_ptr<timage> image = decodeJpeg(encodeJpeg(greyscalePicture(16, 8)));
    ASSERT_TRUE(image);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) EXPECT_EQ(image->getRow(y)[x], grey(int(image->getRow(y)[x] & 0xFF)));
    }
}

TEST(JpegDecoderTest, ConvertsFourComponentPicturesToRgb)
{
    struct Ink {
        uint8_t cmyk[4];
        uint32_t rgb;
    };
    const Ink inks[] = {{{0, 255, 0, 0}, 0xFF00FF}, {{0, 0, 0, 102}, grey(153)}, {{255, 0, 0, 51}, 0x00CCCC}};
    struct Storage {
        const char* name;
        J_COLOR_SPACE stored;
        bool adobe;  // Adobe stores 255 minus the ink
    };
    const Storage storages[] = {{"CMYK, Adobe", JCS_CMYK, true}, {"YCCK, Adobe", JCS_YCCK, true},
                                {"CMYK without the Adobe marker", JCS_CMYK, false}};
    for (const Storage& storage : storages) {
        for (const Ink& ink : inks) {
            SCOPED_TRACE(std::string(storage.name) + ", RGB " + std::to_string(ink.rgb));
            JpegPicture picture{16, 16, JCS_CMYK, storage.stored, storage.adobe, {}};
            for (int i = 0; i < 16 * 16; ++i) {
                for (uint8_t amount : ink.cmyk) picture.samples.push_back(storage.adobe ? 255 - amount : amount);
            }
            const std::unique_ptr<timage> image = decodeJpeg(encodeJpeg(picture));
            ASSERT_TRUE(image);
            expectPixels(*image, [&](int, int) { return ink.rgb; }, 4);
        }
    }
}

TEST(JpegDecoderTest, DamagedHeaderRaisesLibjpegsMessage)
{
    const std::vector<uint8_t> good = encodeJpeg(rgbPicture(16, 8, rowGrey));
    std::vector<uint8_t> twelveBit = good;
    twelveBit[sofPosition(good) + 4] = 12;
    const std::vector<uint8_t> notJpeg = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, "Empty input file"},
        {"not a JPEG", notJpeg, "Not a JPEG file: starts with 0x6e 0x6f"},
        {"cut inside the header", {good.begin(), good.begin() + 40}, "JPEG datastream contains no image"},
        {"12-bit samples", twelveBit, "Unsupported JPEG data precision 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decodeJpeg(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_THROW(readJpegSize(c.bytes), Exception);
    }
}

TEST(JpegDecoderTest, DamagedPictureDataGivesNoImage)
{
    // A second frame header behind the scan is an error that libjpeg meets while decoding.
    std::vector<uint8_t> jpeg = encodeJpeg(rgbPicture(16, 8, rowGrey));
    const size_t sof = sofPosition(jpeg);
    const size_t sofLength = 2 + (size_t(jpeg[sof + 2]) << 8 | jpeg[sof + 3]);
    jpeg.insert(jpeg.end() - 2, jpeg.begin() + ptrdiff_t(sof), jpeg.begin() + ptrdiff_t(sof + sofLength));
    EXPECT_EQ(decodeJpeg(jpeg), nullptr);
}

TEST(JpegDecoderTest, CutPictureDataIsOnlyAWarning)
{
    const std::vector<uint8_t> jpeg = encodeJpeg(rgbPicture(64, 64, [](int x, int y) { return uint32_t(x * 4 << 8 | y * 4); }));
    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + ptrdiff_t(jpeg.size() * 3 / 4));
    const std::unique_ptr<timage> image = decodeJpeg(cut);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 64);
    EXPECT_EQ(image->getRow(63)[63] >> 24, 0u);
}

// A progressive picture whose last scan is repeated until it has `scans` scans in all: each
// repeat is a refinement that libjpeg takes with a warning, a pass over the whole picture.
std::vector<uint8_t> withScans(const std::vector<uint8_t>& jpeg, int scans)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) starts.push_back(i);
    }
    const size_t last = starts.back(), end = jpeg.size() - 2;  // the end marker FF D9 follows it
    std::vector<uint8_t> repeated(jpeg.begin(), jpeg.begin() + ptrdiff_t(end));
    for (int scan = int(starts.size()); scan < scans; ++scan)
        repeated.insert(repeated.end(), jpeg.begin() + ptrdiff_t(last), jpeg.begin() + ptrdiff_t(end));
    repeated.insert(repeated.end(), jpeg.end() - 2, jpeg.end());
    return repeated;
}

TEST(JpegDecoderTest, StopsPicturesOfTooManyScans)
{
    const std::vector<uint8_t> tiny = encodeJpeg(progressive(greyscalePicture(16, 8)));
    const std::string tooMany = "The picture has more than " + std::to_string(MAX_JPEG_SCANS) +
                                " scans, more than any picture needs";
    struct Case {
        int scans;
        bool decoded;
    };
    for (const Case c : {Case{MAX_JPEG_SCANS, true}, Case{MAX_JPEG_SCANS + 1, false}, Case{20000, false}}) {
        SCOPED_TRACE(std::to_string(c.scans) + " scans");
        std::string damage;
        const std::unique_ptr<timage> image = decodeJpeg(withScans(tiny, c.scans), &damage);
        EXPECT_EQ(image != nullptr, c.decoded);
        if (!c.decoded) {
            EXPECT_EQ(damage, tooMany);
        }
    }
}

TEST(JpegDecoderTest, SizeGuardRefusesPixelStoresOfOneGibibyte)
{
    struct Case {
        int64_t width, height;
        bool refused;
    };
    const Case cases[] = {
        {16384, 16383, false},  // one row below 1 GiB
        {16384, 16384, true},   // exactly 1 GiB
        {32768, 32768, true},   // width x height x 4 is 2^32: wraps to 0 in 32 bits
        {65500, 65500, true},
        {65500, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        if (c.refused) {
            EXPECT_THROW(checkPanoramaSize(c.width, c.height), Exception);
        } else {
            EXPECT_NO_THROW(checkPanoramaSize(c.width, c.height));
        }
    }

}

TEST(JpegDecoderTest, FullScaleIsTheLargestThatFitsInMemory)
{
    struct Case {
        int32_t width, height;
        int denominator;       // on a 64-bit system: the picture stays below 1 GiB
        int denominator32Bit;  // on a 32-bit one: below 512 MiB
    };
    const Case cases[] = {
        {16384, 8191, 1, 1},
        {16384, 8192, 1, 2},   // exactly 512 MiB
        {16384, 16383, 1, 2},  // one row below 1 GiB
        {16384, 16384, 2, 2},  // exactly 1 GiB
        {32767, 32767, 4, 4},  // 16384 x 16384 at 1/2: libjpeg rounds up
        {30000, 15000, 2, 2},
        {65000, 32500, 4, 4},
        {65500, 65500, 4, 8},  // JPEG's largest
        {65500, 1, 1, 1},
    };
    constexpr bool SMALL_ADDRESS_SPACE = sizeof(void*) < 8;
    for (const Case& c : cases) {
        EXPECT_EQ(fullScaleDenominator(c.width, c.height),
                  SMALL_ADDRESS_SPACE ? c.denominator32Bit : c.denominator)
            << c.width << " x " << c.height;
    }
}

// A header may claim a size beyond the memory bound over data of a few bytes: the picture is
// decoded at the scale that fits, as far as its data goes (libjpeg fills in the rest), and its
// early picture is smaller still.
TEST(JpegDecoderTest, PictureBeyondTheBoundIsDecodedAtAReducedScale)
{
    const std::vector<uint8_t> huge =
        withSize(encodeJpeg(greyscalePicture(16, 8)), 16384, 16384);
    std::string damage;
    const std::unique_ptr<timage> image = decodeJpeg(huge, &damage);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 8192);
    EXPECT_EQ(image->getHeight(), 8192);
    EXPECT_FALSE(damage.empty());
    // The 16 x 8 pixels of data at the top left, two rows and two columns in one.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint32_t got = image->getRow(y)[x] & 0xFF;
            EXPECT_NEAR(int(got), 32 + 64 * y, 6) << "pixel (" << x << ", " << y << ")";
        }
    }
    const std::optional<JpegSize> early = reducedJpegSize(huge);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->width, 2048);
    EXPECT_EQ(early->height, 2048);
}

TEST(JpegDecoderTest, RefusesPicturesWhoseScansNeedTooMuchMemory)
{
    // A picture of several scans keeps 128 bytes for each 8 x 8 block of each component; a header
    // of a few hundred bytes can ask for gigabytes. Full colour resolution: stored as RGB.
    const auto header = [](J_COLOR_SPACE input, J_COLOR_SPACE stored, bool scans, int w, int h) {
        JpegPicture picture{16, 8, input, stored, true, {}};
        picture.samples.assign(16 * 8 * (input == JCS_CMYK ? 4 : 3), 0x80);
        picture.progressive = scans;
        return withSize(encodeJpeg(picture), w, h);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> jpeg;
        const char* message;  // null: accepted
    };
    const Case cases[] = {
        {"16383 x 16383 progressive, full colour", header(JCS_RGB, JCS_RGB, true, 16383, 16383),
         "The panorama is too large to decode: its scans need 1536 MiB of coefficient memory, "
         "at most 1024 MiB can be had"},
        {"16384 x 8192 progressive CMYK", header(JCS_CMYK, JCS_CMYK, true, 16384, 8192),
         "The panorama is too large to decode: its scans need 1024 MiB of coefficient memory, "
         "at most 1024 MiB can be had"},
        {"16384 x 8192 progressive, full colour", header(JCS_RGB, JCS_RGB, true, 16384, 8192),
         nullptr},
        {"16383 x 16383 progressive, colour at half resolution",
         header(JCS_RGB, JCS_YCbCr, true, 16383, 16383), nullptr},
        {"16383 x 16383 in one scan", header(JCS_RGB, JCS_RGB, false, 16383, 16383), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.jpeg.size(), 2048u);
        if (!c.message) {
            EXPECT_NO_THROW(checkDecoderMemory(c.jpeg));
            continue;
        }
        const auto expectRefused = [&](const std::function<void()>& step) {
            try {
                step();
                ADD_FAILURE() << "no error";
            } catch (const Exception& error) {
                EXPECT_STREQ(error.what(), c.message);
            }
        };
        expectRefused([&] { checkDecoderMemory(c.jpeg); });
        // The decoder refuses from the header alone, before it takes the picture's memory.
        expectRefused([&] { decodeJpeg(c.jpeg); });
    }
}

TEST(ReducedDecodeTest, ScaleIsTheLargestWithinTheSide)
{
    struct Case {
        int32_t width, height;
        int denominator;
    };
    const Case cases[] = {
        {4096, 2048, 2},  {4096, 4096, 2},
        {4097, 2048, 4},  // 2049 columns at 1/2: libjpeg rounds up
        {4096, 4098, 4},  // the height decides as well
        {8192, 4096, 4},  {8193, 4096, 8}, {16384, 8192, 8},
        {65535, 4096, 8},  // too wide even at 1/8: the smallest scale there is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reducedScaleDenominator(c.width, c.height), c.denominator)
            << c.width << " x " << c.height;
    }
}

// Greys in blocks of 1024 x 16 pixels, whole blocks of the transform at every scale, so that each
// pixel of a reduced picture has the colour of the full pixels it shows; they differ across and
// down, so that a picture turned or mirrored shows.
uint32_t greyBlocks(int x, int y)
{
    return grey(32 + 48 * (x / 1024 % 4) + 16 * (y / 16 % 2));
}

JpegPicture flatInk(int width, int height)
{
    JpegPicture picture{width, height, JCS_CMYK, JCS_YCCK, true, {}};
    for (int i = 0; i < width * height; ++i) picture.samples.insert(picture.samples.end(), {255, 0, 255, 204});
    return picture;
}

// The reduced decode as the viewer's loader runs it: null when the JPEG has no reduced picture or
// its decode does not finish; rows hears of the rows finished.
std::unique_ptr<timage> decodeReduced(std::span<const uint8_t> jpeg, RowProgress& rows)
{
    const std::optional<JpegSize> size = reducedJpegSize(jpeg);
    if (!size) return nullptr;
    auto picture = std::make_unique<timage>(size->width, size->height, 4);
    if (!decodeJpegReduced(jpeg, *picture, rows)) return nullptr;
    return picture;
}

// Each pixel of the reduced picture is within a few levels of the full decode's pixel at its
// top left, for every colour form that decodeJpeg handles.
TEST(ReducedDecodeTest, ShowsTheFullDecodeAtTheScale)
{
    struct Case {
        const char* name;
        JpegPicture picture;
        int denominator;
    };
    const auto flat = [](int, int) { return 0x3366CCu; };
    const Case cases[] = {
        {"4096 x 64", rgbPicture(4096, 64, greyBlocks), 2},
        {"8192 x 32", rgbPicture(8192, 32, greyBlocks), 4},
        {"16384 x 64, flat colour", rgbPicture(16384, 64, flat), 8},
        {"4100 x 40: sides rounded up", rgbPicture(4100, 40, greyBlocks), 4},
        {"greyscale", greyscalePicture(4096, 32, greyBlocks), 2},
        {"YCCK, Adobe", flatInk(4096, 16), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> jpeg = encodeJpeg(c.picture);
        const std::unique_ptr<timage> full = decodeJpeg(jpeg);
        RowProgress rows;
        const std::unique_ptr<timage> reduced = decodeReduced(jpeg, rows);
        ASSERT_TRUE(full);
        ASSERT_TRUE(reduced);
        EXPECT_EQ(rows.rows(), uint32_t(reduced->getHeight()));
        const int d = c.denominator;
        EXPECT_EQ(reduced->getWidth(), (c.picture.width + d - 1) / d);
        EXPECT_EQ(reduced->getHeight(), (c.picture.height + d - 1) / d);
        expectPixels(*reduced, [&](int x, int y) { return full->getRow(y * d)[x * d]; }, 4);
    }
}

// The rows told of are final: a reader on another thread that copies each row once it is told
// of gets the finished picture, and is woken as the rows it waits for come.
TEST(ReducedDecodeTest, RowsToldOfAreFinal)
{
    const std::vector<uint8_t> jpeg = encodeJpeg(rgbPicture(8192, 256, greyBlocks));
    const std::optional<JpegSize> size = reducedJpegSize(jpeg);
    ASSERT_TRUE(size);
    timage picture(size->width, size->height, 4);
    RowProgress rows;
    std::future<bool> decode =
        std::async(std::launch::async, [&] { return decodeJpegReduced(jpeg, picture, rows); });
    std::vector<uint32_t> copied;
    for (uint32_t copiedRows = 0; copiedRows < uint32_t(size->height);) {
        std::promise<void> woken;
        rows.wakeWhen(copiedRows + 1, [&] { woken.set_value(); });
        woken.get_future().wait();
        for (const uint32_t told = rows.rows(); copiedRows < told; ++copiedRows)
            copied.insert(copied.end(), picture.getRow(int32_t(copiedRows)),
                          picture.getRow(int32_t(copiedRows)) + size->width);
    }
    ASSERT_TRUE(decode.get());
    expectPixels(picture, [&](int x, int y) { return copied[size_t(y) * size->width + x]; }, 0);
}

TEST(ReducedDecodeTest, NoEarlyPictureWhereItWouldNotHelpOrCannotBeHad)
{
    const std::vector<uint8_t> wide = encodeJpeg(rgbPicture(4096, 16, greyBlocks));
    struct Case {
        const char* name;
        std::vector<uint8_t> jpeg;
    };
    const Case cases[] = {
        {"narrower than 4096", encodeJpeg(rgbPicture(4095, 16, greyBlocks))},
        {"progressive", encodeJpeg(progressive(rgbPicture(4096, 16, greyBlocks)))},
        {"empty", {}},
        {"cut inside the header", {wide.begin(), wide.begin() + 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(reducedJpegSize(c.jpeg));
        // A picture of a size it might have had is not decoded into either.
        timage picture(2048, 8, 4);
        RowProgress rows;
        EXPECT_FALSE(decodeJpegReduced(c.jpeg, picture, rows));
    }
}

// A decode that fails, or is given a picture of another size, says so.
TEST(ReducedDecodeTest, ReportsADecodeThatDoesNotFinish)
{
    const std::vector<uint8_t> wide = encodeJpeg(rgbPicture(4096, 16, greyBlocks));
    // A second frame header behind the scan is an error that libjpeg meets while decoding.
    std::vector<uint8_t> damaged = wide;
    const size_t sof = sofPosition(wide);
    const size_t sofLength = 2 + (size_t(wide[sof + 2]) << 8 | wide[sof + 3]);
    damaged.insert(damaged.end() - 2, wide.begin() + ptrdiff_t(sof), wide.begin() + ptrdiff_t(sof + sofLength));
    RowProgress rows;
    EXPECT_EQ(decodeReduced(damaged, rows), nullptr);
    timage otherSize(2048, 9, 4);
    EXPECT_FALSE(decodeJpegReduced(wide, otherSize, rows));
}

TEST(ReducedDecodeTest, CutPictureDataStillGivesAPicture)
{
    const std::vector<uint8_t> jpeg = encodeJpeg(rgbPicture(4096, 64, greyBlocks));
    RowProgress rows;
    const std::unique_ptr<timage> image = decodeReduced({jpeg.data(), jpeg.size() * 3 / 4}, rows);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getHeight(), 32);
    EXPECT_EQ(image->getRow(31)[2047] >> 24, 0u);
}

// A decode that stops part-way closes the row finisher with some rows told: exactly those are
// finished when it returns, and told of as finished; the rows behind them are left as libjpeg
// wrote them.
TEST(RowFinisherTest, FinishesExactlyTheRowsToldOf)
{
    constexpr int WIDTH = 16, HEIGHT = 8;
    constexpr uint32_t WRITTEN = 0xFFFFFFFF, FINISHED = 0x00FFFFFF;  // byte 3 cleared
    struct Case {
        const char* name;
        std::vector<uint32_t> told;
        int finished;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"none told yet", {0}, 0},
        {"part in one step", {3}, 3},
        {"part in steps", {1, 2, 6}, 6},
        {"all", {4, HEIGHT}, HEIGHT},
        {"more than there are", {2, HEIGHT + 1, UINT32_MAX}, HEIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timage image(WIDTH, HEIGHT, 4);
        for (int y = 0; y < HEIGHT; ++y) std::fill_n(image.getRow(y), WIDTH, WRITTEN);
        RowProgress progress;
        {
            RowFinisher finisher(image, RowForm::Bgrx, &progress);
            for (uint32_t rows : c.told) finisher.decoded(rows);
        }
        EXPECT_EQ(progress.rows(), uint32_t(c.finished));
        for (int y = 0; y < HEIGHT; ++y) {
            SCOPED_TRACE("row " + std::to_string(y));
            EXPECT_EQ(image.getRow(y)[0], y < c.finished ? FINISHED : WRITTEN);
            EXPECT_EQ(image.getRow(y)[WIDTH - 1], y < c.finished ? FINISHED : WRITTEN);
        }
    }
}

// The toucher never writes into rows that the decoder has claimed: rows written right after each
// claim keep every pixel, however far the decoder claims at a time.
TEST(PageToucherTest, LeavesClaimedRowsAlone)
{
    constexpr int SIDE = 2048;  // 16 MiB: a store of pages of its own
    for (const uint32_t step : {1u, 5u, 300u, uint32_t(SIDE)}) {
        SCOPED_TRACE("claims of " + std::to_string(step) + " rows");
        timage image(SIDE, SIDE, 4);
        {
            PageToucher toucher(image);
            for (uint32_t claimed = 0; claimed < SIDE;) {
                const uint32_t next = std::min<uint32_t>(claimed + step, SIDE);
                toucher.claim(next);
                for (; claimed < next; ++claimed)
                    std::fill_n(image.getRow(int32_t(claimed)), SIDE, claimed + 1);
            }
        }
        size_t changed = 0;
        for (int y = 0; y < SIDE; ++y)
            changed += size_t(std::count_if(image.getRow(y), image.getRow(y) + SIDE,
                                            [&](uint32_t pixel) { return pixel != uint32_t(y) + 1; }));
        EXPECT_EQ(changed, 0u);
    }
}

} // namespace
