// The edge a resize by the desktop dragged, from the window's rectangle before and after.
#include <gtest/gtest.h>

#include "platform/display/sizing_edge.h"
#include "platform/system/messages.h"

TEST(SizingEdgeTest, TheSideThatMovedWhileItsOppositeStayedIsTheEdge) {
    const RECT before{100, 100, 400, 300};
    const struct {
        RECT after;
        UINT edge;
    } cases[] = {
        {{100, 100, 350, 300}, WMSZ_RIGHT},
        {{150, 100, 400, 300}, WMSZ_LEFT},
        {{100, 100, 400, 260}, WMSZ_BOTTOM},
        {{100, 140, 400, 300}, WMSZ_TOP},
        {{120, 130, 400, 300}, WMSZ_TOPLEFT},
        {{100, 130, 450, 300}, WMSZ_TOPRIGHT},
        {{90, 100, 400, 320}, WMSZ_BOTTOMLEFT},
        {{100, 100, 380, 280}, WMSZ_BOTTOMRIGHT},
        {{80, 100, 420, 300}, WMSZ_RIGHT}, // both sides moved: as a window manager keeping the corner
        {{130, 110, 430, 310}, 0},         // moved, not sized
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(SizingEdge(before, c.after), c.edge);
    }
}
