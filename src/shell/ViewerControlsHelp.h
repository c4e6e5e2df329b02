#pragma once
// The viewer's controls and a screen saver's switches as the help of the viewer and of
// orbiview-pack lists them.

#include <string>

std::string viewerControlsHelp();
