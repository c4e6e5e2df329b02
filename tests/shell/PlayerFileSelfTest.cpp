// The readers on the running executable's own file: copies of a stamped probe with containers
// appended, whole, cut short and lying, each run as its own process.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <set>

#include "PlayerFile.h"
#include "RecordOptions.h"
#include "TestSupport.h"

namespace {

// Offset of the parameter record's first byte within the container: a 4-byte total, a 1-byte tag
// and a 4-byte length stand in front.
constexpr size_t RECORD_START = 4 + 5;  // total, tag, length

// Holds one whole container, with the title "Self test" and a 16x8 picture; tests damage copies of
// it. The readers under test look at the running executable's own file, so each try needs a file
// and a process of its own.
class PlayerFileSelfTest : public ::testing::Test {
protected:
    PlayerFileSelfTest()
    {
        params = defaultRecord(16, 8, true);
        std::strcpy(params.title, "Self test");
        // containerHead ends with the image's tag and length, so the JPEG follows directly.
        container.append(containerHead(params, jpeg.size())).append(jpeg);
    }

    // Runs a copy of the probe, named `name`, with `appended` behind it.
    ProcessResult runPlayer(const std::vector<uint8_t>& appended, const std::string& name = "player")
    {
        Bytes file;
        file.append(probe).append(appended);
        const std::string path = dir.path(name);
        writeFile(path, file.data);
        // Added to the permissions the new file has, which need not include execution.
        std::filesystem::permissions(pathFromUtf8(path), std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        // The limit turns an endless walk into a result with timedOut set.
        return runProcess({path}, std::chrono::seconds(20));
    }

    TempDir dir;
    const std::vector<uint8_t> probe = readFile(PLAYER_FILE_PROBE);
    const std::vector<uint8_t> jpeg = encodeJpeg(rgbPicture(16, 8, [](int x, int) { return uint32_t(x * 0x101010); }));
    _orbiviewParams params;
    Bytes container;
};

TEST_F(PlayerFileSelfTest, ReadersFindTheContainerBehindTheirOwnExecutable)
{
    const ProcessResult whole = runPlayer(container.data);
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.out, "params = Self test\nimage = 16x8\n");

    const ProcessResult bare = runPlayer({});
    EXPECT_EQ(bare.out, "params = none\nimage = none\n");

    // The own file is found by its full name, whatever characters that has.
    const char* name = reinterpret_cast<const char*>(u8"H\u00e4fen \u6e2f\U0001F30A.exe");
    EXPECT_EQ(runPlayer(container.data, name).out, "params = Self test\nimage = 16x8\n");

    // 9 + 688 + 5 = 702: past the record come the image's tag and length, five bytes. The record
    // is untouched, so the title is still found; the message quotes 0x58, the 'X', and the JPEG's
    // own second byte.
    std::vector<uint8_t> damaged = container.data;
    damaged[RECORD_START + PARAMS_SIZE + 5] = 'X';  // the JPEG's first byte
    EXPECT_EQ(runPlayer(damaged).out, "params = Self test\nimage = error: The panorama in player "
                                      "cannot be read as a JPEG picture: Not a JPEG file: starts "
                                      "with 0x58 0xd8\n");
}

TEST_F(PlayerFileSelfTest, CutContainerIsReadAsFarAsItGoesAtEveryCutPoint)
{
    const size_t size = container.data.size();
    // Each cut costs a process run, so the cuts are picked: the container's head, a window around
    // each border and every 61st byte. The set drops duplicates. The window at the container's
    // size includes the uncut container.
    std::set<size_t> cuts;
    for (size_t cut = 0; cut <= 16; ++cut) cuts.insert(cut);
    for (size_t border : {RECORD_START + 156, RECORD_START + PARAMS_SIZE, size}) {
        for (size_t cut = border - 6; cut <= std::min(size, border + 12); ++cut) cuts.insert(cut);
    }
    for (size_t cut = 0; cut < size; cut += 61) cuts.insert(cut);

    for (size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const ProcessResult result = runPlayer({container.data.begin(), container.data.begin() + ptrdiff_t(cut)});
        ASSERT_FALSE(result.timedOut);
        ASSERT_EQ(result.signal, 0) << result.err;
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The record as far as the file has it, zero-filled.
        std::string title = "none";
        // From the end of the record header on there is a record, even if none of its bytes are: a
        // cut at 8 prints "none", a cut at 9 an empty title.
        if (cut >= RECORD_START) {
            _orbiviewParams expected{};
            std::memcpy(&expected, container.data.data() + RECORD_START, std::min<size_t>(PARAMS_SIZE, cut - RECORD_START));
            title = std::string(titleText(expected));
        }
        // Behind the total, the file ends before the image does.
        const std::string image = cut == size ? "16x8"
                                  : cut < 4   ? "none"
                                              : "error: The player file is incomplete: player "
                                                "ends before its panorama does. Copy or download "
                                                "it again.";
        EXPECT_EQ(result.out, "params = " + title + "\nimage = " + image + "\n");
    }
}

TEST_F(PlayerFileSelfTest, LyingLengthsEndWithoutCrashOrHang)
{
    struct Field {
        const char* name;
        size_t position;
    };
    // Bytes 0, 5 and 698: the record length follows the total and a tag, the image length follows
    // the record and a tag.
    const Field fields[] = {{"total", 0}, {"record length", 5}, {"image length", RECORD_START + PARAMS_SIZE + 1}};
    for (const Field& field : fields) {
        for (int32_t lie : {-1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0, 1}) {
            SCOPED_TRACE(std::string(field.name) + " = " + std::to_string(lie));
            std::vector<uint8_t> lying = container.data;
            // Little-endian, as the container stores it; the unsigned conversion makes -1 the
            // bytes FF FF FF FF.
            for (int i = 0; i < 4; ++i) lying[field.position + size_t(i)] = uint8_t(uint32_t(lie) >> (8 * i));
            const ProcessResult result = runPlayer(lying);
            ASSERT_FALSE(result.timedOut);
            ASSERT_EQ(result.signal, 0) << result.err;
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_TRUE(result.out.starts_with("params = ")) << result.out;
            // What is found depends on the lie and is left open; both lines must be printed, so
            // neither reader ended the program early.
            EXPECT_NE(result.out.find("\nimage = "), std::string::npos) << result.out;
        }
    }
}

} // namespace
