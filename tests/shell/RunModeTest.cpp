// The run mode chosen from the record and the command line, the window ids of both screen-saver
// command lines included.

#include "RunMode.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Readable in a failure's message (found by argument-dependent lookup, hence outside).
void PrintTo(const RunChoice& choice, std::ostream* out)
{
    *out << "mode " << int(choice.mode) << ", window " << choice.window;
}

namespace {

struct Case {
    std::vector<std::string> arguments;
    const char* hostWindow;  // XSCREENSAVER_WINDOW, null when not set
    RunChoice expected;
};

// The argument text as the Linux entry makes it.
std::string textOf(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

void check(const Case& c, bool screenSaver)
{
    const std::string text = textOf(c.arguments);
    SCOPED_TRACE("'" + text + "', XSCREENSAVER_WINDOW=" + (c.hostWindow ? c.hostWindow : "unset"));
    EXPECT_EQ(chooseRun(text, c.arguments, screenSaver, c.hostWindow), c.expected);
}

constexpr RunChoice nothing{RunMode::Nothing};

RunChoice inWindow(uint64_t id)
{
    return {RunMode::InWindow, id};
}

TEST(RunModeTest, ScreenSaverFollowsTheWindowsSwitches)
{
    const Case cases[] = {
        {{}, nullptr, {RunMode::Dialog}},
        {{"/c"}, nullptr, {RunMode::Dialog}},
        {{"/C:3345"}, nullptr, {RunMode::Dialog}},  // the dialog's owner is not used
        {{"/s"}, nullptr, {RunMode::Viewer}},
        {{"/S"}, nullptr, {RunMode::Viewer}},
        {{"/x"}, nullptr, nothing},
        {{"-s"}, nullptr, nothing},
        {{"/p", "4194305"}, nullptr, inWindow(4194305)},
        {{"/P:4194305"}, nullptr, inWindow(4194305)},
        {{"/p", "0x400001"}, nullptr, inWindow(0x400001)},
        {{"/p", "0X4000Af"}, nullptr, inWindow(0x4000af)},
        {{"/p", "0xffffffffffffffff"}, nullptr, inWindow(UINT64_MAX)},
        {{"/p", "18446744073709551615"}, nullptr, inWindow(UINT64_MAX)},
        // The frameworks' variable counts only with "-root".
        {{"/p", "12"}, "34", inWindow(12)},
        {{"/s"}, "34", {RunMode::Viewer}},
    };
    for (const Case& c : cases)
        check(c, true);
}

TEST(RunModeTest, ScreenSaverFollowsTheLinuxFrameworks)
{
    const Case cases[] = {
        {{"-root"}, nullptr, {RunMode::InRootWindow}},
        {{"-root"}, "", {RunMode::InRootWindow}},
        {{"-root"}, "4194305", inWindow(4194305)},
        {{"-root"}, "0x400001", inWindow(0x400001)},
        {{"-window-id", "4194305"}, nullptr, inWindow(4194305)},
        {{"-window-id", "0x400001"}, nullptr, inWindow(0x400001)},
        {{"-window-id", "0x400001"}, "12", inWindow(0x400001)},
        // Spelt otherwise, or with more: not theirs.
        {{"-ROOT"}, nullptr, nothing},
        {{"--root"}, nullptr, nothing},
        {{"-root", "-fps"}, nullptr, nothing},
        {{"-window-id"}, nullptr, nothing},
        {{"-window-id", "12", "13"}, nullptr, nothing},
    };
    for (const Case& c : cases)
        check(c, true);
}

// Without a window to draw into, nothing runs: no id, 0, or anything that is no id.
TEST(RunModeTest, WindowIdsThatAreNoneRunNothing)
{
    const char* const ids[] = {"0", "0x0", "0x", "x12", "-5", "+5", "12 ", "12x", "0x12g", "1e3",
                               "18446744073709551616", "0x10000000000000000", "window"};
    for (const char* id : ids) {
        check({{"/p", id}, nullptr, nothing}, true);
        check({{"-window-id", id}, nullptr, nothing}, true);
        check({{"-root"}, id, nothing}, true);
    }
    check({{"/p"}, nullptr, nothing}, true);
    check({{"/p:"}, nullptr, nothing}, true);
}

TEST(RunModeTest, PlayerFileThatIsNoScreenSaverViewsWhateverTheSwitch)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {}, {"/c"}, {"/p", "12"}, {"-root"}, {"-window-id", "12"}, {"/x"}})
        check({arguments, "12", {RunMode::Viewer}}, false);
}

}  // namespace
