/*
 * Drives the curve viewer through the headless UI: a script queued before DoModal runs while the
 * viewer is open, sends it commands, mouse, wheel and paint messages, and checks the curve set,
 * the plot engines, the table, the zoom sheet and the clipboard picture. The script queue and the
 * list of shown dialogs are shared between tests, so the fixture clears them. A dialog opened from
 * within a script needs a script of its own, queued before the click that opens it. Limits live
 * both in the set and in the engine of a curve, and several tests compare the two.
 */
#include "plot/windows/data_view_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/text_format.h"
#include "dialogs/entry/results_list_dlg.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/property_sheet.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard_bitmap.h"
#include "platform/graphics/gdi_api.h"
#include "platform/system/clipboard.h"
#include "platform/system/control_messages.h"
#include "platform/system/messages.h"
#include "plot/styles/named_colors.h"
#include "plot/styles/plot_colors.h"
#include "plot/windows/plot_window_templates.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "tests/support/dialog_picture.h"

namespace {

// Records the bitmap it hands to the clipboard.
class RecordingDataView : public CDataViewDlg {
public:
    // Keeps the handle after the base class has drawn the picture, so that a test can later ask
    // whether the bitmap still exists.
    HBITMAP RenderBitmap(int width, int height) override {
        rendered = CDataViewDlg::RenderBitmap(width, height);
        return rendered;
    }
    HBITMAP rendered = nullptr;
};

class DataViewDlgTest : public ConfigHomeTest {
protected:
    // Scripts or dialog records left by an earlier test would be taken for this one's, hence the
    // clearing before any viewer is opened.
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
        for (int i = 0; i < 100; ++i) {
            x[i] = static_cast<float>(i);
            // The values swing between -80 and -40, which keeps the line inside the limits -100 ..
            // 0 that most tests set.
            y[i] = static_cast<float>(-60.0 + 20.0 * std::sin(i / 10.0));
        }
    }
    // A script still waiting means that a dialog the test expected was never opened. The count is
    // checked before the queue is emptied, which would hide it.
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    // One curve over x 0 .. 99 with the given limits.
    void Fill(CDataViewDlg& d, double xMin, double xMax, double yMin, double yMax, int logX = 0) {
        d.AddCurve(100, x, y);
        d.SetXMin(xMin);
        d.SetXMax(xMax);
        d.SetYMin(yMin);
        d.SetYMax(yMax);
        // In the curve set, switching to log x looks at the x minimum already there, so the limits
        // are set first.
        d.SetLogX(logX);
        d.SetXLabel("time [s]");
        d.SetYLabel("level [dB]");
    }
    // Runs the viewer with the script, then closes it.
    static INT_PTR Run(CDataViewDlg& d, std::function<void(CDataViewDlg&)> script) {
        // The dialog is captured by reference and the script by value: the dialog outlives DoModal
        // below, while the queue keeps its own copy of the script.
        PushDialogScript([&d, script](CDialog&) {
            script(d);
            // A script may have closed the viewer itself; then there is no window left to end.
            if (d.GetSafeHwnd())
                d.EndDialog(IDOK);
        });
        return d.DoModal();
    }
    // The high word 0 marks the command as coming from a menu.
    static void Command(CDataViewDlg& d, UINT id) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    static void Paint(CDataViewDlg& d) { d.SendMessage(WM_PAINT, 0, 0); }
    // Gives a control's rectangle in the dialog's client coordinates, so that rectangles taken
    // before and after a resize can be compared wherever the window lies on the screen.
    static CRect ClientRectOf(CWnd& d, int id) {
        CRect r;
        d.GetDlgItem(id)->GetWindowRect(&r);
        d.ScreenToClient(&r);
        return r;
    }
    // The viewer keeps pointers to these arrays, not copies. As members of the fixture they
    // outlive the viewers, which are local to the tests.
    float x[100];
    float y[100];
};

} // namespace

TEST_F(DataViewDlgTest, ArrowsAndWheelShiftAndStretchTheAxes) {
    struct Case {
        const char* what;
        double xMin, xMax, yMin, yMax;
        int logX;
        std::function<void(CDataViewDlg&)> act;
        double eXMin, eXMax, eYMin, eYMax;
    };
    // The code is captured by value, since the returned function runs long after this call has
    // ended.
    auto h = [](UINT code) {
        return [code](CDataViewDlg& d) { EXPECT_TRUE(ScrollDlgWindow(d, SB_HORZ, code)); };
    };
    auto v = [](UINT code) {
        return [code](CDataViewDlg& d) { EXPECT_TRUE(ScrollDlgWindow(d, SB_VERT, code)); };
    };
    auto wheel = [](int delta) { return [delta](CDataViewDlg& d) { EXPECT_TRUE(TurnDlgWheel(d, delta)); }; };
    // On a linear axis a line step moves both limits by 10, a tenth of the span: 0 .. 100 becomes
    // -10 .. 90 to the right. On a log axis it doubles or halves them: 100 .. 1000 becomes 200 ..
    // 2000. The wheel stretches y by 1.1, so -100 becomes -110 or about -90.9, and the upper limit
    // 0 stays. Page and thumb codes leave the limits alone.
    const Case cases[] = {
        {"line right, linear", 0, 100, -100, 0, 0, h(SB_LINERIGHT), -10, 90, -100, 0},
        {"line left, linear", 0, 100, -100, 0, 0, h(SB_LINELEFT), 10, 110, -100, 0},
        {"line right, log", 100, 1000, -100, 0, 1, h(SB_LINERIGHT), 200, 2000, -100, 0},
        {"line left, log", 100, 1000, -100, 0, 1, h(SB_LINELEFT), 50, 500, -100, 0},
        {"line up", 0, 100, -100, 0, 0, v(SB_LINEUP), 0, 100, -90, 10},
        {"line down", 0, 100, -100, 0, 0, v(SB_LINEDOWN), 0, 100, -110, -10},
        {"wheel forward", 0, 100, -100, 0, 0, wheel(120), 0, 100, -110, 0},
        {"wheel backward", 0, 100, -100, 0, 0, wheel(-120), 0, 100, -100 / 1.1, 0},
        {"page right", 0, 100, -100, 0, 0, h(SB_PAGERIGHT), 0, 100, -100, 0},
        {"thumb, horizontal", 0, 100, -100, 0, 0, h(SB_THUMBPOSITION), 0, 100, -100, 0},
        {"page up", 0, 100, -100, 0, 0, v(SB_PAGEUP), 0, 100, -100, 0},
        {"thumb, vertical", 0, 100, -100, 0, 0, v(SB_THUMBPOSITION), 0, 100, -100, 0},
    };
    for (const Case& c : cases) {
        CDataViewDlg d;
        Fill(d, c.xMin, c.xMax, c.yMin, c.yMax, c.logX);
        double engineXMin = 0, engineYMax = 0;
        Run(d, [&](CDataViewDlg& dlg) {
            c.act(dlg);
            // The engine draws from its own copy of the limits. If a step changed the set alone,
            // the chart would stay where it was, so the engine's values are taken out for the
            // checks below.
            const CPlotEngine& p = dlg.m_set.GetCurve(0)->m_plot;
            engineXMin = p.m_view.m_xMin;
            engineYMax = p.m_view.m_yMax;
        });
        // The limits are compared with a tolerance because a value such as -100 / 1.1 has no exact
        // binary form.
        EXPECT_NEAR(d.m_set.m_xMin, c.eXMin, 1e-9) << c.what;
        EXPECT_NEAR(d.m_set.m_xMax, c.eXMax, 1e-9) << c.what;
        EXPECT_NEAR(d.m_set.m_yMin, c.eYMin, 1e-9) << c.what;
        EXPECT_NEAR(d.m_set.m_yMax, c.eYMax, 1e-9) << c.what;
        // The engines have the new limits.
        EXPECT_NEAR(engineXMin, c.eXMin, 1e-9) << c.what;
        EXPECT_NEAR(engineYMax, c.eYMax, 1e-9) << c.what;
    }
}

TEST_F(DataViewDlgTest, TheReadOutShowsTheValuesUnderTheMouseAndClockTimeWhenOn) {
    CDataViewDlg d;
    Fill(d, 0, 100, -100, 0);
    d.m_set.m_clockStart = CTime(2020, 10, 16, 6, 0, 0);
    d.m_set.m_clockOffset = 0.5;
    // Without this flag the clock command has no effect, as the next test shows.
    d.m_set.m_clockAvailable = 1;
    Run(d, [&](CDataViewDlg& dlg) {
        // Painting gives the engine its plot area, which the search for a pixel column below
        // depends on.
        Paint(dlg);
        CPlotEngine& p = dlg.m_set.GetCurve(0)->m_plot;
        CWnd* frame = dlg.GetDlgItem(IDC_DATA_VIEW_FRAME);
        // The first pixel column whose x lies in [10.5, 11.5) and a row in the plot's middle.
        CPoint inFrame(0, (p.m_plot.top + p.m_plot.bottom) / 2);
        float px = 0, py = 0;
        for (int col = p.m_plot.left; col < p.m_plot.right; ++col) {
            p.PixelToValue(CPoint(col, inFrame.y), &px, &py);
            // With the clock offset of 0.5 every x in this range falls into second 11: 10.5 + 0.5
            // = 11 and 11.4 + 0.5 = 11.9, both cut to 11.
            if (px >= 10.5f && px < 11.5f) {
                inFrame.x = col;
                break;
            }
        }
        // A column of 0 means the search found none, and the rest of the script would then test
        // the wrong point.
        ASSERT_GT(inFrame.x, 0);
        CPoint inDialog = inFrame;
        // Mouse messages carry coordinates of the dialog, while the engine counts from the corner
        // of the frame. The point goes through screen coordinates to get from one to the other.
        frame->ClientToScreen(&inDialog);
        dlg.ScreenToClient(&inDialog);
        const LPARAM at = MAKELPARAM(static_cast<WORD>(inDialog.x), static_cast<WORD>(inDialog.y));

        dlg.SendMessage(WM_MOUSEMOVE, 0, at);
        // The dialog has to undo that conversion, so the engine ends up with the frame point
        // again.
        EXPECT_EQ(p.m_mouse.x, inFrame.x);
        EXPECT_EQ(p.m_mouse.y, inFrame.y);
        CString expected, text;
        // Both numbers come from the pixel found above, so the text matches to six decimals when
        // the dialog looks up that same pixel.
        expected.Format("Cursor X: %f / Y: %f", px, py);
        dlg.GetDlgItemText(IDC_DATA_VIEW_CURSOR, text);
        EXPECT_STREQ(text, expected);

        // The command is a toggle: it changes the flag in the set, the tick in the menu and the x
        // axis of the engine together, and sending it again reverses all three.
        Command(dlg, ID_DATA_VIEW_CLOCK);
        EXPECT_EQ(dlg.m_set.m_clockOn, 1);
        EXPECT_TRUE(dlg.m_menu.GetMenuState(ID_DATA_VIEW_CLOCK, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_EQ(p.m_xAxis.m_clockTime, 1);
        // The mouse is moved to the same point again so that the read-out is written with the
        // clock time.
        dlg.SendMessage(WM_MOUSEMOVE, 0, at);
        dlg.GetDlgItemText(IDC_DATA_VIEW_CURSOR, text);
        // trunc(x + 0.5) is 11 seconds after the start.
        expected.Format("Cursor Friday, October 16, 2020 06:00:11 / Y: %f", py);
        EXPECT_STREQ(text, expected);

        Command(dlg, ID_DATA_VIEW_CLOCK);
        EXPECT_EQ(dlg.m_set.m_clockOn, 0);
        EXPECT_FALSE(dlg.m_menu.GetMenuState(ID_DATA_VIEW_CLOCK, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_EQ(p.m_xAxis.m_clockTime, 0);
        // The axis keeps the start time even while the clock display is off.
        EXPECT_EQ(p.m_xAxis.m_timeOrigin, CTime(2020, 10, 16, 6, 0, 0));
    });
}

TEST_F(DataViewDlgTest, ClockTimeNotMadeAvailableChangesNothing) {
    CDataViewDlg d;
    Fill(d, 0, 100, -100, 0);
    Run(d, [&](CDataViewDlg& dlg) {
        // The viewer was filled without setting m_clockAvailable, so the flag, the tick and the
        // axis must all stay off.
        Command(dlg, ID_DATA_VIEW_CLOCK);
        EXPECT_EQ(dlg.m_set.m_clockOn, 0);
        EXPECT_FALSE(dlg.m_menu.GetMenuState(ID_DATA_VIEW_CLOCK, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_EQ(dlg.m_set.GetCurve(0)->m_plot.m_xAxis.m_clockTime, 0);
    });
}

TEST_F(DataViewDlgTest, WithoutAnActiveCurveTheMouseAndPaintingTouchNoEngine) {
    // Here the set has no curve whatever, so there is no first engine to paint, to ask for a value
    // or to draw a bitmap with.
    CDataViewDlg empty;
    Run(empty, [&](CDataViewDlg& dlg) {
        Paint(dlg);
        dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
        Command(dlg, ID_DATA_VIEW_DELETE_OVERLAY);
        // With nothing to draw the result is null, which callers have to expect.
        EXPECT_EQ(dlg.RenderBitmap(64, 48), nullptr);
    });
    CDataViewDlg inactive;
    Fill(inactive, 0, 100, -100, 0);
    // Now a curve exists but is switched off. It must count as absent, and the read-out must keep
    // its text when the mouse moves.
    inactive.m_set.GetCurve(0)->m_active = 0;
    Run(inactive, [&](CDataViewDlg& dlg) {
        CString before;
        dlg.GetDlgItemText(IDC_DATA_VIEW_CURSOR, before);
        Paint(dlg);
        dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
        CString after;
        dlg.GetDlgItemText(IDC_DATA_VIEW_CURSOR, after);
        EXPECT_STREQ(after, before);
    });
}

TEST_F(DataViewDlgTest, HearingThresholdsAreLaidOverAndRemovedFromTheEnd) {
    CDataViewDlg d;
    Fill(d, 20, 20000, -10, 100, 1);
    Run(d, [&](CDataViewDlg& dlg) {
        // This menu id lays over the 50 percent threshold, which joins the set behind the caller's
        // curve.
        Command(dlg, 33347);
        ASSERT_EQ(dlg.m_set.GetCount(), 2);
        const CDataViewCurve* p50 = dlg.m_set.GetCurve(1);
        EXPECT_STREQ(p50->m_name, "ISO389-7 P50%");
        EXPECT_EQ(p50->m_data.m_count, 38);
        EXPECT_FLOAT_EQ(p50->m_data.m_x[0], 20.0f);
        EXPECT_GT(p50->m_data.m_capacity, 0);
        // The default colour of role 65 is red.
        EXPECT_EQ(CPlotColors().GetColor(PLOT_COLOR_CURVE + 1), RGB(255, 0, 0));
        // The colour follows the position in the set: the second curve takes the default of role
        // PLOT_COLOR_CURVE + 1. Its own engine holds that colour under PLOT_COLOR_CURVE, the role
        // it draws its curve with, while the style stores the nearest named colour.
        EXPECT_EQ(p50->m_style.m_colorIndex, FindNearestColorIndex(RGB(255, 0, 0)));
        EXPECT_EQ(p50->m_plot.m_colors.GetColor(PLOT_COLOR_CURVE), RGB(255, 0, 0));
        ASSERT_EQ(dlg.m_set.m_legend.m_count, 2);
        // The caller's curve was given no name and is listed as a dash.
        EXPECT_STREQ(dlg.m_set.m_legend.m_entries[0].m_label, "-");
        EXPECT_STREQ(dlg.m_set.m_legend.m_entries[1].m_label, "ISO389-7 P50%");

        // The first command removes the overlay and its legend entry. The second finds just the
        // caller's curve, which is no overlay, and leaves the count at 1.
        Command(dlg, ID_DATA_VIEW_DELETE_OVERLAY);
        EXPECT_EQ(dlg.m_set.GetCount(), 1);
        EXPECT_EQ(dlg.m_set.m_legend.m_count, 1);
        Command(dlg, ID_DATA_VIEW_DELETE_OVERLAY);
        ASSERT_EQ(dlg.m_set.GetCount(), 1);
        EXPECT_EQ(dlg.m_set.GetCurve(0)->m_data.m_y, y); // the caller's curve stays
    });
}

TEST_F(DataViewDlgTest, EveryThresholdOfTheMenuLaysOverTheCurveItNames) {
    CDataViewDlg d;
    Fill(d, 20, 20000, -10, 100, 1);
    // The menu can be read before the viewer is opened, as it exists once the dialog object is
    // built.
    CMenu* menu = &d.m_menu;
    ASSERT_EQ(menu->GetMenuItemCount(), 2);
    CString text;
    menu->GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Settings");
    menu->GetSubMenu(1)->GetMenuString(ID_DATA_VIEW_CLOCK, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Clock / Time display");
    CMenu* overlay = menu->GetSubMenu(0);
    ASSERT_NE(overlay, nullptr);
    overlay->GetMenuString(ID_DATA_VIEW_DELETE_OVERLAY, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Delete last Overlay");
    // The items of the threshold menu and its sub-menu, with the curve name each should give: the label
    // itself, or within a sub-menu its name and the item's percentile ("P50 50%" under "ISO389-7").
    struct Item {
        UINT id;
        std::string name;
    };
    std::vector<Item> items;
    // Walks the menu depth first and hands the label of a sub-menu down as the group. It is a
    // std::function because the lambda has to call itself by name.
    std::function<void(CMenu*, const std::string&)> walk = [&](CMenu* m, const std::string& group) {
        for (int i = 0; i < m->GetMenuItemCount(); ++i) {
            CString label;
            m->GetMenuString(static_cast<UINT>(i), label, MF_BYPOSITION);
            const std::string l = label.GetString();
            // A plain item has no sub-menu and is recorded as a leaf. For "P50 50%" the text up to
            // the blank is "P50", which gives "ISO389-7 P50%" with group and percent sign.
            if (CMenu* sub = m->GetSubMenu(i))
                walk(sub, l);
            else
                items.push_back(
                    {m->GetMenuItemID(i), group.empty() ? l : group + " " + l.substr(0, l.find(' ')) + "%"});
        }
    };
    // The walk uses the pointer without a check, so the test stops here if the sub-menu is absent.
    ASSERT_NE(overlay->GetSubMenu(0), nullptr);
    walk(overlay->GetSubMenu(0), "");
    ASSERT_EQ(items.size(), 17u);
    Run(d, [&](CDataViewDlg& dlg) {
        for (const Item& item : items) {
            Command(dlg, item.id);
            ASSERT_EQ(dlg.m_set.GetCount(), 2) << item.name;
            EXPECT_STREQ(dlg.m_set.GetCurve(1)->m_name, item.name.c_str());
            // Taking the overlay away again brings the set back to one curve, so the next item is
            // again found at index 1.
            Command(dlg, ID_DATA_VIEW_DELETE_OVERLAY);
        }
    });
    EXPECT_EQ(items.front().name, "ISO226:2003 0 Phon");
    EXPECT_EQ(items.back().name, "ISO389-7 P99%");
}

TEST_F(DataViewDlgTest, TheSetTakesNoCurveBeyondTheLegendsEntries) {
    CDataViewDlg d;
    Fill(d, 20, 20000, -10, 100, 1);
    Run(d, [&](CDataViewDlg& dlg) {
        // The caller's curve holds the first of the 256 places, so the loop starts at 1 and adds
        // 255 overlays. The remainder by 17 cycles through the 17 threshold ids.
        for (int i = 1; i < 256; ++i)
            Command(dlg, ID_DATA_VIEW_THRESHOLD_FIRST + static_cast<UINT>(i % 17));
        ASSERT_EQ(dlg.m_set.GetCount(), 256);
        // One more command meets a full set: it must be ignored, and the legend must not grow past
        // its entries.
        Command(dlg, ID_DATA_VIEW_THRESHOLD_FIRST);
        EXPECT_EQ(dlg.m_set.GetCount(), 256);
        EXPECT_EQ(dlg.m_set.m_legend.m_count, 256);
        Paint(dlg);
    });
}

TEST_F(DataViewDlgTest, TheTableListsTheActiveCurvesOverTheFirstCurvesRows) {
    CDataViewDlg d;
    // Three points without x values give the rows x = 0, 1 and 2.
    float few[] = {-3.0f, 7.0f, 1.0f};
    d.AddCurve(3, nullptr, few);
    d.m_set.GetCurve(0)->m_name = "level";
    d.AutoScaleX();
    d.AutoScaleY();
    Run(d, [&](CDataViewDlg& dlg) {
        Command(dlg, 33338);
        // The click below opens the table and returns after it has closed, so the script for it
        // must be waiting beforehand.
        PushDialogScript([&](CDialog& t) {
            // The cast is unchecked and relies on the table being the next dialog to open.
            auto& table = static_cast<CResultsListDlg&>(t);
            EXPECT_EQ(table.m_nColumnCount, 2);
            EXPECT_STREQ(table.m_strNames[0], "level");
            EXPECT_STREQ(table.m_strNames[1], "ISO226:2003 0 Phon");
            EXPECT_EQ(table.m_nRowCount, 3);
            // Column -1 stands for the x value of a row; the columns from 0 on are the active
            // curves.
            EXPECT_DOUBLE_EQ(table.m_pfnValue(table.m_pContext, -1, 2), 2.0);
            EXPECT_DOUBLE_EQ(table.m_pfnValue(table.m_pContext, 0, 1), 7.0);
            // The threshold at x = 2 Hz, below its first point: its first value.
            const CDataViewCurve* t0 = dlg.m_set.GetCurve(1);
            EXPECT_DOUBLE_EQ(table.m_pfnValue(table.m_pContext, 1, 2), t0->m_data.m_y[0]);
            // The script has to close the table itself, as Run ends just the viewer.
            t.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(ClickDlgButton(dlg, IDC_DATA_VIEW_TABLE));
        // An empty queue shows that the table really was opened and its checks ran.
        EXPECT_EQ(PendingDialogScripts(), 0u);

        // The list is emptied first, so that a table shown after this point would be noticed. With
        // every curve switched off the click must open none.
        ClearShownDialogs();
        for (auto& c : dlg.m_set.m_curves)
            c->m_active = 0;
        EXPECT_TRUE(ClickDlgButton(dlg, IDC_DATA_VIEW_TABLE));
        EXPECT_TRUE(ShownDialogs().empty());
    });
}

TEST_F(DataViewDlgTest, ResizingKeepsTheButtonsAtTheBottomEdgeAndGrowsTheFrame) {
    CDataViewDlg d;
    Fill(d, 0, 100, -100, 0);
    Run(d, [&](CDataViewDlg& dlg) {
        CRect client0, window;
        dlg.GetClientRect(&client0);
        dlg.GetWindowRect(&window);
        const CRect frame0 = ClientRectOf(dlg, IDC_DATA_VIEW_FRAME);
        const CRect zoom0 = ClientRectOf(dlg, IDC_DATA_VIEW_ZOOM);
        // The borders keep their width, so the client area grows by the same 200 and 120 as the
        // window.
        dlg.MoveWindow(window.left, window.top, window.Width() + 200, window.Height() + 120);
        CRect client;
        dlg.GetClientRect(&client);
        ASSERT_EQ(client.Width(), client0.Width() + 200);
        const CRect zoom = ClientRectOf(dlg, IDC_DATA_VIEW_ZOOM);
        const CRect copy = ClientRectOf(dlg, IDC_DATA_VIEW_COPY);
        const CRect table = ClientRectOf(dlg, IDC_DATA_VIEW_TABLE);
        EXPECT_EQ(zoom.Size(), zoom0.Size());
        EXPECT_EQ(zoom.right, client.right);
        EXPECT_EQ(zoom.bottom, client.bottom);
        // The gap of 5 lies between copy and zoom, while table and copy touch. With buttons 50
        // wide in a client area 500 wide, zoom starts at 450, copy covers 395 .. 445 and table 345
        // .. 395.
        EXPECT_EQ(copy.left, client.right - 2 * copy.Width() - 5);
        EXPECT_EQ(table.left, client.right - 3 * table.Width() - 5);
        EXPECT_EQ(copy.bottom, client.bottom);
        EXPECT_EQ(table.bottom, client.bottom);
        const CRect frame = ClientRectOf(dlg, IDC_DATA_VIEW_FRAME);
        // The frame's top left corner stays in place and its size takes up the whole growth.
        EXPECT_EQ(frame.TopLeft(), frame0.TopLeft());
        EXPECT_EQ(frame.Width(), frame0.Width() + 200);
        EXPECT_EQ(frame.Height(), frame0.Height() + 120);
    });
}

TEST_F(DataViewDlgTest, CopyPutsTheChartOnTheClipboardAndRestoresTheEngine) {
    RecordingDataView d;
    Fill(d, 0, 100, -100, 0);
    Run(d, [&](CDataViewDlg& dlg) {
        Paint(dlg);
        const CPlotEngine& p = dlg.m_set.GetCurve(0)->m_plot;
        // The same engine paints the window, so colours or a cursor setting changed for the
        // picture would show up there afterwards. They are noted here and compared after the copy.
        const COLORREF role0 = p.m_colors.GetColor(0), role1 = p.m_colors.GetColor(1);
        const int cursor = p.m_readout.m_cursorOn;
        EXPECT_TRUE(ClickDlgButton(dlg, IDC_DATA_VIEW_COPY));
        EXPECT_EQ(p.m_colors.GetColor(0), role0);
        EXPECT_EQ(p.m_colors.GetColor(1), role1);
        EXPECT_EQ(p.m_readout.m_cursorOn, cursor);
    });
    ASSERT_NE(d.rendered, nullptr);
    // GetObjectType gives 0 for a handle that is no longer a valid object.
    EXPECT_EQ(GetObjectType(d.rendered), 0u); // the clipboard took it
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    CBitmap picture;
    picture.Attach(GetClipboardBitmap());
    BITMAP bm{};
    picture.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 1024);
    EXPECT_EQ(bm.bmHeight, 768);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&picture);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(1023, 767), RGB(255, 255, 255));
    int curve = 0;
    // Looking at every second pixel in both directions is enough to find the line and reads a
    // quarter of the picture.
    for (int yy = 0; yy < 768; yy += 2)
        for (int xx = 0; xx < 1024; xx += 2)
            curve += dc.GetPixel(xx, yy) == d.m_set.GetCurve(0)->m_plot.m_colors.GetColor(PLOT_COLOR_CURVE);
    EXPECT_GT(curve, 50);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // before both objects are destroyed.
    dc.SelectObject(old);
}

TEST_F(DataViewDlgTest, ACurveWithoutPointsGivesZeroAndDrawsNoLine) {
    // The caller's curve pixels of the picture: with points the line, without them only the legend's
    // sample of it.
    const auto curvePixels = [](const CDataViewDlg& d) {
        CBitmap picture;
        picture.Attach(GetClipboardBitmap());
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&picture);
        const COLORREF color = d.m_set.GetCurve(0)->m_plot.m_colors.GetColor(PLOT_COLOR_CURVE);
        int n = 0;
        for (int yy = 0; yy < 768; ++yy)
            for (int xx = 0; xx < 1024; ++xx)
                n += dc.GetPixel(xx, yy) == color;
        dc.SelectObject(old);
        return n;
    };
    int withPoints = 0;
    // The count of 100 must come first: it sets withPoints, against which the two runs without
    // points are measured.
    for (int count : {100, 0, -3}) {
        SCOPED_TRACE(count);
        CDataViewDlg d;
        d.AddCurve(count, x, y);
        d.SetXMin(0);
        d.SetXMax(100);
        d.SetYMin(-100);
        d.SetYMax(0);
        Run(d, [&](CDataViewDlg& dlg) {
            Paint(dlg);
            dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 100));
            // Position 50 falls exactly on a point, so the stored value comes back without
            // interpolation.
            EXPECT_DOUBLE_EQ(dlg.GetValueAt(0, 50.0), count > 0 ? y[50] : 0.0);
            PushDialogScript([&](CDialog& t) {
                // A negative count must give an empty table, not a negative number of rows.
                EXPECT_EQ(static_cast<CResultsListDlg&>(t).m_nRowCount, std::max(count, 0));
                t.EndDialog(IDCANCEL);
            });
            EXPECT_TRUE(ClickDlgButton(dlg, IDC_DATA_VIEW_TABLE));
            EXPECT_TRUE(ClickDlgButton(dlg, IDC_DATA_VIEW_COPY));
        });
        const int pixels = curvePixels(d);
        // The legend's sample alone must stay below a quarter of the pixels found with the line
        // drawn.
        if (count > 0)
            withPoints = pixels;
        else
            EXPECT_LT(pixels * 4, withPoints);
    }
}

TEST_F(DataViewDlgTest, TheCaptionIsDrawnAboveTheClipboardPictureOnlyWhenSet) {
    const auto pixels = [](HBITMAP bitmap) {
        CBitmap picture;
        // Attaching hands the bitmap to the local object, which deletes it on return, so the
        // pictures rendered below do not pile up.
        picture.Attach(bitmap);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&picture);
        std::vector<COLORREF> all;
        for (int yy = 0; yy < 768; ++yy)
            for (int xx = 0; xx < 1024; ++xx)
                all.push_back(dc.GetPixel(xx, yy));
        dc.SelectObject(old);
        return all;
    };
    CDataViewDlg d;
    Fill(d, 0, 100, -100, 0);
    Run(d, [&](CDataViewDlg& dlg) {
        EXPECT_TRUE(dlg.m_strCaption.IsEmpty());
        const std::vector<COLORREF> without = pixels(dlg.RenderBitmap(1024, 768));
        // Two pictures without a caption must be equal. Otherwise the differences counted below
        // could not be put down to the caption.
        EXPECT_EQ(pixels(dlg.RenderBitmap(1024, 768)), without);
        dlg.m_strCaption = "Level over time, measurement 12";
        const std::vector<COLORREF> with = pixels(dlg.RenderBitmap(1024, 768));
        // The caption changes the band of the top 15 rows, dark text on white in its middle, and nothing
        // below it.
        int inkInBand = 0, changedBelow = 0, whiteBesideText = 0;
        for (int yy = 0; yy < 768; ++yy)
            for (int xx = 0; xx < 1024; ++xx) {
                // The pixels are stored row by row, so row 2, column 5 is found at 2 x 1024 + 5 =
                // 2053.
                const size_t i = static_cast<size_t>(yy) * 1024 + static_cast<size_t>(xx);
                if (yy >= 15) {
                    changedBelow += with[i] != without[i];
                } else if (xx >= 312 && xx < 712) {
                    // Columns 312 .. 711 are the middle 400 of the picture. A pixel counts as ink
                    // when its three parts add up to less than 384, about half of white's 765.
                    const COLORREF c = with[i];
                    inkInBand += GetRValue(c) + GetGValue(c) + GetBValue(c) < 384;
                } else if (xx >= 100 && xx < 200) {
                    // Columns 100 .. 199 lie left of the text, so all 100 x 15 pixels must be
                    // white there, with nothing of the chart left showing.
                    whiteBesideText += with[i] == RGB(255, 255, 255);
                }
            }
        // Without a caption the chart's top reaches into the band undisturbed.
        int changedInBand = 0;
        for (size_t i = 0; i < 1024u * 15u; ++i)
            changedInBand += with[i] != without[i];
        EXPECT_GT(changedInBand, 0);
        // Some of the band must be non-white without a caption, or the white found beside the text
        // would prove nothing.
        EXPECT_NE(std::count(without.begin(), without.begin() + 1024 * 15, RGB(255, 255, 255)), 1024 * 15);
        EXPECT_EQ(changedBelow, 0);
        EXPECT_GT(inkInBand, 40);
        EXPECT_EQ(whiteBesideText, 100 * 15);
    });
}

TEST_F(DataViewDlgTest, AClipboardHeldByAnotherThreadIsReportedAndTheBitmapDeleted) {
    // The state runs from 0 to 1 when the other thread holds the clipboard, and to 2 when it may
    // let go.
    std::atomic<int> state{0};
    std::thread holder([&] {
        OpenClipboard(nullptr);
        state = 1;
        while (state != 2)
            std::this_thread::yield();
        CloseClipboard();
    });
    // Without this wait the viewer could reach the clipboard first and the copy would succeed.
    while (state != 1)
        std::this_thread::yield();
    RecordingDataView d;
    Fill(d, 0, 100, -100, 0);
    CapturedMessageBoxes boxes;
    Run(d, [&](CDataViewDlg& dlg) { dlg.CopyToClipboard(); });
    // The thread is released and joined before the assertion below, because leaving the test with
    // a thread still joinable would end the program.
    state = 2;
    holder.join();
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot empty the Clipboard"});
    ASSERT_NE(d.rendered, nullptr);
    // The clipboard never took the bitmap, so the handle is invalid here because the viewer
    // deleted it.
    EXPECT_EQ(GetObjectType(d.rendered), 0u);
}

TEST_F(DataViewDlgTest, ZoomHandsTheLimitsToTheSheetAndTakesThemBackOnOk) {
    CDataViewDlg d;
    Fill(d, 0, 100, -100, 0);
    Run(d, [&](CDataViewDlg& dlg) {
        // Scripts are used up in the order they were queued: this one fills in the sheet the first
        // time, the next one serves it after the refusal.
        PushDialogScript([](CDialog& sheet) {
            CPropertyPage& page = *ActiveSheetPage(sheet);
            CString s;
            page.GetDlgItemText(IDC_ZOOM_X_MAX, s);
            EXPECT_DOUBLE_EQ(atof(s), 100);
            TypeDlgItemText(page, IDC_ZOOM_X_MIN, "-5");
            TypeDlgItemText(page, IDC_ZOOM_X_MAX, "2000");
            TypeDlgItemText(page, IDC_ZOOM_Y_MIN, "-40");
            TypeDlgItemText(page, IDC_ZOOM_Y_MAX, "10");
            // Fill left log x off, so one click switches it on.
            ClickDlgButton(page, IDC_ZOOM_X_LOG);
            ClickDlgButton(sheet, IDOK);
        });
        // x min -5 with log x is refused; then 20.
        PushDialogScript([](CDialog& sheet) {
            // Just the x minimum is typed again. The final limits 2000, -40 and 10 show that the
            // other entries survive the refusal.
            TypeDlgItemText(*ActiveSheetPage(sheet), IDC_ZOOM_X_MIN, "20");
            ClickDlgButton(sheet, IDOK);
        });
        CapturedMessageBoxes boxes;
        EXPECT_TRUE(ClickDlgButton(dlg, IDC_DATA_VIEW_ZOOM));
        EXPECT_EQ(boxes.texts.size(), 2u);
        // Read while the viewer is still open: the new limits have to reach the engine as well as
        // the set.
        EXPECT_EQ(dlg.m_set.GetCurve(0)->m_plot.m_view.m_xLog, 1);
        EXPECT_DOUBLE_EQ(dlg.m_set.GetCurve(0)->m_plot.m_view.m_xMin, 20);
    });
    EXPECT_EQ(d.m_set.m_logX, 1);
    EXPECT_DOUBLE_EQ(d.m_set.m_xMin, 20);
    EXPECT_DOUBLE_EQ(d.m_set.m_xMax, 2000);
    EXPECT_DOUBLE_EQ(d.m_set.m_yMin, -40);
    EXPECT_DOUBLE_EQ(d.m_set.m_yMax, 10);
}

TEST_F(DataViewDlgTest, EnterClosesTheViewerWithOkAlthoughOkIsHidden) {
    CDataViewDlg d;
    Fill(d, 0, 100, -100, 0);
    // The script is queued directly and not through Run, which would end the viewer with IDOK
    // itself and hide whether Enter did.
    PushDialogScript([](CDialog& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->GetStyle() & WS_VISIBLE);
        MSG m{};
        m.hwnd = dlg.GetSafeHwnd();
        m.message = WM_KEYDOWN;
        m.wParam = VK_RETURN;
        // IsDialogMessage turns the Enter key into the command of the default button, which has to
        // work although the button is not visible.
        EXPECT_TRUE(IsDialogMessage(dlg.GetSafeHwnd(), &m));
    });
    EXPECT_EQ(d.DoModal(), IDOK);
}

TEST_F(DataViewDlgTest, ALevelOverTimeWithAHearingThresholdAsAPicture) {
    CDataViewDlg d;
    static float t[600], level[600];
    for (int i = 0; i < 600; ++i) {
        // The x values run from 20 to 20 + 599 x 3 = 1817, above zero as a log axis needs and
        // inside the limits 20 .. 2000.
        t[i] = 20.0f + i * 3.0f;
        level[i] = static_cast<float>(45.0 + 15.0 * std::sin(i / 40.0) + 5.0 * std::cos(i / 7.0));
    }
    d.AddCurve(600, t, level);
    d.m_set.GetCurve(0)->m_name = "LAF";
    d.SetXMin(20);
    d.SetXMax(2000);
    d.SetYMin(-10);
    d.SetYMax(100);
    d.SetLogX(1);
    d.SetXLabel("frequency [Hz]");
    d.SetYLabel("level [dB]");
    const std::string png = m_dir + "/data_view.png";
    Run(d, [&](CDataViewDlg& dlg) {
        Command(dlg, 33347);
        // The picture has to be taken inside the script, while the window still exists.
        EXPECT_TRUE(SaveDialogPicture(dlg, png));
    });
    std::ifstream in(png, std::ios::binary);
    char sig[8] = {};
    // If the file is missing or too short, the buffer keeps zeros and the comparison with the
    // eight bytes that open a PNG file fails.
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // If the variable is set it must name an existing directory, since copy_file throws when it
    // cannot write there.
    if (const char* keep = std::getenv("QVX_KEEP_PICTURES"))
        std::filesystem::copy_file(png, std::string(keep) + "/data_view.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST_F(DataViewDlgTest, AMouseMoveBeforeTheFirstPaintingShowsAClockTimeAllTheSame) {
    CDataViewDlg d;
    Fill(d, 0, 100, -100, 0);
    d.m_set.m_clockAvailable = 1;
    Run(d, [&](CDataViewDlg& dlg) {
        // The clock is switched on without a Paint before it, so the mouse move below has to turn
        // a value that is not finite into a time.
        Command(dlg, ID_DATA_VIEW_CLOCK);
        // The engine has no plot area yet: its values are not finite.
        dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
        CString text;
        dlg.GetDlgItemText(IDC_DATA_VIEW_CURSOR, text);
        // Searching backwards from position 0 can match just the start of the text. The time after
        // the prefix is left open, as no finite value stands behind it.
        EXPECT_EQ(std::string(text.GetString()).rfind("Cursor ", 0), 0u) << text.GetString();
    });
}
