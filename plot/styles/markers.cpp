#include "plot/styles/markers.h"

#include "platform/graphics/dc.h"
#include "texts/lang_string.h"

namespace {

// A stroke that ends on its last pixel: lines leave out their end point, so open strokes are taken
// one pixel further (all of them are axis-parallel or diagonal) to keep the shapes symmetric.
void Stroke(CDC* dc, int x0, int y0, int x1, int y1) {
    int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    int sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    dc->MoveTo(x0, y0);
    dc->LineTo(x1 + sx, y1 + sy);
}

const char* const kEnglish[MARKER_COUNT] = {"none",     "triang down", "triang up", "box",
                                            "x",        "diamond",     "circle",    "cross",
                                            "arrow up", "arrow down",  "box filled"};
const char* const kGerman[MARKER_COUNT] = {"keine",      "Dreieck runter", "Dreieck hoch",   "Quadrat",
                                           "x",          "Diamant",        "Kreis",          "Kreuz",
                                           "Pfeil hoch", "Pfeil runter",   "Quadrat gefüllt"};

} // namespace

void DrawMarker(CDC* dc, int x, int y, int s, int shape) {
    if (!dc)
        return;
    switch (shape) {
    case MARKER_TRIANGLE_DOWN:
        dc->MoveTo(x, y + s);
        dc->LineTo(x + s, y - s);
        dc->LineTo(x - s, y - s);
        dc->LineTo(x, y + s);
        break;
    case MARKER_TRIANGLE_UP:
        dc->MoveTo(x - s, y + s);
        dc->LineTo(x + s, y + s);
        dc->LineTo(x, y - s);
        dc->LineTo(x - s, y + s);
        break;
    case MARKER_BOX:
        dc->MoveTo(x - s, y - s);
        dc->LineTo(x + s, y - s);
        dc->LineTo(x + s, y + s);
        dc->LineTo(x - s, y + s);
        dc->LineTo(x - s, y - s);
        break;
    case MARKER_X:
        Stroke(dc, x - s, y - s, x + s, y + s);
        Stroke(dc, x + s, y - s, x - s, y + s);
        break;
    case MARKER_DIAMOND:
        dc->MoveTo(x, y - s);
        dc->LineTo(x + s, y);
        dc->LineTo(x, y + s);
        dc->LineTo(x - s, y);
        dc->LineTo(x, y - s);
        break;
    case MARKER_CIRCLE:
        // Outline only: the brush is for the filled box alone.
        dc->Arc(x - s, y - s, x + s + 1, y + s + 1, x + s, y, x + s, y);
        break;
    case MARKER_CROSS:
        Stroke(dc, x, y - s, x, y + s);
        Stroke(dc, x - s, y, x + s, y);
        break;
    case MARKER_ARROW_UP:
        Stroke(dc, x, y + s, x, y - s);
        Stroke(dc, x - s, y, x, y - s);
        Stroke(dc, x + s, y, x, y - s);
        break;
    case MARKER_ARROW_DOWN:
        Stroke(dc, x, y - s, x, y + s);
        Stroke(dc, x - s, y, x, y + s);
        Stroke(dc, x + s, y, x, y + s);
        break;
    case MARKER_BOX_FILLED:
        dc->Rectangle(x - s, y - s, x + s + 1, y + s + 1);
        break;
    default:
        break;
    }
}

CString GetMarkerName(int shape) {
    if (shape < 0 || shape >= MARKER_COUNT)
        return CString();
    return GetDefaultLanguageCode() == LANG_CODE_GERMAN ? kGerman[shape] : kEnglish[shape];
}
