// Stand-in viewer: prints the parameter record of its own player file in the --info form of
// orbiview-pack, or how to make a player file when it has none.

#include <cstdio>

#include "PlayerFile.h"

int main()
{
    const std::optional<std::string> description = describePlayerFile(ownPlayerFile());
    if (!description) {
        std::fputs("This is the Orbiview viewer without a panorama. Make a player file with\n"
                   "  orbiview-pack PANORAMA.jpg -o PLAYER\n"
                   "and run PLAYER.\n",
                   stderr);
        return 2;
    }
    std::fputs(description->c_str(), stdout);
    return 0;
}
