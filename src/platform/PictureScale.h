#pragma once
// A cursor or icon picture enlarged by a whole factor, each pixel repeated (nearest neighbour, so
// that the edges stay crisp), its hot spot at the same place of the picture.

#include "Application.h"

Picture enlarged(const Picture& picture, int factor);
