// Files named on a command line: read whole, or one sentence that names the file and the fault,
// which every program prints before it exits with 2.

#include <gtest/gtest.h>

#include <filesystem>

#include "InputFile.h"
#include "TestSupport.h"

namespace {

class InputFileTest : public ::testing::Test {
protected:
    InputFileTest()
    {
        std::filesystem::create_directory(dir.native() / "folder.jpg");
        writeFile(file, {0xFF, 0xD8, 0x00});
    }

    TempDir dir;
    const std::string folder = dir.path("folder.jpg"), missing = dir.path("missing.jpg");
    const std::string file = dir.path("three.jpg");
};

TEST_F(InputFileTest, ReadsAFileOrSaysWhyNot)
{
    EXPECT_EQ(readInputFile(file).bytes, (std::vector<uint8_t>{0xFF, 0xD8, 0x00}));
    EXPECT_EQ(readInputFile(file).failure, std::nullopt);
    EXPECT_EQ(unopenableFailure(file), std::nullopt);

    const std::pair<std::string, std::string> cases[] = {
        {folder, "cannot read " + folder + ": it is a folder"},
        {missing, "cannot read " + missing + ": there is no such file"},
    };
    for (const auto& [path, failure] : cases) {
        SCOPED_TRACE(path);
        const InputFile input = readInputFile(path);
        EXPECT_EQ(input.failure, failure);
        EXPECT_TRUE(input.bytes.empty());
        EXPECT_EQ(unopenableFailure(path), failure);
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
    const Case cases[] = {
        {{render, folder, "-o", png}, "orbiview-render: " + isFolder},
        {{render, missing, "-o", png}, "orbiview-render: " + isMissing},
        {{viewer, folder}, "orbiview: " + isFolder},
        {{viewer, missing, "--title", "Harbour"}, "orbiview: " + isMissing},
    };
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
