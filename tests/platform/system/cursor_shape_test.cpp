#include "platform/system/cursor_shape.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/system/window_display.h"

namespace {

// A display that only notes the shapes it was asked to show.
class ShapeDisplay : public CWindowDisplay {
public:
    void WaitEvents(int) override {}
    void Wake() override {}
    void ShowCursorShape(int shapeId) override { shown.push_back(shapeId); }
    std::vector<int> shown;
};

TEST(CursorShape, StandardShapesLoadAndOthersDoNot) {
    EXPECT_EQ(CursorShapeId(LoadCursor(nullptr, IDC_ARROW)), 32512);
    EXPECT_EQ(CursorShapeId(LoadCursor(nullptr, IDC_WAIT)), 32514);
    EXPECT_EQ(CursorShapeId(LoadCursor(nullptr, IDC_HAND)), 32649);
    EXPECT_EQ(LoadCursor(nullptr, QVX_CURSOR_ID(32517)), nullptr);
    EXPECT_EQ(LoadCursor(nullptr, "MYCURSOR"), nullptr);
    int module = 0;
    EXPECT_EQ(LoadCursor(&module, IDC_ARROW), nullptr) << "the program has no cursors of its own";
    EXPECT_EQ(CursorShapeId(nullptr), 0);
}

TEST(CursorShape, TheThreadsDisplayShowsEachNewShapeAndTheWaitCursorRestoresTheOneBefore) {
    // On a thread of its own: the shape and the display are the thread's.
    std::thread([] {
        ShapeDisplay d;
        SetThreadWindowDisplay(&d);
        HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
        EXPECT_EQ(SetCursor(cross), nullptr);
        EXPECT_EQ(SetCursor(cross), cross);
        EXPECT_EQ(GetCursor(), cross);
        {
            CWaitCursor outer;
            EXPECT_EQ(CursorShapeId(GetCursor()), 32514);
            AfxDoWaitCursor(1); // nested
            AfxDoWaitCursor(-1);
            EXPECT_EQ(CursorShapeId(GetCursor()), 32514) << "the outer one still shows";
            SetCursor(LoadCursor(nullptr, IDC_IBEAM));
            outer.Restore();
            EXPECT_EQ(CursorShapeId(GetCursor()), 32514);
        }
        EXPECT_EQ(GetCursor(), cross);
        AfxDoWaitCursor(-1); // one end too many changes nothing
        EXPECT_EQ(GetCursor(), cross);
        SetThreadWindowDisplay(nullptr);
        EXPECT_EQ(d.shown, (std::vector<int>{32515, 32514, 32513, 32514, 32515}));
    }).join();
    EXPECT_EQ(GetCursor(), nullptr) << "another thread's shape is its own";
}

} // namespace
