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

}  // namespace
