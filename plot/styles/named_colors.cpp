#include "plot/styles/named_colors.h"

#include "texts/lang_string.h"

namespace {

constexpr COLORREF kNamedColors[NAMED_COLOR_COUNT] = {
    RGB(0, 0, 0),       // black
    RGB(0, 0, 255),     // blue
    RGB(0, 255, 0),     // green
    RGB(255, 0, 0),     // red
    RGB(255, 255, 0),   // yellow
    RGB(255, 255, 255), // white
    RGB(170, 170, 170), // grey
    RGB(200, 200, 200), // light grey
    RGB(50, 50, 50),    // dark grey
    RGB(150, 150, 255), // light blue
    RGB(0, 255, 255),   // cyan
    RGB(255, 0, 255),   // magenta
    RGB(116, 75, 0),    // brown
    RGB(255, 107, 0),   // orange
    RGB(128, 0, 128),   // purple
    RGB(128, 128, 0),   // olive
    RGB(255, 215, 0),   // gold
    RGB(245, 245, 220), // beige
    RGB(75, 0, 130),    // indigo
    RGB(64, 224, 208),  // turquoise
};

constexpr int kFirstColorNameId = 1000086;

} // namespace

COLORREF GetNamedColor(int index) {
    if (index < 0 || index >= NAMED_COLOR_COUNT)
        return RGB(0, 0, 0);
    return kNamedColors[index];
}

CString GetNamedColorName(int index) {
    if (index < 0 || index >= NAMED_COLOR_COUNT)
        return CString();
    return GetLangString(kFirstColorNameId + index);
}

double ColorDistance(COLORREF a, COLORREF b) {
    const long dr = static_cast<long>(GetRValue(a)) - GetRValue(b);
    const long dg = static_cast<long>(GetGValue(a)) - GetGValue(b);
    const long db = static_cast<long>(GetBValue(a)) - GetBValue(b);
    return static_cast<double>(dr * dr + dg * dg + db * db);
}

int FindNearestColorIndex(COLORREF color) {
    int best = 0;
    double bestDistance = 1e99;
    for (int i = 0; i < NAMED_COLOR_COUNT; ++i) {
        const double d = ColorDistance(color, kNamedColors[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}
