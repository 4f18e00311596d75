/*
 * Describes the production test's dialogs in code, draws the front screen's picture and registers
 * both under the IDs by which they are loaded later. A once flag lets each dialog's constructor
 * call the registration without caring which comes first. One template object is filled again for
 * each dialog, so a field that is not set anew carries over from the dialog before, and the order
 * of the blocks matters.
 */
#include "production/windows/production_test_templates.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/framework/dialog_template.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/system/message_box.h"

using namespace dlg;

namespace {

// The front screen's picture: a measured response between its two limit curves on a light grid.
void RegisterFrontPicture() {
    constexpr int w = 240, h = 56;
    const uint32_t back = 0xF4F6FA, grid = 0xC8D2E6, limit = 0xD23C3C, curve = 0x1E5AB4;
    std::vector<uint32_t> px(static_cast<size_t>(w * h), back);
    // Pixels lie row after row: x 5, y 2 is index 2 * 240 + 5 = 485.
    auto at = [&](int x, int y) -> uint32_t& { return px[static_cast<size_t>(y * w + x)]; };
    for (int x = 0; x < w; x += 24)
        for (int y = 0; y < h; ++y)
            at(x, y) = grid;
    for (int y = 0; y < h; y += 14)
        for (int x = 0; x < w; ++x)
            at(x, y) = grid;
    for (int x = 0; x < w; ++x) {
        const double t = x / static_cast<double>(w - 1);
        // Two bell curves shift the middle line near the left and right ends. At t = 0.08 the
        // first reaches its full 10, so mid is 28 + 10 - 8 = 30.
        const double shape = 10.0 * std::exp(-std::pow((t - 0.08) / 0.08, 2)) + 6.0 * std::exp(-std::pow((t - 0.95) / 0.06, 2));
        const int mid = h / 2 + static_cast<int>(std::lround(shape)) - 8;
        // The limits lie 9 rows from the middle; the curve swings by 2 and is 2 rows thick, so it
        // stays between them.
        for (int d : {-9, 9})
            if (mid + d >= 0 && mid + d < h)
                at(x, mid + d) = limit;
        const int y = mid + static_cast<int>(std::lround(2.0 * std::sin(t * 19.0)));
        // Rows outside the picture are skipped, since their index would lie outside the pixel
        // array.
        for (int k = 0; k < 2; ++k)
            if (y + k >= 0 && y + k < h)
                at(x, y + k) = curve;
    }
    RegisterBitmapResource(IDB_PRODUCTION_TEST_PICTURE, w, h, px.data());
}

} // namespace

void RegisterProductionTestTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = IDD_BIG_MESSAGE;
        t.cx = 225;
        t.cy = 90;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
        t.caption = "Pass/Fail";
        t.fontFace = "MS Sans Serif";
        t.fontSize = 8;
        t.items = {DefPushButton("OK", IDOK, 168, 69, 50, 14)};
        RegisterDialogTemplate(t);

        // Size, style, caption and font stay as set for the message dialog above; only the ID and
        // the buttons change.
        t.id = IDD_PASS_FAIL;
        t.items = {DefPushButton("OK", IDOK, 168, 69, 50, 14), PushButton("Details", IDCANCEL, 7, 69, 50, 14)};
        RegisterDialogTemplate(t);

        t.id = IDD_PRODUCTION_TEST_FRONT;
        t.cx = 216;
        t.cy = 70;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        t.caption = "Production Test";
        t.items = {DefPushButton("Analyzer", IDOK, 169, 49, 36, 14),
                   PushButton("Run tests", IDC_PTF_RUN_TESTS, 78, 36, 61, 27)};
        RegisterDialogTemplate(t);

        // Style and font are those of the front screen.
        t.id = IDD_PRODUCTION_TEST_SETTINGS;
        t.cx = 349;
        t.cy = 260;
        t.caption = "Production test";
        // Holds only the fixed controls and the column headings. The rows depend on the settings,
        // so the dialog creates them when it opens.
        t.items = {DefPushButton("OK", IDOK, 292, 7, 50, 14),
                   PushButton("Cancel", IDCANCEL, 292, 24, 50, 14),
                   LText("Path", -1, 7, 9, 20, 8),
                   LText("", IDC_PTS_PATH, 30, 9, 250, 8),
                   PushButton("Browse", IDC_PTS_BROWSE, 7, 22, 50, 14),
                   PushButton("Reset", IDC_PTS_RESET, 61, 22, 50, 14),
                   PushButton("All Off", IDC_PTS_ALL_OFF, 115, 22, 50, 14),
                   PushButton("Setup", IDC_PTS_SETUP, 169, 22, 50, 14),
                   LText("active", 696, 7, 46, 26, 8),
                   LText("type", 700, 34, 46, 60, 8),
                   LText("Edit", 698, 147, 46, 20, 8),
                   LText("Plot", 758, 178, 46, 20, 8)};
        RegisterDialogTemplate(t);
        RegisterFrontPicture();
    });
}
