#include "plot/styles/color_map.h"

#include <cmath>

namespace {

// Rows the map passes through exactly; entries between two of them lie on the straight line.
struct Row {
    int index, r, g, b;
};
const Row kRows[] = {
    {0, 0, 0, 25},        {8, 0, 0, 50},       {16, 0, 0, 89},      {24, 0, 0, 114},     {32, 0, 0, 159},
    {40, 0, 0, 191},      {48, 0, 0, 223},     {56, 0, 0, 254},     {64, 0, 31, 254},    {72, 0, 63, 254},
    {80, 0, 95, 254},     {88, 0, 127, 254},   {96, 0, 159, 254},   {104, 0, 191, 254},  {112, 0, 223, 254},
    {120, 0, 254, 254},   {128, 31, 254, 239}, {136, 63, 254, 207}, {144, 95, 254, 175}, {152, 127, 254, 143},
    {160, 159, 254, 111}, {168, 191, 254, 79}, {176, 223, 254, 47}, {184, 254, 254, 15}, {192, 254, 239, 0},
    {200, 254, 207, 0},   {208, 254, 175, 0},  {216, 254, 143, 0},  {224, 254, 111, 0},  {232, 254, 79, 0},
    {240, 254, 47, 0},    {248, 254, 15, 0},   {255, 254, 0, 0},
};

struct Map {
    COLORREF rgb[COLOR_MAP_SIZE];
    Map() {
        const int rows = static_cast<int>(sizeof(kRows) / sizeof(kRows[0]));
        for (int i = 0; i + 1 < rows; ++i) {
            const Row &a = kRows[i], &e = kRows[i + 1];
            const int n = e.index - a.index;
            for (int k = a.index; k <= e.index; ++k) {
                auto lerp = [&](int x, int y) {
                    return static_cast<BYTE>(std::lround(x + static_cast<double>(y - x) * (k - a.index) / n));
                };
                rgb[k] = RGB(lerp(a.r, e.r), lerp(a.g, e.g), lerp(a.b, e.b));
            }
        }
    }
};

const Map& TheMap() {
    static const Map map;
    return map;
}

COLORREF SwapRedBlue(COLORREF c) {
    return RGB(GetBValue(c), GetGValue(c), GetRValue(c));
}

} // namespace

COLORREF ColorMapEntry(int k) {
    if (k < 0)
        k = 0;
    if (k > COLOR_MAP_SIZE - 1)
        k = COLOR_MAP_SIZE - 1;
    return TheMap().rgb[k];
}

int ColorMapIndex(double v, double top, double bottom) {
    if (top == bottom)
        return 0;
    const double k = -(v - top) / (top - bottom) * 255.0;
    if (!(k > 0.0)) // NaN too
        return 0;
    if (k >= 255.0)
        return 255;
    return static_cast<int>(k);
}

COLORREF ColorMapRGB(double v, double top, double bottom) {
    return TheMap().rgb[ColorMapIndex(v, top, bottom)];
}

COLORREF ColorMapBGR(double v, double top, double bottom) {
    return SwapRedBlue(ColorMapRGB(v, top, bottom));
}

COLORREF ColorMapLevel(int k, int colorFlag) {
    if (colorFlag >= 1)
        return ColorMapEntry(k);
    const int g = k < 0 ? 0 : k > 255 ? 255 : k;
    return RGB(g, g, g);
}
