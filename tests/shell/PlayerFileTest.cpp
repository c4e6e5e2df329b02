/*
 * Builds small player files byte by byte and checks what the readers make of them:
 * loadPlayerParams for the parameter record, loadPanoJpeg for the raw picture bytes, loadPanoImage
 * for the decoded picture. A container is a four-byte total, then records of a tag byte, a
 * four-byte length and a payload; the total counts the bytes behind itself. The fixture writes the
 * container behind 100 filler bytes and returns the location that the readers take. Whole, cut and
 * lying containers go through the same readers, and the last test feeds them the output of
 * containerHead.
 */
#include "PlayerFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Exception.h"
#include "TestSupport.h"

namespace {

// Compared as a whole string, so the word "player" in it has to match the file name that
// playerFile writes.
const std::string INCOMPLETE = "The player file is incomplete: player ends before its panorama "
                               "does. Copy or download it again.";

// The message of the Exception that loadPanoImage throws; empty when it returns.
std::string imageError(const PlayerFileLocation& location)
{
    // An image that loads and a container without one both give an empty string here. Tests that
    // must tell the two apart also look at the returned pointer or at loadPanoJpeg.
    try {
        loadPanoImage(location);
        return {};
    } catch (const Exception& error) {
        // The std::string return type copies the text before the exception object is gone.
        return error.what();
    }
}

constexpr uint64_t OFFSET = 100;  // bytes of the stand-in executable in front of the container
// An int32_t like the total and length fields, so the sums can go straight to i32(). The 5 in
// those sums is a record's tag byte and its four length bytes: 5 + 688 = 693.
constexpr int32_t RECORD = PARAMS_SIZE;

// 688 bytes that differ from record to record and from byte to byte.
std::vector<uint8_t> recordBytes(uint8_t seed)
{
    std::vector<uint8_t> bytes(PARAMS_SIZE);
    // The step 7 is odd, so the cut-down byte values repeat only after 256 bytes and a record read
    // from a slightly wrong place compares unequal. Seed 1 starts 1, 8, 15 and seed 2 starts 2, 9,
    // 16: the two differ at each index.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// Takes the struct's memory as it is, so a comparison covers all PARAMS_SIZE bytes, including
// those that no named field prints.
std::vector<uint8_t> asBytes(const _orbiviewParams& params)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&params);
    return {p, p + PARAMS_SIZE};
}

class PlayerFileTest : public ::testing::Test {
protected:
    // The stand-in executable followed by the container.
    PlayerFileLocation playerFile(const Bytes& container, size_t cut = std::numeric_limits<size_t>::max())
    {
        // The cut counts container bytes, not file bytes: a cut of 3 leaves a file of 103 bytes.
        // The default is larger than any container, so std::min then takes it whole.
        Bytes file;
        file.fill(OFFSET, 0xEE).append(container.data.data(), std::min(cut, container.data.size()));
        // Each call overwrites the same path, so a location from an earlier call reads the newest
        // file. Finish with one container before writing the next.
        writeFile(dir.path("player"), file.data);
        return {dir.path("player"), OFFSET};
    }

    TempDir dir;
    const std::vector<uint8_t> jpeg = encodeJpeg(rgbPicture(16, 8, [](int, int y) { return uint32_t(y * 0x202020); }));
    // Computed from jpeg, and members are initialised in the order of their declaration, so jpeg
    // has to stay above it.
    const int32_t J = int32_t(jpeg.size());
    const std::vector<uint8_t> first = recordBytes(1), second = recordBytes(2);
};

// Both readers walk the records from the front, each looking for its own tag, so the order of the
// records does not matter and unknown tags are stepped over by their length.
TEST_F(PlayerFileTest, WalkFindsTheFirstRecordOfEachTagWithinTheBound)
{
    struct Case {
        const char* name;
        Bytes container;
        const std::vector<uint8_t>* params;  // the record expected, or null
        bool image;
    };
    // The total bounds the walk, not the end of the file: with 693 = 5 + 688 it ends right behind
    // the parameter record, and the JPEG that follows is in the file but not found. With a total
    // of -1 the record that stands first is still found, so the bound takes effect after the first
    // record.
    const Case cases[] = {
        {"record, then image; total covers both",
         Bytes()
             .i32(5 + RECORD + 5 + J)          // total
             .u8(1).i32(RECORD).append(first)  // tag 1, length 688, record
             .u8(0).i32(J).append(jpeg),       // tag 0, length J, JPEG
         &first, true},
        {"total ends behind the record: the image is out of bounds",
         Bytes()
             .i32(5 + RECORD)                  // total 693
             .u8(1).i32(RECORD).append(first)  // tag 1, length 688, record
             .u8(0).i32(J).append(jpeg),       // tag 0, length J, JPEG
         &first, false},
        {"tag 7 between them is skipped",
         Bytes()
             .i32(5 + RECORD + 5 + 3 + 5 + J)  // total
             .u8(1).i32(RECORD).append(first)  // tag 1, length 688, record
             .u8(7).i32(3).fill(3, 0x77)       // tag 7, length 3, payload
             .u8(0).i32(J).append(jpeg),       // tag 0, length J, JPEG
         &first, true},
        {"image first",
         Bytes()
             .i32(5 + J + 5 + RECORD)          // total
             .u8(0).i32(J).append(jpeg)        // tag 0, length J, JPEG
             .u8(1).i32(RECORD).append(first), // tag 1, length 688, record
         &first, true},
        {"two records: the first wins",
         Bytes()
             .i32(3 * 5 + 2 * RECORD + J)       // total
             .u8(1).i32(RECORD).append(first)   // tag 1, the first record
             .u8(1).i32(RECORD).append(second)  // tag 1, the second record
             .u8(0).i32(J).append(jpeg),        // tag 0, length J, JPEG
         &first, true},
        {"negative total: only a record that stands first is found",
         Bytes()
             .i32(-1)                          // total
             .u8(1).i32(RECORD).append(first)  // tag 1, length 688, record
             .u8(0).i32(J).append(jpeg),       // tag 0, length J, JPEG
         &first, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerFileLocation location = playerFile(c.container);
        const std::unique_ptr<_orbiviewParams> params = loadPlayerParams(location);
        ASSERT_EQ(params != nullptr, c.params != nullptr);
        if (params) {
            // In the case of two records this tells them apart, since second differs from first in
            // each byte.
            EXPECT_EQ(asBytes(*params), *c.params);
        }
        const std::unique_ptr<timage> image = loadPanoImage(location);
        // A missing image is a null pointer here, not an exception: a container that ends in good
        // order without a tag-0 record is no error.
        ASSERT_EQ(image != nullptr, c.image);
        if (image) {
            EXPECT_EQ(image->getWidth(), 16);
            EXPECT_EQ(loadPanoJpeg(location), jpeg);  // the payload, unchanged
        }
    }
}

// A record's length decides where the next record starts, but not how much is copied:
// loadPlayerParams takes PARAMS_SIZE bytes from the start of the payload.
TEST_F(PlayerFileTest, RecordTakesItsSizeWhateverTheLengthSays)
{
    {
        SCOPED_TRACE("length 600: the bytes behind the payload complete the record");
        const Bytes container = Bytes()
                                    .i32(5 + 600 + 5 + J)                          // total
                                    .u8(1).i32(600).append(first.data(), 600)      // tag 1, length 600, payload
                                    .u8(0).i32(J).append(jpeg);                    // tag 0, length J, JPEG
        const PlayerFileLocation location = playerFile(container);
        const std::unique_ptr<_orbiviewParams> params = loadPlayerParams(location);
        ASSERT_TRUE(params);
        std::vector<uint8_t> expected(first.begin(), first.begin() + 600);
        // The 88 bytes from 609 up to 697 complete the record: the image's tag and length, then
        // the first 83 bytes of the JPEG.
        expected.insert(expected.end(), container.data.begin() + 4 + 5 + 600, container.data.begin() + 4 + 5 + RECORD);
        EXPECT_EQ(asBytes(*params), expected);
        EXPECT_TRUE(loadPanoImage(location));  // the walk skips the 600 bytes the length gives
    }
    {
        SCOPED_TRACE("length 700: the first 688 bytes");
        std::vector<uint8_t> payload = first;
        // The 12 extra bytes of 0x99 must not show up in the record, but the walk has to step over
        // them to reach the image.
        payload.resize(700, 0x99);
        const PlayerFileLocation location = playerFile(Bytes()
                                                           .i32(5 + 700 + 5 + J)       // total
                                                           .u8(1).i32(700).append(payload)  // tag 1, length 700
                                                           .u8(0).i32(J).append(jpeg));     // tag 0, length J, JPEG
        const std::unique_ptr<_orbiviewParams> params = loadPlayerParams(location);
        ASSERT_TRUE(params);
        EXPECT_EQ(asBytes(*params), first);
        EXPECT_TRUE(loadPanoImage(location));
    }
}

TEST_F(PlayerFileTest, CutContainerGivesAZeroFilledRecordAndNoImage)
{
    const Bytes container = Bytes()
                                .i32(5 + RECORD + 5 + J)          // total
                                .u8(1).i32(RECORD).append(first)  // tag 1, length 688, record
                                .u8(0).i32(J).append(jpeg);       // tag 0, length J, JPEG
    constexpr size_t recordStart = 4 + 5;
    // Runs up to and including the full size, so the last round is the whole container and shows
    // that the image does load then.
    for (size_t cut = 0; cut <= container.data.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const PlayerFileLocation location = playerFile(container, cut);
        const std::unique_ptr<_orbiviewParams> params = loadPlayerParams(location);
        // The nine bytes of total, tag and length are enough for a record, even with no payload
        // byte behind them.
        ASSERT_EQ(params != nullptr, cut >= recordStart);
        if (params) {
            std::vector<uint8_t> expected(PARAMS_SIZE, 0);
            // A cut at 20 leaves 11 bytes of the record and 677 zeros. Once the cut lies in the
            // image, std::min holds the copy at 688.
            std::copy_n(first.begin(), std::min<size_t>(PARAMS_SIZE, cut - recordStart), expected.begin());
            ASSERT_EQ(asBytes(*params), expected);
        }
        ASSERT_EQ(loadPanoJpeg(location).has_value(), cut == container.data.size());
        // A container whose total was read was cut short, unless it is whole.
        const bool cutShort = cut >= 4 && cut < container.data.size();
        ASSERT_EQ(imageError(location), cutShort ? INCOMPLETE : "");
    }
}

TEST_F(PlayerFileTest, LyingContainerGivesNoneOrIsIncomplete)
{
    Bytes zeroLengthRecords;
    zeroLengthRecords.i32(std::numeric_limits<int32_t>::max());                     // total, huge
    // A length of 0 still moves the walk on by the five header bytes, so it gets through these
    // 5000 bytes and ends at the end of the file, far short of the total.
    for (int i = 0; i < 1000; ++i) zeroLengthRecords.u8(7).i32(0);                  // tag 7, length 0
    struct Case {
        const char* name;
        Bytes container;
        bool params;
        bool cutShort;  // the walk to the image ran into the end of the file
    };
    // Totals of 1 << 30 lie far beyond the file, so the lengths decide the outcome. A negative
    // length ends the search quietly; stepping by it could stall the walk, as 5 + -5 = 0 leads
    // back to the same record. A length that reaches past the end of the file counts as cut short.
    const Case cases[] = {
        {"no container", Bytes(), false, false},
        {"total cut short", Bytes().u8(0x10).u8(0x20), false, false},
        {"negative length on a skipped record",
         Bytes().i32(1 << 30).u8(7).i32(-5).u8(1).i32(RECORD).append(first), false, false},
        {"skipped record longer than the file",
         Bytes().i32(1 << 30).u8(7).i32(1 << 30).u8(1).i32(RECORD).append(first), false, true},
        {"huge total over records of other tags", zeroLengthRecords, false, true},
        {"negative length of the wanted record",
         Bytes().i32(1 << 30).u8(1).i32(-1).append(first).u8(0).i32(-1).append(jpeg), false, false},
        {"image longer than the file",
         Bytes().i32(1 << 30).u8(1).i32(RECORD).append(first).u8(0).i32(J + 1).append(jpeg), true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerFileLocation location = playerFile(c.container);
        EXPECT_EQ(loadPlayerParams(location) != nullptr, c.params);
        // For the same containers loadPanoJpeg gives nullopt where loadPanoImage throws, so a
        // caller that needs the reason has to use the latter.
        EXPECT_EQ(loadPanoJpeg(location), std::nullopt);
        EXPECT_EQ(imageError(location), c.cutShort ? INCOMPLETE : "");
    }
    EXPECT_EQ(loadPlayerParams({dir.path("missing"), 0}), nullptr);
    EXPECT_EQ(loadPlayerParams({playerFile(Bytes()).path, OFFSET + 1}), nullptr);  // offset past the end
}

// Here the walk finds the image record whole, so the message is about its content. The empty
// payload has length 0 and a total of 698, which is a valid container.
TEST_F(PlayerFileTest, UnreadableImageIsNamedWithTheFile)
{
    std::vector<uint8_t> damaged = jpeg;
    // Replaces the first byte of the JPEG's start marker 0xFF 0xD8, hence the 0x58 0xd8 in the
    // expected message.
    damaged[0] = 'X';
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {{}, "The panorama in player is empty; Orbiview shows JPEG pictures."},
        {png, "The panorama in player is a PNG picture; Orbiview shows JPEG pictures."},
        {damaged, "The panorama in player cannot be read as a JPEG picture: "
                  "Not a JPEG file: starts with 0x58 0xd8"},
    };
    for (const auto& [payload, message] : cases) {
        SCOPED_TRACE(message);
        const int32_t length = int32_t(payload.size());
        const Bytes container = Bytes()
                                    .i32(5 + RECORD + 5 + length)         // total
                                    .u8(1).i32(RECORD).append(first)      // tag 1, record
                                    .u8(0).i32(length).append(payload);  // tag 0, the image
        EXPECT_EQ(imageError(playerFile(container)), message);
    }
}

TEST_F(PlayerFileTest, ContainerHeadIsReadBack)
{
    _orbiviewParams params{};
    std::memcpy(&params, first.data(), PARAMS_SIZE);
    Bytes container;
    // The head is all that stands in front of the JPEG, 4 + 5 + 688 + 5 = 702 bytes, so the caller
    // appends the picture directly behind it.
    container.append(containerHead(params, jpeg.size())).append(jpeg);
    const std::vector<uint8_t> expected = Bytes()
                                              .i32(5 + RECORD + 5 + J)          // total: both records
                                              .u8(1).i32(RECORD).append(first)  // tag 1, length 688
                                              .u8(0).i32(J).append(jpeg)        // tag 0, length J
                                              .data;
    EXPECT_EQ(container.data, expected);
    const std::unique_ptr<timage> image = loadPanoImage(playerFile(container));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getHeight(), 8);
    // The longest JPEG makes the total the largest int32; one byte more does not fit.
    const std::vector<uint8_t> longest = containerHead(params, MAX_PLAYER_JPEG_BYTES);
    EXPECT_EQ(std::vector<uint8_t>(longest.begin(), longest.begin() + 4),
              Bytes().i32(std::numeric_limits<int32_t>::max()).data);
    EXPECT_THROW(containerHead(params, MAX_PLAYER_JPEG_BYTES + 1), std::length_error);
    // Records behind the JPEG count into the total, which they may fill but not pass.
    const uint64_t room = uint64_t(MAX_PLAYER_JPEG_BYTES) - uint64_t(J);
    const std::vector<uint8_t> full = containerHead(params, uint64_t(J), room);
    EXPECT_EQ(std::vector<uint8_t>(full.begin(), full.begin() + 4),
              Bytes().i32(std::numeric_limits<int32_t>::max()).data);
    EXPECT_THROW(containerHead(params, uint64_t(J), room + 1), std::length_error);
}

} // namespace
