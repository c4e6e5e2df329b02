// Files named on a command line: read whole, or one sentence that names the file and the fault,
// which every program prints before it exits with 2.

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "BinaryFile.h"
#include "InputFile.h"
#include "PlayerFile.h"
#include "TestSupport.h"

namespace {

class InputFileTest : public ::testing::Test {
protected:
    InputFileTest()
    {
        std::filesystem::create_directory(dir.native() / "folder.jpg");
        writeFile(file, {0xFF, 0xD8, 0x00});
#ifndef _WIN32
        if (mkfifo(fifo.c_str(), 0600) != 0) ADD_FAILURE() << "no FIFO";
#endif
    }

    TempDir dir;
    const std::string folder = dir.path("folder.jpg"), missing = dir.path("missing.jpg");
    const std::string file = dir.path("three.jpg");
    // A FIFO without a writer: an open that waits for one never returns.
    const std::string fifo = dir.path("fifo.jpg");
};

TEST_F(InputFileTest, ReadsAFileOrSaysWhyNot)
{
    EXPECT_EQ(readInputFile(file).bytes, (std::vector<uint8_t>{0xFF, 0xD8, 0x00}));
    EXPECT_EQ(readInputFile(file).failure, std::nullopt);
    EXPECT_EQ(unopenableFailure(file), std::nullopt);

    // One byte longer than the longest JPEG a player file holds; sparse where the file system
    // allows, and refused by its size before any of it is read.
    const std::string huge = dir.path("huge.jpg");
    {
        BinaryFile out(huge, "wb");
        const uint8_t last = 0;
        ASSERT_TRUE(out.seek(MAX_PLAYER_JPEG_BYTES) && out.write(&last, 1));
    }
    struct Case {
        std::string path, failure;
        bool opens;  // unopenableFailure finds nothing wrong
    };
    std::vector<Case> cases = {
        {folder, "cannot read " + folder + ": it is a folder", false},
        {missing, "cannot read " + missing + ": there is no such file", false},
        {huge, "cannot read " + huge + ": it is larger than a player file can be", true},
    };
#ifndef _WIN32
    for (const std::string& device : {fifo, std::string("/dev/zero")})
        cases.push_back({device, "cannot read " + device + ": it is not a regular file", false});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const InputFile input = readInputFile(c.path);
        EXPECT_EQ(input.failure, c.failure);
        EXPECT_TRUE(input.bytes.empty());
        EXPECT_EQ(unopenableFailure(c.path), c.opens ? std::nullopt : std::optional(c.failure));
    }
}

// The viewer, started bare with a picture, and orbiview-render report an unreadable picture in
// one line and exit with 2 (the viewer before it opens any window).
TEST_F(InputFileTest, ProgramsRefuseUnreadablePicturesWithExitCode2)
{
    const std::string render = ORBIVIEW_RENDER, viewer = ORBIVIEW_VIEWER;
    const std::string png = dir.path("out.png");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const std::string isFolder = "cannot read " + folder + ": it is a folder\n";
    const std::string isMissing = "cannot read " + missing + ": there is no such file\n";
    std::vector<Case> cases = {
        {{render, folder, "-o", png}, "orbiview-render: " + isFolder},
        {{render, missing, "-o", png}, "orbiview-render: " + isMissing},
        {{viewer, folder}, "orbiview: " + isFolder},
        {{viewer, missing, "--title", "Harbour"}, "orbiview: " + isMissing},
    };
#ifndef _WIN32
    // Neither waits for the FIFO's writer nor reads the device without end.
    for (const std::string& device : {fifo, std::string("/dev/zero")}) {
        const std::string notRegular = "cannot read " + device + ": it is not a regular file\n";
        cases.push_back({{render, device, "-o", png}, "orbiview-render: " + notRegular});
        cases.push_back({{viewer, device}, "orbiview: " + notRegular});
    }
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        const ProcessResult result = runProcess(c.arguments, std::chrono::seconds(20));
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

// The bare viewer, given a file that is no JPEG, says what the file is, on stderr (and in a
// message box when a display is there; these tests have none), and exits with 1.
TEST_F(InputFileTest, ViewerRefusesOtherPicturesWithExitCode1)
{
    const std::string viewer = ORBIVIEW_VIEWER;
    const std::string png = dir.path("harbour.png"), empty = dir.path("empty.jpg");
    writeFile(png, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
    writeFile(empty, {});
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const std::string shows = "; Orbiview shows JPEG pictures.\n";
    const Case cases[] = {
        {{viewer, png}, "orbiview: " + png + " is a PNG picture" + shows},
        {{viewer, png, "--screen-saver"}, "orbiview: " + png + " is a PNG picture" + shows},
        {{viewer, empty}, "orbiview: " + empty + " is empty" + shows},
        {{viewer, file}, "orbiview: " + file + " cannot be read as a JPEG picture: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const ProcessResult result = runProcess(c.arguments, std::chrono::seconds(20));
        EXPECT_EQ(result.exitCode, 1);
        // Once; the window system may have printed its own complaints about the display.
        const size_t at = result.err.find(c.err);
        EXPECT_NE(at, std::string::npos) << result.err;
        EXPECT_EQ(result.err.rfind("orbiview: "), at) << result.err;
    }
}

}  // namespace
