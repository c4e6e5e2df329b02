// The argument text of a Windows command line: what follows the program's name.

#include "CommandLine.h"

#include <gtest/gtest.h>

TEST(ArgumentText, SkipsTheProgramsNameAndTheBlanksBehindIt)
{
    const struct {
        const char* commandLine;
        const char* argumentText;
    } cases[] = {
        {R"("C:\Program Files\Orbiview\harbour.scr" /s)", "/s"},
        {R"(C:\Players\harbour.scr /p 1234)", "/p 1234"},
        {"harbour.scr \t /c:5678 ", "/c:5678 "},  // blanks behind the text stay
        {"harbour.scr\t/s", "/s"},
        {R"("quoted name"/s)", "/s"},
        {R"("a name with "quotes" /s)", "quotes\" /s"},  // the name ends at the second quote
        {R"("unclosed /s)", ""},
        {"harbour.scr", ""},
        {"harbour.scr   ", ""},
        {R"("")", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(argumentTextOf(c.commandLine), c.argumentText) << c.commandLine;
}
