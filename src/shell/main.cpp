// The viewer executable: the player's start-up over the SDL2 backend.

#include <string>
#include <vector>

#include "Application.h"
#include "Backend.h"
#include "SdlBackend.h"
#include "Startup.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string argumentText;
    for (const std::string& argument : arguments)
        argumentText += (argumentText.empty() ? "" : " ") + argument;
    const int exitCode = orbiviewMain(argumentText, arguments, {makeSdlBackend, wrapForeignWindow});
    app().destroyForms();
    return exitCode;
}
