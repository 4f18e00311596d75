// CSndView: working on the plot with the mouse and the keyboard — rubber-band zoom with undo and redo,
// zoom and scroll keys, the legend drag, markers, the 0 dB reference and the choice of context menu.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogs/curve_properties_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/main_window.h"
#include "platform/framework/menu.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/pen.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/key_state.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "plot/styles/plot_line_element.h"
#include "plot/styles/plot_text_element.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "texts/menu_translation.h"
#include "view/snd_view.h"
#include "view/view_context_menus.h"

namespace {

// Slots in workAxes. ZoomToBand, OnUndoZoom and OnRedoZoom write the undo slot; only OnUndoZoom
// writes the redo slot. The key steps in ZoomX and ZoomY and the reset leave both alone, so undo
// goes back to the limits before the last band zoom, not before the last key press.
constexpr int kUndoAxis = 1;
constexpr int kRedoAxis = 2;
// Share of the present width that each end moves on a linear x axis.
constexpr double kXStep = 0.3;
constexpr double kYStep = 0.2;
// Factor for logarithmic axes, used for x and y alike; the step argument of StepRange has no
// effect there.
constexpr double kLogStep = 1.3;
constexpr int kMaxMarkers = 256;
constexpr int kLanguageGerman = 1;
constexpr UINT kDisplayPropertiesCommand = 32783;
constexpr UINT kTriggerSettingsCommand = 32834;
constexpr int kMeasureRectSize = 80;

// lo and hi moved by one zoom or scroll step: 1 in, 2 out, 3 down (left), 4 up (right).
void StepRange(double* lo, double* hi, int kind, bool logarithmic, double step) {
    // Logarithmic limits are multiplied or divided, which keeps positive limits positive and moves
    // both ends by the same distance on the drawn scale. Moving 100 to 1000 up gives 130 to 1300.
    if (logarithmic) {
        switch (kind) {
        case 1:
            *lo *= kLogStep;
            *hi /= kLogStep;
            break;
        case 2:
            *lo /= kLogStep;
            *hi *= kLogStep;
            break;
        case 3:
            *lo /= kLogStep;
            *hi /= kLogStep;
            break;
        case 4:
            *lo *= kLogStep;
            *hi *= kLogStep;
            break;
        default:
            break;
        }
        return;
    }
    // The step is taken from the range as it is now, so zooming in and then out does not return to
    // the start. With step 0.3, 0 to 10 becomes 3 to 7; zooming out from there uses 1.2 and gives
    // 1.8 to 8.2.
    const double g = std::fabs(*hi - *lo) * step;
    switch (kind) {
    case 1:
        *lo += g;
        *hi -= g;
        break;
    case 2:
        *lo -= g;
        *hi += g;
        break;
    case 3:
        *lo -= g;
        *hi -= g;
        break;
    case 4:
        *lo += g;
        *hi += g;
        break;
    default:
        break;
    }
}

} // namespace

// Without an engine the display counts as unlocked. The zoom commands ask this before they change
// any axis record.
bool CSndView::IsDisplayLocked() const {
    const CSoundIn* engine = GetSoundIn();
    return engine && engine->m_bDisplayLock == 1;
}

// Reads the limits the plot shows now, steps them and writes them to the current axis record. The
// plot's own view is not touched here; SndViewUpdate is called after the record is complete.
void CSndView::ZoomX(int kind) {
    if (!m_pPlot || !m_pSettings || IsDisplayLocked())
        return;
    double lo = m_pPlot->m_view.m_xMin, hi = m_pPlot->m_view.m_xMax;
    StepRange(&lo, &hi, kind, m_pPlot->m_data.m_xLog != 0, kXStep);
    CurrentAxis().xMin = lo;
    CurrentAxis().xMax = hi;
    SndViewUpdate();
}

void CSndView::ZoomY(int kind) {
    if (!m_pPlot || !m_pSettings || IsDisplayLocked())
        return;
    double lo = m_pPlot->m_view.m_yMin, hi = m_pPlot->m_view.m_yMax;
    // 5 moves the range up, 6 down.
    const int step = kind == 5 ? 4 : kind == 6 ? 3 : kind;
    // The direction was mapped above because StepRange knows only 1 to 4. On a linear axis from 0
    // to 10, kind 5 gives 2 to 12 and kind 6 gives -2 to 8.
    StepRange(&lo, &hi, step, m_pPlot->m_data.m_yLog != 0, kYStep);
    CurrentAxis().yMin = lo;
    CurrentAxis().yMax = hi;
    SndViewUpdate();
}

// Takes the limits from m_data, the plot's default mapping, instead of m_view, which holds what is
// shown. The main axes go through the axis record, the secondary ones are reset directly in the
// plot.
void CSndView::OnZoomReset() {
    if (!m_pPlot || !m_pSettings || IsDisplayLocked())
        return;
    CAxisProp& current = CurrentAxis();
    current.yMin = m_pPlot->m_data.m_yMin;
    current.yMax = m_pPlot->m_data.m_yMax;
    current.xMin = m_pPlot->m_data.m_xMin;
    current.xMax = m_pPlot->m_data.m_xMax;
    ResetSecondaryAxisRanges();
    SndViewUpdate();
}

// Copies the secondary axes and their offsets from the defaults straight into the shown view. This
// part needs only the plot; the record is updated as well when there are settings.
void CSndView::ResetSecondaryAxisRanges() {
    if (!m_pPlot)
        return;
    CPlotXYMapping& view = m_pPlot->m_view;
    const CPlotXYMapping& defaults = m_pPlot->m_data;
    view.m_x = defaults.m_x;
    view.m_y = defaults.m_y;
    view.m_xOffset = defaults.m_xOffset;
    view.m_yOffset = defaults.m_yOffset;
    if (m_pSettings) {
        // The record keeps the second (right-hand) scale's range.
        CAxisProp& current = CurrentAxis();
        current.m_values[0] = defaults.m_y.m_min;
        current.m_values[1] = defaults.m_y.m_max;
    }
}

// With A shown and B in the undo slot, this shows B and leaves A in both the undo and the redo
// slot. Either command then leads back to A.
void CSndView::OnUndoZoom() {
    if (!m_pSettings || IsDisplayLocked())
        return;
    // The current and the undo record change places (a second undo goes forward again); the current
    // one is also kept for redo.
    const CAxisProp current(CurrentAxis());
    // The copy taken above is needed because the next statement overwrites the current record,
    // while its old content still has to go into the undo slot.
    m_pSettings->workAxes[kRedoAxis] = current;
    CurrentAxis() = CAxisProp(m_pSettings->workAxes[kUndoAxis]);
    m_pSettings->workAxes[kUndoAxis] = current;
    SndViewUpdate();
}

// The limits being left go to the undo slot first, so OnUndoZoom can return to them. The redo slot
// keeps its content.
void CSndView::OnRedoZoom() {
    if (!m_pSettings || IsDisplayLocked())
        return;
    m_pSettings->workAxes[kUndoAxis] = CurrentAxis();
    CurrentAxis() = CAxisProp(m_pSettings->workAxes[kRedoAxis]);
    SndViewUpdate();
}

// Turns a band in client pixels into new axis limits. It returns false and leaves the records
// untouched when the band has no area, the display is locked, or plot or settings are absent. The
// caller has to run SndViewUpdate to show the result.
bool CSndView::ZoomToBand(const RECT& band) {
    if (!m_pPlot || !m_pSettings)
        return false;
    CRect r(band);
    r.NormalizeRect();
    if (r.Width() == 0 || r.Height() == 0)
        return false;
    float fx1, fy1, fx2, fy2;
    // Pixel y grows downwards while values grow upwards, so the top left corner gives the smallest
    // x and the largest y. That is why y1 ends up as yMax and y2 as yMin.
    m_pPlot->PixelToValue(CPoint(r.left, r.top), &fx1, &fy1);
    m_pPlot->PixelToValue(CPoint(r.right, r.bottom), &fx2, &fy2);
    if (IsDisplayLocked())
        return false;
    const CPlotXYMapping& v = m_pPlot->m_view;
    double x1 = fx1, y1 = fy1, x2 = fx2, y2 = fy2;
    // Only ever inside the current limits.
    if (x2 > v.m_xMax || !(x2 > v.m_xMin))
        x2 = v.m_xMax;
    // A band that starts outside the x limits gives up its right edge too and keeps the whole x
    // range. With limits 0 to 100, a band from -5 to 50 yields 0 to 100, while one from 40 to 130
    // yields 40 to 100. The negated comparison also catches a NaN, for which every ordering test
    // is false.
    if (x1 < v.m_xMin || !(x1 < v.m_xMax)) {
        x1 = v.m_xMin;
        x2 = v.m_xMax;
    }
    // The top edge works like the left one: outside the limits, the full y range stays. A bottom
    // edge outside them is handled below and falls back to the lower limit alone.
    if (y1 > v.m_yMax || !(y1 > v.m_yMin)) {
        y1 = v.m_yMax;
        y2 = v.m_yMin;
    }
    if (y2 >= v.m_yMax || y2 < v.m_yMin)
        y2 = v.m_yMin;
    // Saved only after all checks have passed, so a rejected band does not cost the user the last
    // undo step, and before the record is overwritten through the reference below.
    m_pSettings->workAxes[kUndoAxis] = CurrentAxis();
    CAxisProp& current = CurrentAxis();
    current.xMin = x1;
    current.xMax = x2;
    current.yMin = y2;
    current.yMax = y1;
    return true;
}

// Decides what the press starts, in order of precedence: a legend drag, a drag of the measuring
// rectangle, and otherwise a rubber band. OnMouseMove and OnLButtonUp go by the flags set here.
void CSndView::OnLButtonDown(UINT, CPoint point) {
    if (!m_pPlot)
        return;
    CPlotLegend& legend = m_pPlot->m_legend;
    if (m_pPlot->m_overlays && legend.m_box.PtInRect(point)) {
        m_bLegendDrag = 1;
        // The press point and the offset at that moment are the fixed base from which OnMouseMove
        // works out each new offset.
        m_ptLegendStart = point;
        m_ptLegendOffsetStart = legend.m_offset;
        return;
    }
    if (m_pMeasureRect && (m_pMeasureRect->OnButtonDown(point) || m_pMeasureRect->m_dragPart))
        return;
    // The band is kept in screen coordinates because DrawRubberBand paints on a screen device
    // context, not on the view's own. OnLButtonUp converts it back.
    CPoint screen = point;
    if (GetSafeHwnd())
        ClientToScreen(&screen);
    m_bRubberBand = 1;
    // Nothing is painted yet; the first mouse move draws the band. An erase before that must not
    // paint, since it would leave a frame behind.
    m_bBandDrawn = 0;
    m_rcRubberBand = RECT{screen.x, screen.y, screen.x, screen.y};
}

// Paints the frame by inverting pixels. A black pen with R2_NOTXORPEN turns each pixel into its
// complement, so a second call with the same rectangle restores the picture. The hollow brush
// leaves the inside alone.
void CSndView::DrawRubberBand(const RECT& band) {
    CDC screen;
    if (!screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr))
        return;
    CRect r(band);
    r.NormalizeRect();
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = screen.SelectObject(&pen);
    CGdiObject* oldBrush = screen.SelectStockObject(NULL_BRUSH);
    // Drawn twice the band is gone again.
    const int oldRop = screen.SetROP2(R2_NOTXORPEN);
    screen.Rectangle(r);
    screen.SetROP2(oldRop);
    // The old pen has to go back before the function ends, because pen is destroyed before screen
    // and a pen still selected into a device context cannot be deleted.
    screen.SelectObject(oldPen);
    if (oldBrush)
        screen.SelectObject(oldBrush);
}

// Works only while m_rcRubberBand still holds the corners last drawn, so it must run before they
// are changed. Calling it with nothing drawn does no harm.
void CSndView::EraseRubberBand() {
    if (m_bBandDrawn)
        DrawRubberBand(m_rcRubberBand);
    m_bBandDrawn = 0;
}

// Converts the chosen corners of the measuring rectangle to plot values and renews both difference
// texts. A corner that is not chosen keeps its earlier values, so dragging one corner cannot shift
// the reading of the other through pixel rounding.
void CSndView::UpdateMeasureReadings(bool firstCorner, bool secondCorner) {
    if (!m_pMeasureRect || !m_pPlot)
        return;
    CMeasureRect& m = *m_pMeasureRect;
    float x = 0.0f, y = 0.0f;
    if (firstCorner) {
        m_pPlot->PixelToValue(CPoint(m.m_rect.left, m.m_rect.top), &x, &y);
        m_dMeasureX1 = m.m_x1 = x;
        m_dMeasureY1 = m.m_y1 = y;
    }
    if (secondCorner) {
        m_pPlot->PixelToValue(CPoint(m.m_rect.right, m.m_rect.bottom), &x, &y);
        m_dMeasureX2 = m.m_x2 = x;
        m_dMeasureY2 = m.m_y2 = y;
    }
    m_strMeasureDx.Format("%0.2f", m_dMeasureX2 - m_dMeasureX1);
    // The first corner is the top one and has the larger value, so the height is first minus
    // second. A top of 5 and a bottom of 2 give 3.00.
    m_strMeasureDy.Format("%0.2f", m_dMeasureY1 - m_dMeasureY2);
    m.m_bottomText = m_strMeasureDx;
    m.m_sideText = m_strMeasureDy;
}

// Creates the rectangle on first use and reuses it afterwards, with its top left corner at the
// point. Both corners are read at once so that the texts match the new place.
void CSndView::PlaceMeasureRect(CPoint point) {
    if (!m_pPlot)
        return;
    if (!m_pMeasureRect)
        m_pMeasureRect.reset(new CMeasureRect);
    CMeasureRect& m = *m_pMeasureRect;
    m.m_rect = CRect(point.x, point.y, point.x + kMeasureRectSize, point.y + kMeasureRectSize);
    m.m_shown = 1;
    m.m_dragPart = 0;
    // The plot gets a plain pointer; m_pMeasureRect stays the owner. If the rectangle is ever
    // released before the plot, this pointer must be cleared first.
    m_pPlot->m_measureRect = &m;
    UpdateMeasureReadings(true, true);
}

// Deleting needs the complete CMeasureRect type, which plot/measure_rect.h provides here.
void CSndView::MeasureRectDeleter::operator()(CMeasureRect* rect) const {
    delete rect;
}

// Offers the move to one user after another and stops at the first that takes it: annotations,
// trigger level, legend drag, legend hover, measuring rectangle, rubber band. Changing the order
// changes which of two overlapping items reacts.
void CSndView::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_pPlot)
        return;
    m_pPlot->m_mouse = point;
    // The button may have been released outside the window, where no button-up message reaches the
    // view. A move without the button therefore ends the band and removes its frame.
    if (!(nFlags & MK_LBUTTON)) {
        EraseRubberBand();
        m_bRubberBand = 0;
    }
    if (m_pSettings && m_pSettings->annotations.OnMouseMove(nFlags, point.x, point.y))
        return;
    // The trigger level line follows the mouse while it is dragged.
    if (!(nFlags & MK_LBUTTON))
        m_bTriggerDrag = 0;
    else if (m_pPlot->m_readout.m_triggerOn && m_pPlot->m_readout.m_triggerHover)
        m_bTriggerDrag = 1;
    // Once set, the drag flag lasts until the button is up, even if the mouse gets ahead of the
    // line and m_triggerHover drops.
    if (m_bTriggerDrag) {
        float x = 0.0f, y = 0.0f;
        m_pPlot->PixelToValue(point, &x, &y);
        // The engine keeps a linear level; a dB plot shows 20 log10 of it.
        const double level = m_pPlot->m_data.m_valueLogMode == 1 ? std::pow(10.0, y / 20.0) : y;
        // Readout and engine get the same linear number. On a dB plot a mouse position of -20
        // gives 0.1; in other modes the plot value is passed on unchanged.
        m_pPlot->m_readout.m_triggerLevel = level;
        if (CSoundIn* engine = GetSoundIn())
            engine->m_dTriggerLevel = level;
        return;
    }
    CPlotLegend& legend = m_pPlot->m_legend;
    if (m_bLegendDrag) {
        // Always computed from the start of the drag and not added up move by move. With a start
        // offset of 10 and a press at x 200, the mouse at 230 gives 40.
        legend.m_offset = CPoint(m_ptLegendOffsetStart.x + point.x - m_ptLegendStart.x,
                                 m_ptLegendOffsetStart.y + point.y - m_ptLegendStart.y);
        return;
    }
    if (m_pPlot->m_overlays && legend.m_box.PtInRect(point)) {
        m_bLegendHover = 1;
        const int row = legend.EntryFromPoint(point);
        // The update runs only when the mouse reaches another row, not on every pixel of movement
        // within one.
        if (row >= 0 && row != m_pPlot->m_cursorCurve) {
            m_pPlot->m_cursorCurve = row;
            SndViewUpdate();
        }
        return;
    }
    m_bLegendHover = 0;
    if (m_pMeasureRect) {
        m_pMeasureRect->OnMouseMove(nFlags, point);
        // Read after the rectangle has handled the move. Part 1 is the first corner and part 2 the
        // second; with Shift both corners are read again. Any other part falls through to the
        // rubber band.
        const int part = m_pMeasureRect->m_dragPart;
        if (part == 1 || part == 2) {
            const bool shift = (nFlags & MK_SHIFT) != 0;
            UpdateMeasureReadings(part == 1 || shift, part == 2 || shift);
            return;
        }
    }
    if (m_bRubberBand) {
        CPoint screen = point;
        if (GetSafeHwnd())
            ClientToScreen(&screen);
        // The old frame has to be inverted back before right and bottom change, otherwise it would
        // stay on the screen.
        EraseRubberBand();
        m_rcRubberBand.right = screen.x;
        m_rcRubberBand.bottom = screen.y;
        DrawRubberBand(m_rcRubberBand);
        m_bBandDrawn = 1;
    }
}

// Ends whatever OnLButtonDown started. A legend drag ends here without touching the rubber band,
// since that press never started one.
void CSndView::OnLButtonUp(UINT, CPoint point) {
    if (m_bLegendDrag) {
        m_bLegendDrag = 0;
        return;
    }
    if (m_pMeasureRect) {
        // Taken before OnButtonUp is called, so that the final reading belongs to the corner that
        // was being dragged.
        const int part = m_pMeasureRect->m_dragPart;
        if (part == 1 || part == 2)
            UpdateMeasureReadings(part == 1, part == 2);
        m_pMeasureRect->OnButtonUp(point);
    }
    if (!m_bRubberBand)
        return;
    CRect band(m_rcRubberBand);
    band.NormalizeRect();
    EraseRubberBand();
    // A plain click, or a drag along one exact line, has no area. It only clears the flag and
    // changes neither limits nor undo slot.
    if (band.Width() == 0 || band.Height() == 0) {
        m_bRubberBand = 0;
        return;
    }
    // PixelToValue works with client pixels, so the screen band is converted back before the zoom.
    if (GetSafeHwnd())
        ScreenToClient(&band);
    ZoomToBand(band);
    m_bRubberBand = 0;
    SndViewUpdate();
    if (CWnd* first = m_pOwned[VIEW_WND_MEASUREMENTS1])
        if (first->GetSafeHwnd())
            first->Invalidate();
}

// Watches the keys without consuming them; the message goes on to the base class in every case.
// Left and right work on the x axis, up and down on the y axis: they scroll alone and zoom with
// Shift.
BOOL CSndView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && m_pPlot) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (pMsg->message == WM_CHAR && key == 'A') {
            // The band display's value texts on and off.
            m_pPlot->m_bandValueTextsOn = m_pPlot->m_bandValueTextsOn ? 0 : 1;
        } else if (pMsg->message == WM_KEYDOWN && key == VK_SHIFT) {
            // Key repeat raises the counter while Shift is held, so only zero or not zero matters,
            // and one release clears it.
            ++m_nShiftCounter;
        } else if (pMsg->message == WM_KEYUP && key == VK_SHIFT) {
            m_nShiftCounter = 0;
        } else if (pMsg->message == WM_KEYUP) {
            // Zoom and scroll act on key release, so holding an arrow key makes one step only. If
            // Shift is let go before the arrow, the arrow scrolls instead of zooming.
            const bool shift = m_nShiftCounter > 0;
            if (key == VK_DELETE && !shift && m_pSettings)
                m_pSettings->annotations.DeleteSelected();
            else if (key == VK_LEFT)
                ZoomX(shift ? 1 : 3);
            else if (key == VK_RIGHT)
                ZoomX(shift ? 2 : 4);
            else if (key == VK_UP || (key == VK_PRIOR && !shift))
                ZoomY(shift ? 1 : 5);
            else if (key == VK_DOWN || (key == VK_NEXT && !shift))
                ZoomY(shift ? 2 : 6);
        }
    }
    return CView::PreTranslateMessage(pMsg);
}

// Gives the plot values at the last right click, or zeros without a plot. Either pointer may be
// null when the caller needs one value only.
CPoint CSndView::ContextPointValue(double* x, double* y) const {
    float fx = 0.0f, fy = 0.0f;
    if (m_pPlot)
        m_pPlot->PixelToValue(m_ptContext, &fx, &fy);
    if (x)
        *x = fx;
    if (y)
        *y = fy;
    return m_ptContext;
}

void CSndView::OnSetMarker() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    double x = 0.0;
    ContextPointValue(&x, nullptr);
    engine->m_bMarkers = 1;
    // The list holds up to 255 values: a full list overwrites its last one.
    const int at = std::max(0, std::min(engine->m_nMarkerCount, kMaxMarkers - 2));
    // The slot follows from the count before it grows: with 10 markers the new one goes to index
    // 10 and the count becomes 11. At 255 it goes to index 254 and the count stays.
    engine->m_dMarker[at] = x;
    if (engine->m_nMarkerCount < kMaxMarkers - 1)
        ++engine->m_nMarkerCount;
    SndViewUpdate();
}

// Removes the marker nearest to the right click, measured in x values and not in pixels. With
// markers at 100 and 1000, a click at 500 removes the one at 100. On a tie the earlier entry goes.
void CSndView::OnClearMarker() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !engine->m_bMarkers || engine->m_nMarkerCount < 1)
        return;
    double x = 0.0;
    ContextPointValue(&x, nullptr);
    const int count = std::min(engine->m_nMarkerCount, kMaxMarkers);
    int nearest = 0;
    for (int i = 1; i < count; ++i)
        if (std::fabs(engine->m_dMarker[i] - x) < std::fabs(engine->m_dMarker[nearest] - x))
            nearest = i;
    // Closing the gap by moving the later entries down keeps the markers in the order they were
    // set.
    for (int i = nearest; i + 1 < count; ++i)
        engine->m_dMarker[i] = engine->m_dMarker[i + 1];
    engine->m_nMarkerCount = count - 1;
    SndViewUpdate();
}

// Shifts the calibration so that the given level, as shown now, reads 0 dB. An offset already in
// force is part of that level and is carried over: offset 5 and level -15 give a new offset of 20
// and a factor of 10.
void CSndView::ApplyZeroDbLevel(double level) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    const double offset = (engine->m_bLevelOffset ? engine->m_fLevelOffset_dB : 0.0) - level;
    engine->m_fLevelOffset_dB = static_cast<float>(offset);
    engine->m_fCalibrationFactor = static_cast<float>(std::pow(10.0, offset / 20.0));
    engine->m_bLevelOffset = 1;
    SndViewUpdate();
}

// Uses the level of the first curve at the x position of the right click. Only a plot with
// m_valueLogMode 1 and a channel behind that curve qualifies.
void CSndView::OnSetTo0dB() {
    if (!m_pPlot || m_pPlot->m_data.m_valueLogMode != 1)
        return;
    const int channel = m_pPlot->GetChannelOfCurve(0);
    if (channel < 0)
        return;
    double x = 0.0;
    ContextPointValue(&x, nullptr);
    ApplyZeroDbLevel(m_pPlot->GetScaledY(static_cast<float>(x), channel));
}

void CSndView::OnSetPeakTo0dB() {
    if (!m_pPlot || m_pPlot->m_data.m_valueLogMode != 1 || m_pPlot->GetChannelOfCurve(0) < 0)
        return;
    const int curve = GetSelectedCurve();
    const float* y = GetCurveData(curve);
    const int n = GetCurveLength(curve);
    if (!y || n < 1)
        return;
    const float peak = *std::max_element(y, y + n);
    // The logarithm needs a positive number; a curve of zeros has no level to shift. A NaN fails
    // this test too.
    if (!(peak > 0.0f))
        return;
    // The curve values are treated as powers, hence 10 and not 20: a peak of 0.01 counts as -20
    // dB.
    ApplyZeroDbLevel(10.0 * std::log10(peak));
}

void CSndView::OnToggleLegend() {
    if (!m_pPlot)
        return;
    m_pPlot->m_overlays = m_pPlot->m_overlays ? 0 : 1;
    if (m_pPlot->m_overlays) {
        // Switching on brings the styles up to date and drops the offset, so a legend dragged away
        // earlier comes back at its default place.
        SyncPlotCurveStyles();
        m_pPlot->m_legend.m_offset = CPoint(0, 0);
        m_bLegendDrag = 0;
    }
}

void CSndView::OnUpdateToggleLegend(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pPlot && m_pPlot->m_overlays ? 1 : 0);
}

void CSndView::OnHideLegend() {
    if (m_pPlot)
        m_pPlot->m_overlays = 0;
}

// The legend is tested first because it lies over the plot. The legend and frequency menus have
// separate German ids; the last two ids serve every language.
UINT CSndView::ChooseContextMenu(CPoint point) const {
    const int language = GetDefaultLanguageCode();
    const bool german = language == kLanguageGerman;
    if (m_pPlot && m_pPlot->m_overlays && m_pPlot->m_legend.m_box.PtInRect(point))
        return german ? 89 : 83;
    if (IsFrequencyXAxis()) {
        if (german)
            return GetViewMode() == MODE_BAR_DIN ? 116 : 87;
        return 35;
    }
    return GetViewMode() == MODE_SPL_VIEWER ? 115 : 80;
}

void CSndView::OnRButtonDown(UINT, CPoint point) {
    // Must be stored before the menu opens: the marker, 0 dB and annotation commands picked from
    // it read this point later.
    m_ptContext = point;
    const UINT id = ChooseContextMenu(point);
    m_nContextMenu = static_cast<int>(id);
    RegisterViewContextMenus();
    CMenu menu;
    if (!LoadMenuResource(id, menu))
        return;
    const int language = GetDefaultLanguageCode();
    if (id == IDR_VIEW_MENU_PLAIN || id == IDR_VIEW_MENU_LEVEL_VIEWER || language > kLanguageGerman)
        TranslateMenu(&menu, language);
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    CPoint screen = point;
    if (GetSafeHwnd())
        ClientToScreen(&screen);
    // The main window routes the pick to the active view.
    CWnd* owner = AfxGetMainWnd();
    if (!owner || !owner->GetSafeHwnd())
        owner = this;
    // The popup belongs to menu, which therefore has to live until this call returns.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, owner);
}

void CSndView::OnLButtonDblClk(UINT, CPoint point) {
    if (!m_pPlot || !m_pSettings)
        return;
    // Annotations come first because they can lie over everything tested below, and a hit must
    // open the annotation rather than place a measuring rectangle.
    if (m_pSettings->annotations.HitTest(point.x, point.y)) { // 1
        m_pSettings->annotations.EditAt(point.x, point.y);
        return;
    }
    if (m_pPlot->m_readout.m_triggerOn && m_pPlot->m_readout.m_triggerHover) { // 2
        if (CWnd* main = AfxGetMainWnd())
            if (main->GetSafeHwnd())
                main->PostMessage(WM_COMMAND, kTriggerSettingsCommand, 0);
        return;
    }
    CPlotLegend& legend = m_pPlot->m_legend;
    if (m_pPlot->m_overlays && legend.m_box.PtInRect(point)) { // 3
        const int row = legend.EntryFromPoint(point);
        if (row >= 0)
            EditLegendRow(row);
        return;
    }
    if (!CRect(m_pPlot->m_plot).PtInRect(point)) { // 4
        // Posted, so the command runs after this handler has returned.
        PostMessage(WM_COMMAND, kDisplayPropertiesCommand, 0);
        return;
    }
    if (!IsDisplayLocked()) // 5
        PlaceMeasureRect(point);
    // Keeps the button release that follows a double click from being taken as the end of a zoom
    // band.
    m_bRubberBand = 0;
}

// Lets the user change style, name and visibility of one legend row. The caller must have checked
// m_pPlot and m_pSettings, since both are used here without a test.
void CSndView::EditLegendRow(int row) {
    CPlotLegend& legend = m_pPlot->m_legend;
    if (row < 0 || row >= PLOT_LEGEND_ENTRIES)
        return;
    CCurvePropertiesDlg dlg(this);
    dlg.m_LineStyle = legend.m_entries[row];
    dlg.m_strLabel = legend.m_entries[row].m_label;
    dlg.m_bActive = 1;
    if (dlg.DoModal() != IDOK)
        return;
    const CString oldName = legend.m_entries[row].m_label;
    // A slot of 0 or more means the row shows an overlay; otherwise it belongs to a measured
    // channel. Hiding the curve below needs to know which.
    const int slot = GetOverlaySlot(row);
    const int channel = slot < 0 ? GetCurveChannel(row) : -1;
    CLineStyle style = dlg.m_LineStyle;
    // The old label is put back so that the style carries no name change. A new name goes through
    // SetCurveName alone, and the entry flag is set only when the text differs.
    style.m_label = oldName;
    legend.m_entries[row] = style;
    legend.m_entries[row].m_label = oldName;
    legend.m_entries[row].UpdatePen();
    SetCurveProperties(row, style);
    if (dlg.m_strLabel != oldName) {
        legend.m_entryFlags[row] = 1;
        SetCurveName(row, dlg.m_strLabel);
    }
    if (dlg.m_bActive)
        return;
    // The last remaining curve cannot be hidden. The style and name changes made above stay in
    // force.
    if (legend.m_count <= 1) {
        AfxMessageBox(GetLangString(1000392));
        return;
    }
    // The timer must not draw with the changed curve count before the update.
    CSoundIn* engine = GetSoundIn();
    const int savedUpdate = engine ? engine->m_bDisplayUpdate : 1;
    if (engine)
        engine->m_bDisplayUpdate = 0;
    if (slot >= 0)
        m_pSettings->overlays[slot].visible = 0;
    else if (channel >= 0 && channel < Cchannel_settings_array::kChannels)
        m_pSettings->channels.get(channel).active = 0;
    legend.m_entryFlags[row] = 0;
    // Removing a row moves the later ones, so the cursor goes back to the first curve rather than
    // to an index that may no longer exist.
    m_pPlot->m_cursorCurve = 0;
    --legend.m_count;
    SndViewUpdate();
    // Restored only after the update. A return added between switching the flag off and this line
    // would leave the display stopped.
    if (engine)
        engine->m_bDisplayUpdate = savedUpdate;
}

// Shows the legend and gives the measured curves the names the plot reports, limited to the rows
// the legend can hold.
void CSndView::OnResetLegend() {
    if (!m_pPlot)
        return;
    m_pPlot->m_overlays = 1;
    const int curves = std::min(MeasurementCurveCount(), PLOT_LEGEND_ENTRIES);
    for (int i = 0; i < curves; ++i)
        SetCurveName(i, m_pPlot->GetCurveName(i));
    SyncPlotCurveStyles();
}

namespace {

// An annotation placed relative to the plot rectangle of the view.
void PlaceOnPlot(CPlotElement& e, const CSndView& view) {
    // Set before the callers use MapFromScreen, so that the element already knows its window and
    // plot rectangle. The view must have a plot; without a window the client rectangle stays
    // empty.
    e.m_mapMode = 2;
    e.m_enable = 1;
    e.m_host = view.GetSafeHwnd();
    e.m_plotRect = view.m_pPlot->m_plot;
    CRect client(0, 0, 0, 0);
    if (view.GetSafeHwnd())
        view.GetClientRect(&client);
    e.m_windowRect = client;
}

} // namespace

void CSndView::OnAddLabel() {
    if (!m_pPlot || !m_pSettings)
        return;
    auto* label = new CPlotTextElement();
    PlaceOnPlot(*label, *this);
    label->MapFromScreen(m_ptContext, &label->m_x, &label->m_y);
    label->m_label = GetLangString(1000249) + "<" + GetLangString(1000608) + ">";
    // The list receives the pointer and nothing here deletes it; the same holds for the line in
    // OnAddLine.
    m_pSettings->annotations.AddTail(label);
}

void CSndView::OnAddLine() {
    if (!m_pPlot || !m_pSettings)
        return;
    auto* line = new CPlotLineElement();
    PlaceOnPlot(*line, *this);
    double x = 0.0, y = 0.0;
    line->MapFromScreen(m_ptContext, &x, &y);
    // The line is horizontal: both ends take the height of the click and x runs from 0.0 to 1.0,
    // so the clicked x is dropped.
    line->m_x = 0.0;
    line->m_y = y;
    line->m_point2.TakeContext(*line);
    // The second point is a member of the line, so this pointer back to it stays valid as long as
    // the point exists.
    line->m_point2.m_parent = line;
    line->m_point2.m_x = 1.0;
    line->m_point2.m_y = y;
    m_pSettings->annotations.AddTail(line);
}
