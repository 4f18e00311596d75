#pragma once
// What changed in a window's picture since it was last shown: a copy of the shown pixels is kept, and
// each new picture is compared with it in tiles, so that only the changed parts go to the screen (a
// live view that redraws at its refresh changes little of itself from one frame to the next, and every
// pixel sent costs the display server too).
#include <vector>

#include "platform/system/window_api.h"

class CPictureDamage {
public:
    enum { TILE = 32 };

    // The rectangles (tiles, joined along a row) in which the picture differs from the one before, and
    // that picture becomes the one shown; the whole picture when its size changed or none was shown yet.
    // bits: 32-bit pixels, rows stride bytes apart.
    std::vector<RECT> Update(const BYTE* bits, int width, int height, int stride);
    // Forgets the shown picture: the next update gives the whole picture.
    void Reset();

private:
    std::vector<BYTE> m_shown;
    int m_width = 0;
    int m_height = 0;
};
