/*
 * Reduces 24-bit and 256-colour values to the 16 terminal colours by the smallest squared distance
 * in RGB, and renumbers those for the text palette.
 */
#include "nattern/vt/colours.h"

#include <array>
#include <cstddef>

namespace nattern::vt {
namespace {

struct Rgb {
    int red, green, blue;
};

// The usual values of the 16 colours of a colour terminal, in the ANSI order.
constexpr std::array<Rgb, 16> kColours = {{
    {0, 0, 0},
    {205, 0, 0},
    {0, 205, 0},
    {205, 205, 0},
    {0, 0, 238},
    {205, 0, 205},
    {0, 205, 205},
    {229, 229, 229},
    {127, 127, 127},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {92, 92, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

}  // namespace

int NearestColour(int red, int green, int blue) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = kColours[static_cast<size_t>(i)];
        long dr = red - c.red;
        long dg = green - c.green;
        long db = blue - c.blue;
        long distance = dr * dr + dg * dg + db * db;
        // A negative distance means nothing is chosen yet. On a tie the lower number stays.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int IndexedColour(int index) {
    if (index < 16) {
        return index < 0 ? 0 : index;
    }
    if (index < 232) {
        // Index 196 gives cube 180, so levels 5, 0, 0: (255, 0, 0), which is colour 9.
        int cube = index - 16;
        return NearestColour(kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6],
                             kCubeLevels[cube % 6]);
    }
    // Greys run from 8 to 238 in steps of 10; an index above 255 counts as 255.
    int grey = 8 + (index > 255 ? 23 : index - 232) * 10;
    return NearestColour(grey, grey, grey);
}

int PaletteColour(int ansi) {
    // Swaps the red and blue bits and keeps the bright bit: 1 becomes 4, 9 becomes 12.
    constexpr int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kPalette[ansi & 7] | (ansi & 8);
}

}  // namespace nattern::vt
