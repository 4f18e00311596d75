// Working on the plot: rubber-band zoom with undo and redo, zoom and scroll keys, markers, the 0 dB
// reference and the choice of context menu.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "live_view_fixture.h"
#include "dialogs/display_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/menu.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/key_state.h"
#include "plot/measure_rect.h"
#include "plot/styles/plot_line_element.h"
#include "plot/styles/plot_text_element.h"

namespace {

using Mouse = live_view::Fixture;

// A linear plot of x 0..1000 and y -100..0 over the pixels 90..1090 and 10..510.
void SetUpLinearPlot(CSndView* v) {
    // The limits go into the plot and also into the view's axis record, because the plot converts
    // pixels to values while zooming and scrolling change the record. If the two differed, the
    // expected numbers below would not hold.
    CPlotEngine& p = *v->m_pPlot;
    p.m_data.m_xLog = p.m_data.m_yLog = 0;
    p.m_view.m_xMin = 0.0;
    p.m_view.m_xMax = 1000.0;
    p.m_view.m_yMin = -100.0;
    p.m_view.m_yMax = 0.0;
    // With this size one pixel is one unit in x and five pixels are one unit in y. A pixel x
    // stands for x - 90 and a pixel y for (10 - y) / 5, so the point 190, 60 is 100, -10.
    p.SetPlotRect(0, 0, 1090, 570);
    ASSERT_EQ(p.m_plot.left, 90);
    ASSERT_EQ(p.m_plot.bottom, 510);
    CAxisProp& a = v->CurrentAxis();
    a.xMin = 0.0;
    a.xMax = 1000.0;
    a.yMin = -100.0;
    a.yMax = 0.0;
}

LPARAM At(int x, int y) {
    // The position is packed as mouse messages carry it, with y in the high word and x in the low
    // one. The mask keeps the upper bits of a negative x out of y.
    return static_cast<LPARAM>((y << 16) | (x & 0xFFFF));
}

void Key(CSndView* v, UINT message, UINT key) {
    MSG m{};
    m.hwnd = v->GetSafeHwnd();
    m.message = message;
    m.wParam = key;
    // The message goes straight to the view's filter and not through the queue. Shift therefore
    // counts as held only after its own key-down has been passed in this way.
    v->PreTranslateMessage(&m);
}

} // namespace

TEST_F(Mouse, BandZoomStaysInsideTheLimitsAndUndoToggles) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetUpLinearPlot(v);
    const struct {
        RECT band; // client pixels
        // The edges do not all behave alike. A right edge at pixel 1200, or 1110 in x, is cut back
        // to 1000. A left edge outside the plot shows the whole x range again, though the right
        // edge was at 200, and a top edge outside does the same for y.
        double xMin, xMax, yMin, yMax;
    } cases[] = {
        {{190, 60, 290, 110}, 100.0, 200.0, -20.0, -10.0},
        {{290, 110, 190, 60}, 100.0, 200.0, -20.0, -10.0},  // drawn the other way round
        {{190, 60, 1200, 110}, 100.0, 1000.0, -20.0, -10.0}, // right edge beyond the x maximum
        {{20, 60, 290, 110}, 0.0, 1000.0, -20.0, -10.0},     // left edge left of the x minimum
        {{190, 0, 290, 110}, 100.0, 200.0, -100.0, 0.0},     // top above the y maximum
    };
    for (const auto& c : cases) {
        // A successful zoom changes the axis record, so each row starts again from the full range.
        // Otherwise a band would be measured against the result of the row before.
        SetUpLinearPlot(v);
        ASSERT_TRUE(v->ZoomToBand(c.band));
        const CAxisProp& a = v->CurrentAxis();
        EXPECT_NEAR(a.xMin, c.xMin, 1e-3);
        EXPECT_NEAR(a.xMax, c.xMax, 1e-3);
        EXPECT_NEAR(a.yMin, c.yMin, 1e-3);
        EXPECT_NEAR(a.yMax, c.yMax, 1e-3);
        // The record from before the zoom moves into the next slot of the work axes, which is
        // where undo finds it.
        EXPECT_EQ(v->m_pSettings->workAxes[1].xMax, 1000.0);
    }
    // A band without width would give an axis whose ends are equal, so it is refused and the view
    // reports false.
    EXPECT_FALSE(v->ZoomToBand(RECT{200, 60, 200, 110})); // zero width

    SetUpLinearPlot(v);
    const CAxisProp before(v->CurrentAxis());
    ASSERT_TRUE(v->ZoomToBand(RECT{190, 60, 290, 110}));
    const CAxisProp zoomed(v->CurrentAxis());
    // Undo exchanges the current record and the saved one. That is why a second undo brings the
    // zoom back and a third removes it, and why redo finds the zoomed record afterwards.
    v->SendMessage(WM_COMMAND, 32901);
    EXPECT_TRUE(v->CurrentAxis().equals(before));
    v->SendMessage(WM_COMMAND, 32901); // undo again: back to the zoomed record
    EXPECT_TRUE(v->CurrentAxis().equals(zoomed));
    v->SendMessage(WM_COMMAND, 32901);
    EXPECT_TRUE(v->CurrentAxis().equals(before));
    v->SendMessage(WM_COMMAND, 32902);
    EXPECT_TRUE(v->CurrentAxis().equals(zoomed));
}

TEST_F(Mouse, DraggedBandZoomsUnlessTheDisplayIsLocked) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    for (int locked : {1, 0}) {
        SetUpLinearPlot(v);
        engine.m_bDisplayLock = locked;
        v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(190, 60));
        // The band starts even while the display is locked. The lock takes effect on release, when
        // the limits have to stay as they were.
        EXPECT_EQ(v->m_bRubberBand, 1);
        v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(250, 90));
        v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(290, 110));
        SetUpLinearPlot(v); // the plot as the update left it
        v->SendMessage(WM_LBUTTONUP, 0, At(290, 110));
        EXPECT_EQ(v->m_bRubberBand, 0);
        if (locked) {
            EXPECT_EQ(v->CurrentAxis().xMin, 0.0);
            EXPECT_EQ(v->CurrentAxis().xMax, 1000.0);
        } else {
            EXPECT_NEAR(v->CurrentAxis().xMin, 100.0, 1e-3);
            EXPECT_NEAR(v->CurrentAxis().xMax, 200.0, 1e-3);
        }
    }
    engine.m_bDisplayLock = 1;
    SetUpLinearPlot(v);
    // The lock also covers zooming by call and by command, not just the mouse, so neither of these
    // two may move the limits.
    v->ZoomX(1);
    v->SendMessage(WM_COMMAND, 33032);
    EXPECT_EQ(v->CurrentAxis().xMax, 1000.0);
    engine.m_bDisplayLock = 0;
}

TEST_F(Mouse, ArrowKeysScrollAndWithShiftZoom) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetUpLinearPlot(v);
    // Scrolling acts when the key is released and moves both ends by 30 % of the width: 0 to 1000
    // becomes -300 to 700.
    Key(v, WM_KEYUP, VK_LEFT);
    EXPECT_NEAR(v->CurrentAxis().xMin, -300.0, 1e-9);
    EXPECT_NEAR(v->CurrentAxis().xMax, 700.0, 1e-9);
    SetUpLinearPlot(v);
    Key(v, WM_KEYDOWN, VK_SHIFT);
    // With Shift held the same key moves the ends towards each other, 30 % from each side, which
    // leaves 300 to 700.
    Key(v, WM_KEYUP, VK_LEFT);
    EXPECT_NEAR(v->CurrentAxis().xMin, 300.0, 1e-9);
    EXPECT_NEAR(v->CurrentAxis().xMax, 700.0, 1e-9);
    SetUpLinearPlot(v);
    Key(v, WM_KEYUP, VK_DOWN); // shift still held: y zoom out by 20 %
    EXPECT_NEAR(v->CurrentAxis().yMin, -120.0, 1e-9);
    EXPECT_NEAR(v->CurrentAxis().yMax, 20.0, 1e-9);
    Key(v, WM_KEYUP, VK_SHIFT);
    // The counter has to return to 0 when Shift is released, otherwise the page key below would be
    // taken as pressed with Shift.
    EXPECT_EQ(v->m_nShiftCounter, 0);
    SetUpLinearPlot(v);
    // The height is 100, so a step of 20 % moves both limits up by 20, from -100 and 0 to -80 and
    // 20.
    Key(v, WM_KEYUP, VK_PRIOR); // up by 20 %
    EXPECT_NEAR(v->CurrentAxis().yMin, -80.0, 1e-9);
    EXPECT_NEAR(v->CurrentAxis().yMax, 20.0, 1e-9);

    // "A" switches the band value texts.
    const int texts = v->m_pPlot->m_bandValueTextsOn;
    Key(v, WM_CHAR, 'A');
    EXPECT_EQ(v->m_pPlot->m_bandValueTextsOn, texts ? 0 : 1);
    // The lower-case letter has no effect, so the state stays as the capital letter left it.
    Key(v, WM_CHAR, 'a');
    EXPECT_EQ(v->m_pPlot->m_bandValueTextsOn, texts ? 0 : 1);
    Key(v, WM_CHAR, 'A');
    EXPECT_EQ(v->m_pPlot->m_bandValueTextsOn, texts);

    // A logarithmic axis zooms by the factor 1.3.
    CPlotEngine& p = *v->m_pPlot;
    p.m_data.m_xLog = 1;
    p.m_view.m_xMin = 20.0;
    p.m_view.m_xMax = 20000.0;
    // On a logarithmic axis the lower end is multiplied and the upper end divided by the factor:
    // 20 becomes 26 and 20000 becomes 15384.6. Taking a share of the width, as on a linear axis,
    // would move the lower end far too much.
    v->ZoomX(1);
    EXPECT_NEAR(v->CurrentAxis().xMin, 26.0, 1e-9);
    EXPECT_NEAR(v->CurrentAxis().xMax, 15384.6, 0.05);
}

TEST_F(Mouse, MarkersFillTheListAndAFullListOverwritesItsLast) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetUpLinearPlot(v);
    for (int i = 0; i < 256; ++i) {
        v->m_ptContext = CPoint(90 + i % 1000, 100);
        // The plot is set up again before each command, because handling one may update the plot,
        // and the pixel 90 + i must keep standing for the value i.
        SetUpLinearPlot(v);
        v->SendMessage(WM_COMMAND, 32897);
    }
    EXPECT_EQ(engine.m_bMarkers, 1);
    EXPECT_EQ(engine.m_nMarkerCount, 255);
    EXPECT_NEAR(engine.m_dMarker[253], 253.0, 1e-3);
    EXPECT_NEAR(engine.m_dMarker[254], 255.0, 1e-3); // the 256th replaced the 255th
    // Clearing takes the nearest one and closes the gap.
    v->m_ptContext = CPoint(90 + 101, 100);
    SetUpLinearPlot(v);
    // The context point is at x = 101, so the entry with that value goes. The later ones move down
    // by one: index 100 still holds 100 and index 101 now holds 102.
    v->SendMessage(WM_COMMAND, 32898);
    EXPECT_EQ(engine.m_nMarkerCount, 254);
    EXPECT_NEAR(engine.m_dMarker[100], 100.0, 1e-3);
    EXPECT_NEAR(engine.m_dMarker[101], 102.0, 1e-3);
}

TEST_F(Mouse, ZeroDbReferenceFromTheShownLevel) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_bLevelOffset = 0;
    engine.m_fLevelOffset_dB = 12.0f; // ignored while calibration is off
    // With calibration off the offset starts from 0 and not from the stored 12, so a shown level
    // of 94 gives -94. The factor is the same offset as an amplitude ratio, 10 to the power of -94
    // / 20.
    v->ApplyZeroDbLevel(94.0);
    EXPECT_FLOAT_EQ(engine.m_fLevelOffset_dB, -94.0f);
    EXPECT_FLOAT_EQ(engine.m_fCalibrationFactor, static_cast<float>(std::pow(10.0, -94.0 / 20.0)));
    EXPECT_EQ(engine.m_bLevelOffset, 1);
    // Calibration is on by now, so the new level is taken off the current offset: -94 - (-6) =
    // -88.
    v->ApplyZeroDbLevel(-6.0); // calibration on: the offset goes on from the current one
    EXPECT_FLOAT_EQ(engine.m_fLevelOffset_dB, -88.0f);
    // A plot without dB values leaves the calibration alone.
    v->m_pPlot->m_data.m_valueLogMode = 0;
    v->SendMessage(WM_COMMAND, 32896);
    EXPECT_FLOAT_EQ(engine.m_fLevelOffset_dB, -88.0f);
}

TEST_F(Mouse, ContextMenuFollowsThePlaceModeAndLanguage) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CPlotEngine& p = *v->m_pPlot;
    p.m_overlays = 1;
    // The box of the legend spans x 800 to 1000 and y 20 to 100. The point 900, 50 lies inside it
    // and gets the legend menu, while 400, 300 lies outside and gets the menu of the plot.
    p.m_legend.m_box = CRect(800, 20, 1000, 100);
    ASSERT_EQ(v->IsFrequencyXAxis(), 1);
    EXPECT_EQ(v->ChooseContextMenu(CPoint(400, 300)), 35u);
    EXPECT_EQ(v->ChooseContextMenu(CPoint(900, 50)), 83u);
    SetDefaultLanguageCode(1);
    EXPECT_EQ(v->ChooseContextMenu(CPoint(400, 300)), 87u);
    EXPECT_EQ(v->ChooseContextMenu(CPoint(900, 50)), 89u);
    // The language is a setting of the whole program and not of the view, so it is put back before
    // anything else depends on it.
    SetDefaultLanguageCode(0);
    v->m_pSettings->longTermView = 1;
    ASSERT_EQ(v->GetViewMode(), MODE_SPL_VIEWER);
    v->SendMessage(WM_RBUTTONDOWN, 0, At(900, 50));
    EXPECT_EQ(v->m_nContextMenu, 83); // the legend menu even in the level viewer
    EXPECT_EQ(v->m_ptContext, CPoint(900, 50));
    if (!v->IsFrequencyXAxis()) {
        EXPECT_EQ(v->ChooseContextMenu(CPoint(400, 300)), 115u);
    }
    v->m_pSettings->longTermView = 0;
}

TEST_F(Mouse, LegendRowEditRenamesAndHidesButKeepsTheLastCurve) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CPlotEngine& p = *v->m_pPlot;
    p.m_channelCount = 2;
    // Exactly two channels are switched on, so that the legend has two rows and row 1 is the
    // second channel.
    for (int c = 0; c < PLOT_MAX_CHANNELS; ++c)
        p.m_channelOn[c] = c < 2 ? 1 : 0;
    v->m_pSettings->channels.get(0).active = 1;
    v->m_pSettings->channels.get(1).active = 1;
    v->SyncPlotCurveStyles();
    ASSERT_EQ(p.m_legend.m_count, 2);
    // The script has to be waiting before the row is edited, as it operates the dialog that
    // EditLegendRow opens and does not return from until it is closed.
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_CURVE_LABEL, "left");
        ClickDlgButton(dlg, IDC_CURVE_ACTIVE); // shown off
        ClickDlgButton(dlg, IDOK);
    });
    v->EditLegendRow(1);
    EXPECT_EQ(v->m_pSettings->channels.get(1).lineStyle.m_label, "left");
    EXPECT_EQ(v->m_pSettings->channels.get(1).active, 0);
    EXPECT_EQ(engine.m_bDisplayUpdate, 1);

    // The legend is cut to one row by hand, which makes row 0 the last visible curve. Switching it
    // off has to be refused with a message, and the channel stays active.
    p.m_legend.m_count = 1;
    boxes.clear();
    PushDialogScript([](CDialog& dlg) {
        ClickDlgButton(dlg, IDC_CURVE_ACTIVE);
        ClickDlgButton(dlg, IDOK);
    });
    v->EditLegendRow(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "At least one curve must be visible");
    EXPECT_EQ(v->m_pSettings->channels.get(0).active, 1);
}

TEST_F(Mouse, DoubleClickOutsideThePlotAsksForTheDisplayProperties) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetUpLinearPlot(v);
    v->m_pPlot->m_overlays = 0;
    // The queue is emptied first, so that a command left over from creating the view cannot be
    // taken for the answer to the double click.
    Pump();
    v->SendMessage(WM_LBUTTONDBLCLK, 0, At(20, 20));
    MSG m;
    bool posted = false;
    // The request is posted and not carried out at once, so it is looked for in the queue. Other
    // commands may be waiting too, and the result stays true once the wanted one was among them.
    while (PeekMessage(&m, v->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
        posted |= LOWORD(m.wParam) == 32783;
    EXPECT_TRUE(posted);
}

TEST_F(Mouse, LabelAndLineAnnotationsGoWhereTheMenuWasOpened) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetUpLinearPlot(v);
    CPlotElementList& list = v->m_pSettings->annotations;
    const int before = list.GetCount();
    // Annotations are placed in fractions of the plot and not in axis values: (590 - 90) / 1000
    // and (260 - 10) / 500 are both 0.5.
    v->m_ptContext = CPoint(590, 260); // the middle of the plot
    v->SendMessage(WM_COMMAND, 32954);
    v->SendMessage(WM_COMMAND, 32956);
    ASSERT_EQ(list.GetCount(), before + 2);
    auto* label = dynamic_cast<CPlotTextElement*>(list.GetElement(before));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_label, "label<double click to edit>");
    EXPECT_NEAR(label->m_x, 0.5, 1e-2);
    EXPECT_NEAR(label->m_y, 0.5, 1e-2);
    auto* line = dynamic_cast<CPlotLineElement*>(list.GetElement(before + 1));
    ASSERT_NE(line, nullptr);
    // The line uses just the height of the point. It runs across the full width, from 0 to 1,
    // wherever the menu was opened in x.
    EXPECT_EQ(line->m_x, 0.0);
    EXPECT_EQ(line->m_point2.m_x, 1.0);
    EXPECT_NEAR(line->m_y, 0.5, 1e-2);
}

namespace {

// The whole screen picture.
std::vector<unsigned char> ScreenBytes() {
    BITMAP bm{};
    HBITMAP screen = GetScreenSurface();
    GetObject(screen, sizeof bm, &bm);
    // The size is the byte width of a row, padding included, times the number of rows. Two
    // pictures of the same screen can then be compared byte by byte.
    std::vector<unsigned char> bytes(static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight));
    GetBitmapBits(screen, static_cast<LONG>(bytes.size()), bytes.data());
    return bytes;
}

CString ItemText(HMENU menu, UINT id) {
    CString s;
    // A handle without a menu object gives an empty text, so a test sees a wrong caption and does
    // not read through a null pointer.
    if (CMenu* m = CMenu::FromHandle(menu))
        m->GetMenuString(id, s, MF_BYCOMMAND);
    return s;
}

// Picks one command from every pop-up menu shown, noting the requests and two captions of each menu
// (the menu is gone once the pick is made).
struct MenuPick {
    struct Shown {
        PopupMenuRequest request;
        CString undoText, referenceText;
    };
    UINT pick = 0;
    std::vector<Shown> shown;
    PopupMenuResponder previous;
    MenuPick() {
        // The responder keeps the address of this object, so the object must not be copied or
        // moved while it is installed. The destructor puts the earlier responder back.
        previous = SetPopupMenuResponder([this](const PopupMenuRequest& r) {
            shown.push_back(Shown{r, ItemText(r.menu, 32901), ItemText(r.menu, 32949)});
            // The choice is read when a menu opens, so a test can change pick between two menus.
            // The value 0 stands for a menu closed without a choice.
            return pick;
        });
    }
    ~MenuPick() { SetPopupMenuResponder(previous); }
};

} // namespace

TEST_F(Mouse, BandIsDrawnOnTheScreenAndErasedToTheSamePicture) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetUpLinearPlot(v);
    // The lock keeps the release from zooming. A zoom would redraw the plot, and the picture could
    // no longer be compared with the one taken before the drag.
    engine.m_bDisplayLock = 1;
    const std::vector<unsigned char> before = ScreenBytes();
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(190, 60));
    v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(250, 90));
    EXPECT_NE(ScreenBytes(), before);
    // The second move has to remove the first band before drawing the next. A remnant of it would
    // still be on the screen at the comparison after the release.
    v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(290, 110));
    EXPECT_NE(ScreenBytes(), before);
    v->SendMessage(WM_LBUTTONUP, 0, At(290, 110));
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(v->CurrentAxis().xMin, 0.0);
    EXPECT_EQ(v->CurrentAxis().xMax, 1000.0);
    // A band never pulled open leaves the screen as it was too.
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(400, 200));
    v->SendMessage(WM_LBUTTONUP, 0, At(400, 200));
    EXPECT_EQ(ScreenBytes(), before);
    engine.m_bDisplayLock = 0;
}

TEST_F(Mouse, TriggerLevelFollowsTheDraggedLine) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetUpLinearPlot(v);
    CPlotEngine& p = *v->m_pPlot;
    p.m_readout.m_triggerOn = 1;
    p.m_readout.m_triggerHover = 1; // the mouse is on the level line
    const struct {
        int valueLogMode;
        // Pixel 60 stands for -10. On a decibel scale the trigger level is the amplitude 10 to the
        // power of -10 / 20, about 0.316; on a linear scale it is -10 itself.
        double level;
    } cases[] = {{1, std::pow(10.0, -10.0 / 20.0)}, {0, -10.0}};
    for (const auto& c : cases) {
        p.m_data.m_valueLogMode = c.valueLogMode;
        v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(300, 60)); // y -10
        EXPECT_NEAR(engine.m_dTriggerLevel, c.level, 1e-4);
        EXPECT_NEAR(p.m_readout.m_triggerLevel, c.level, 1e-4);
        EXPECT_EQ(v->m_bRubberBand, 0);
        // A move without the button ends the drag, so it does not depend on a button-up message
        // reaching the view.
        v->SendMessage(WM_MOUSEMOVE, 0, At(300, 60)); // button up: the drag ends
        EXPECT_EQ(v->m_bTriggerDrag, 0);
    }
    // The double click on the line asks the main window for the trigger settings.
    Pump();
    v->SendMessage(WM_LBUTTONDBLCLK, 0, At(91, 60));
    MSG m;
    bool posted = false;
    // The queue searched here is that of the main window, which is the receiver of this request,
    // and not that of the view.
    while (PeekMessage(&m, main->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
        posted |= LOWORD(m.wParam) == 32834;
    EXPECT_TRUE(posted);
}

TEST_F(Mouse, MeasureRectangleReadsTheValuesAtItsCorners) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetUpLinearPlot(v);
    v->m_pPlot->m_overlays = 0;
    v->SendMessage(WM_LBUTTONDBLCLK, 0, At(190, 60));
    ASSERT_NE(v->m_pMeasureRect, nullptr);
    CMeasureRect& r = *v->m_pMeasureRect;
    EXPECT_EQ(r.m_shown, 1);
    EXPECT_EQ(r.m_dragPart, 0);
    // The new rectangle starts at the click and is 80 pixels wide and high. Its corners read 100,
    // -10 and 180, -26, which gives the differences 80 and 16.
    EXPECT_EQ(CRect(r.m_rect), CRect(190, 60, 270, 140));
    EXPECT_EQ(v->m_pPlot->m_measureRect, &r);
    EXPECT_NEAR(v->m_dMeasureX1, 100.0, 1e-3);
    EXPECT_NEAR(v->m_dMeasureY1, -10.0, 1e-3);
    EXPECT_NEAR(v->m_dMeasureX2, 180.0, 1e-3);
    EXPECT_NEAR(v->m_dMeasureY2, -26.0, 1e-3);
    EXPECT_EQ(v->m_strMeasureDx, "80.00");
    EXPECT_EQ(v->m_strMeasureDy, "16.00");

    // Dragging the second corner moves only its readings; with Shift the whole rectangle moves.
    r.m_bottomRightHandle = CRect(265, 135, 275, 145); // where the last draw put it
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(270, 140));
    EXPECT_EQ(r.m_dragPart, 2);
    EXPECT_EQ(v->m_bRubberBand, 0); // the rectangle has the mouse
    // The second corner moves by 20 pixels each way, to 200 and -30. The first stays put, so the
    // differences grow to 100 and 20.
    v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(290, 160));
    EXPECT_NEAR(v->m_dMeasureX1, 100.0, 1e-3);
    EXPECT_NEAR(v->m_dMeasureX2, 200.0, 1e-3);
    EXPECT_NEAR(v->m_dMeasureY2, -30.0, 1e-3);
    EXPECT_EQ(v->m_strMeasureDx, "100.00");
    EXPECT_EQ(v->m_strMeasureDy, "20.00");
    // With Shift both corners follow the last move of 10 pixels: x goes up by 10, y down by 2, and
    // the width stays 100.
    v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, At(300, 170));
    EXPECT_NEAR(v->m_dMeasureX1, 110.0, 1e-3);
    EXPECT_NEAR(v->m_dMeasureY1, -12.0, 1e-3);
    EXPECT_NEAR(v->m_dMeasureX2, 210.0, 1e-3);
    EXPECT_EQ(v->m_strMeasureDx, "100.00");
    v->SendMessage(WM_LBUTTONUP, 0, At(300, 170));
    EXPECT_EQ(r.m_dragPart, 0);
    EXPECT_EQ(v->CurrentAxis().xMax, 1000.0); // no zoom

    // With the display locked a double click places nothing.
    r.Hide();
    engine.m_bDisplayLock = 1;
    v->SendMessage(WM_LBUTTONDBLCLK, 0, At(400, 200));
    EXPECT_EQ(r.m_shown, 0);
    engine.m_bDisplayLock = 0;
}

TEST_F(Mouse, ZoomResetAlsoResetsTheSecondScales) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetUpLinearPlot(v);
    CPlotEngine& p = *v->m_pPlot;
    p.m_data.m_y.m_min = -5.0;
    p.m_data.m_y.m_max = 5.0;
    p.m_data.m_x.m_min = 20.0;
    p.m_data.m_x.m_max = 2000.0;
    p.m_data.m_xOffset = 2.5;
    p.m_view.m_y.m_min = -50.0;
    p.m_view.m_x.m_max = 1.0;
    // The reset copies the ranges and the offset of the data into the view. The limits of the
    // second y scale also go into the axis record, so that the record and the plot agree.
    v->ResetSecondaryAxisRanges();
    EXPECT_EQ(p.m_view.m_y.m_min, -5.0);
    EXPECT_EQ(p.m_view.m_y.m_max, 5.0);
    EXPECT_EQ(p.m_view.m_x.m_max, 2000.0);
    EXPECT_EQ(p.m_view.m_xOffset, 2.5);
    EXPECT_EQ(v->CurrentAxis().m_values[0], -5.0);
    EXPECT_EQ(v->CurrentAxis().m_values[1], 5.0);
}

TEST_F(Mouse, RightClickShowsTheMenuAndThePickReachesTheView) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetUpLinearPlot(v);
    ASSERT_EQ(v->IsFrequencyXAxis(), 1);
    MenuPick menus;
    menus.pick = 32897; // set marker
    const int markers = engine.m_nMarkerCount;
    v->SendMessage(WM_RBUTTONDOWN, 0, At(390, 100));
    ASSERT_EQ(menus.shown.size(), 1u);
    // This refers to an element of a growing list, so it must not be used after the next menu has
    // been shown, when the list may have moved.
    const PopupMenuRequest& r = menus.shown[0].request;
    CPoint screen(390, 100);
    // The click arrives in client pixels, but a menu is placed in screen coordinates, so the
    // expected point has to be converted first.
    v->ClientToScreen(&screen);
    EXPECT_EQ(r.x, screen.x);
    EXPECT_EQ(r.y, screen.y);
    EXPECT_TRUE(r.flags & TPM_RIGHTBUTTON);
    // The menu belongs to the main window, so the pick has to find its way from there to the view.
    // The marker count below shows that it did.
    EXPECT_EQ(r.owner, main->GetSafeHwnd());
    EXPECT_EQ(menus.shown[0].undoText, "undo zoom");
    EXPECT_EQ(engine.m_nMarkerCount, markers + 1);
    EXPECT_NEAR(engine.m_dMarker[markers], 300.0, 1e-3); // the x where the menu was opened

    // The German menu and the legend menu.
    SetDefaultLanguageCode(1);
    menus.pick = 0;
    v->SendMessage(WM_RBUTTONDOWN, 0, At(390, 100));
    ASSERT_EQ(menus.shown.size(), 2u);
    EXPECT_EQ(menus.shown[1].undoText, "Zoom zurück");
    SetDefaultLanguageCode(0);
    v->m_pPlot->m_overlays = 1;
    v->m_pPlot->m_legend.m_box = CRect(800, 20, 1000, 100);
    v->SendMessage(WM_RBUTTONDOWN, 0, At(900, 50));
    ASSERT_EQ(menus.shown.size(), 3u);
    EXPECT_EQ(menus.shown[2].referenceText, "Set as reference");
    EXPECT_EQ(engine.m_nMarkerCount, markers + 1); // nothing picked
}
