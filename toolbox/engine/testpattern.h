#pragma once

// A picture that shows at once what a panel does with the bytes: colour bars that turn
// into other colours when red and blue or the two bytes of a pixel are swapped, and a
// grey ramp that turns into noise when the bytes are.

#include "pixelformat.h"

// Bars of red, green, blue, white and black over the top two thirds, each labelled
// when it is wide enough; a black-to-white ramp below.
PixelImage TestPattern(int width, int height);
