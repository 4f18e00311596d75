#include "platform/display/sizing_edge.h"

#include "platform/system/messages.h"

UINT SizingEdge(const RECT& before, const RECT& after) {
    const bool wider = after.right - after.left != before.right - before.left;
    const bool higher = after.bottom - after.top != before.bottom - before.top;
    if (!wider && !higher)
        return 0;
    // -1: the left or top edge, 1: the right or bottom one, 0: that direction did not change.
    const int h = !wider ? 0 : after.left != before.left && after.right == before.right ? -1 : 1;
    const int v = !higher ? 0 : after.top != before.top && after.bottom == before.bottom ? -1 : 1;
    if (v == 0)
        return h < 0 ? WMSZ_LEFT : WMSZ_RIGHT;
    if (h == 0)
        return v < 0 ? WMSZ_TOP : WMSZ_BOTTOM;
    if (v < 0)
        return h < 0 ? WMSZ_TOPLEFT : WMSZ_TOPRIGHT;
    return h < 0 ? WMSZ_BOTTOMLEFT : WMSZ_BOTTOMRIGHT;
}
