#pragma once

namespace nattern::vt {

// The nearest of the 16 colours (in the ANSI order: 0 black, 1 red, ... 7 white, 8-15 the bright
// ones) to a colour of 24 bits, and to one of the 256 indexed colours.
int NearestColour(int red, int green, int blue);
int IndexedColour(int index);

// The text palette's number (0 black, 1 blue, 2 green, 3 cyan, 4 red ...) of an ANSI colour.
int PaletteColour(int ansi);

}  // namespace nattern::vt
