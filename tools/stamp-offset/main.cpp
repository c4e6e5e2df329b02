// stamp-offset EXECUTABLE: stores the executable's size in its offset slot. Run by the build after
// each link of a viewer, so that the viewer knows where a container appended to it begins.

#include <cstdio>

#include "ContainerOffset.h"
#include "EntryPoint.h"

int programMain(const std::string&, const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1) {
        std::fputs("usage: stamp-offset EXECUTABLE\n", stderr);
        return 2;
    }
    if (const std::optional<std::string> error = stampOffsetSlot(arguments[0])) {
        std::fprintf(stderr, "stamp-offset: %s\n", error->c_str());
        return 1;
    }
    return 0;
}
