// Every list of the viewer's controls that a user reads outside the viewer, the --help of the
// viewer and of orbiview-pack and the formatted manual pages, holds each control of the table
// with its action beside it.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "TestSupport.h"
#include "ViewerControls.h"

namespace {

// Lower case, each run of white space one space: how a text reads whatever its layout and
// however a sentence of it begins.
std::string folded(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!result.empty() && result.back() != ' ')
                result += ' ';
        } else {
            result += char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return result;
}

struct ControlsList {
    const char* name;
    std::vector<std::string> command;
    bool onErrorStream;  // the viewer, a windowed program, prints its help there
};

void PrintTo(const ControlsList& list, std::ostream* out) { *out << list.name; }

class ControlsListTest : public ::testing::TestWithParam<ControlsList> {};

TEST_P(ControlsListTest, HoldsEveryControlWithItsAction)
{
    // The manual pages in plain ASCII, one width.
    setenv("LC_ALL", "C", 1);
    setenv("MANWIDTH", "80", 1);
    const ControlsList& list = GetParam();
    const ProcessResult result = runProcess(list.command);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string text = folded(list.onErrorStream ? result.err : result.out);
    for (const ViewerControl& control : VIEWER_CONTROLS)
        EXPECT_NE(text.find(folded(std::string(control.input) + " " + control.action)),
                  std::string::npos)
            << control.input << " / " << control.action;
}

INSTANTIATE_TEST_SUITE_P(
    , ControlsListTest,
    ::testing::Values(ControlsList{"ViewerHelp", {ORBIVIEW_VIEWER, "--help"}, true},
                      ControlsList{"PackHelp", {ORBIVIEW_PACK, "--help"}, false},
                      ControlsList{"ViewerPage", {MAN_PROGRAM, "-l", VIEWER_PAGE}, false},
                      ControlsList{"PackPage", {MAN_PROGRAM, "-l", PACK_PAGE}, false}),
    [](const ::testing::TestParamInfo<ControlsList>& info) { return std::string(info.param.name); });

}  // namespace
