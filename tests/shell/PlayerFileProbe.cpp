// A stamped executable that runs the player-file readers on its own file, as the viewer does at
// start-up, and prints what they found. The tests append containers to copies of it.
//   params = TITLE | none
//   image = WxH | none | error: MESSAGE

#include <cstdio>
#include <string>

#include "Exception.h"
#include "PlayerFile.h"

int main()
{
    const std::unique_ptr<_orbiviewParams> params = loadPlayerParams();
    std::printf("params = %s\n", params ? std::string(titleText(*params)).c_str() : "none");
    try {
        const std::unique_ptr<timage> image = loadPanoImage();
        if (image) {
            std::printf("image = %dx%d\n", image->getWidth(), image->getHeight());
        } else {
            std::printf("image = none\n");
        }
    } catch (const Exception& error) {
        std::printf("image = error: %s\n", error.what());
    }
    return 0;
}
