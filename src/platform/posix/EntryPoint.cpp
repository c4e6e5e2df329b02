#include "EntryPoint.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string argumentText;
    for (const std::string& argument : arguments)
        argumentText += (argumentText.empty() ? "" : " ") + argument;
    return programMain(argumentText, arguments);
}
