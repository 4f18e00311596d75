/*
 * Finds which parts of a picture with four bytes per pixel changed since the last call, by
 * comparing it with a tightly packed copy of what was last reported. Update returns the changed
 * rectangles and refreshes the copy in the same pass, so the next call compares against this
 * picture. Reset empties the copy, which makes the next valid picture count as wholly changed.
 */
#include "platform/display/picture_damage.h"

#include <algorithm>
#include <cstring>

std::vector<RECT> CPictureDamage::Update(const BYTE* bits, int width, int height, int stride) {
    std::vector<RECT> damage;
    // A stride shorter than a row, or negative, is refused because rows are read at bits + stride
    // * y.
    if (!bits || width <= 0 || height <= 0 || stride < width * 4) {
        Reset();
        return damage;
    }
    const size_t row = static_cast<size_t>(width) * 4;
    if (width != m_width || height != m_height || m_shown.empty()) {
        m_width = width;
        m_height = height;
        m_shown.resize(row * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            memcpy(&m_shown[row * static_cast<size_t>(y)], bits + static_cast<size_t>(stride) * y, row);
        damage.push_back(RECT{0, 0, width, height});
        return damage;
    }
    // Row by row through memory (tile by tile would jump between rows), marking the tiles that differ.
    const int tilesAcross = (width + TILE - 1) / TILE;
    std::vector<char> changed(static_cast<size_t>(tilesAcross));
    for (int ty = 0; ty < height; ty += TILE) {
        const int th = std::min<int>(TILE, height - ty);
        std::fill(changed.begin(), changed.end(), 0);
        for (int y = ty; y < ty + th; ++y) {
            const BYTE* now = bits + static_cast<size_t>(stride) * y;
            const BYTE* was = &m_shown[row * static_cast<size_t>(y)];
            if (memcmp(now, was, row) == 0) // most rows of a live view stay as they were
                continue;
            for (int t = 0; t < tilesAcross; ++t) {
                if (changed[static_cast<size_t>(t)])
                    continue;
                const size_t at = static_cast<size_t>(t) * TILE * 4;
                // The right edge can cut the last tile short, so the comparison stops at the row's
                // end.
                const size_t bytes = std::min<size_t>(TILE * 4, row - at);
                changed[static_cast<size_t>(t)] = memcmp(now + at, was + at, bytes) != 0;
            }
        }
        int runStart = -1; // first changed tile of the run along this row of tiles
        // The extra step past the last tile closes a run that reaches the right edge: flags 0 1 1
        // 0 1 give two rectangles, tiles 1 to 2 and tile 4.
        for (int t = 0; t <= tilesAcross; ++t) {
            const bool on = t < tilesAcross && changed[static_cast<size_t>(t)];
            if (on && runStart < 0)
                runStart = t;
            if (!on && runStart >= 0) {
                const int x0 = runStart * TILE, x1 = std::min<int>(t * TILE, width);
                // Tiles outside the run already match the copy.
                for (int y = ty; y < ty + th; ++y)
                    memcpy(&m_shown[row * static_cast<size_t>(y) + static_cast<size_t>(x0) * 4],
                           bits + static_cast<size_t>(stride) * y + static_cast<size_t>(x0) * 4,
                           static_cast<size_t>(x1 - x0) * 4);
                damage.push_back(RECT{x0, ty, x1, ty + th});
                runStart = -1;
            }
        }
    }
    return damage;
}

void CPictureDamage::Reset() {
    m_shown.clear();
    m_width = m_height = 0;
}
