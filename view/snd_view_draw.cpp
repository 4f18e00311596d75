// CSndView: painting, printing, the fixed-size picture of the view with its clipboard copy and PNG file,
// and the view's own layers that its plot engine draws before and after the curves.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/folder_tree.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/print_info.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard_bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image_file.h"
#include "platform/system/clipboard.h"
#include "platform/system/message_box.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "plot/styles/plot_element_list.h"
#include "plot/styles/plot_line_element.h"
#include "settings/view_settings.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_file_evaluation_neighbour.h"
#include "view/view_room_neighbour.h"

// Draws the view to the window, to a printed page or into a fixed-size bitmap, all from the same
// plot engine. OnDraw applies colours, prepares the data and then branches to the screen or the
// page, while RenderPicture goes through its own similar steps for the clipboard and the PNG file.
// The paths share m_bPrinting and the engine's m_bDisplayUpdate, which keep ordinary paints out
// while a page or picture is made. Data must be bound before the plot is drawn, and the screen and
// picture paths hold the engine's display lock during that draw.
const char* CSndView::kCaptionText = "Quorvex measurement suite";

namespace {

constexpr int kPictureWidth = 750;
constexpr int kPictureHeight = 450;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr int kRolePlot = 0;
constexpr int kRoleFrame = 1;
constexpr int kRoleMeasureRect = 15;
constexpr int kRoleText = 36;
constexpr int kTagTonalComponent = 10;
constexpr int kTagTonalLine = 11;

// The bar peak holds of the plot, cleared when the engine's reset flags ask for it.
void ClearRequestedPeakHolds(CSoundIn* engine, CPlotEngine& plot) {
    if (!engine)
        return;
    // Each flag is put back to 0 once its array is cleared, so one request clears the holds once
    // and they can build up again.
    if (engine->m_bBarPeakReset[0]) {
        std::fill(std::begin(plot.m_barHold), std::end(plot.m_barHold), 0.0f);
        engine->m_bBarPeakReset[0] = 0;
    }
    if (engine->m_bBarPeakReset[1]) {
        std::fill(std::begin(plot.m_markerHold), std::end(plot.m_markerHold), 0.0f);
        engine->m_bBarPeakReset[1] = 0;
    }
}

// Clears the bar holds without a request and leaves the engine's flags and the marker holds alone.
// Pages and pictures use it to start without old bar peaks.
void ClearFirstPeakHold(CPlotEngine& plot) {
    std::fill(std::begin(plot.m_barHold), std::end(plot.m_barHold), 0.0f);
}

// One line of text centred across the plot between rows top and bottom.
void DrawCentredLine(CDC* dc, CFont& font, const CString& text, const RECT& plot, int top, int bottom) {
    CFont* oldFont = dc->SelectObject(&font);
    CRect band(plot.left, top, plot.right, bottom);
    dc->DrawText(text, -1, &band, DT_CENTER);
    dc->SelectObject(oldFont);
}

// A running measurement's progress line, at the lower left inside the plot.
void DrawStatusLine(CDC* dc, CFont& font, const CString& text, const RECT& plot) {
    CFont* oldFont = dc->SelectObject(&font);
    // The band runs from 24 to 4 units above the plot's lower edge and starts 8 units in from the
    // left.
    CRect band(plot.left + 8, plot.bottom - 24, plot.right, plot.bottom - 4);
    dc->DrawText(text, -1, &band, DT_LEFT | DT_SINGLELINE);
    dc->SelectObject(oldFont);
}

} // namespace

void CSndView::ApplyColorScheme(bool fromEngineTable, bool monochrome) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pPlot)
        return;
    CPlotColors& colors = m_pPlot->m_colors;
    // The engine's colours are copied before the scheme is applied, so each call starts from the
    // table and not from the last scheme's result. Without the copy, the plot keeps its present
    // colours except where scheme 1 or 2 replaces them.
    if (fromEngineTable)
        for (int role : {kRoleMeasureRect, kRolePlot, kRoleFrame})
            colors.SetColor(role, engine->m_PlotColors.GetColor(role));
    const int scheme = engine->m_nBackgroundColorMode;
    // Tested first so that monochrome output gets a white background even when scheme 2 asks for a
    // black plot.
    if (scheme == 1 || monochrome) {
        colors.SetColor(kRoleFrame, kWhite);
        colors.SetColor(kRolePlot, kWhite);
    } else if (scheme == 2) {
        colors.SetColor(kRolePlot, kBlack);
    } else if (scheme == 3 && fromEngineTable) {
        colors.SetColor(kRolePlot, engine->m_PlotColors.GetColor(kRolePlot));
    }
}

void CSndView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

LRESULT CSndView::OnEraseBkgnd(WPARAM, LPARAM) {
    return 0; // the plot engine paints the whole client area
}

void CSndView::OnDraw(CDC* pDC) {
    CSoundIn* engine = GetSoundIn();
    if (!pDC || !engine || !m_pPlot || !m_pSettings)
        return;
    // The first printed page sets m_bPrinting, and it stays set until OnEndPrinting. Window paints
    // arriving in between return here, so they can't disturb the plot state that the pages use.
    // RenderPicture sets the same flag for its own run.
    const bool printing = pDC->IsPrinting() != FALSE; // 1
    if (printing)
        m_bPrinting = 1;
    else if (m_bPrinting)
        return;
    if (engine->m_bSettingsChanged) { // 2
        if (CSndDoc* doc = GetDocument())
            doc->UpdateAllViews(nullptr, 0, nullptr);
        SndViewUpdate();
        engine->m_bSettingsChanged = 0;
    }
    m_pPlot->m_frameInvalid = 1; // 3
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&client);
    const bool monochrome = printing && pDC->GetDeviceCaps(NUMCOLORS) < 1024;
    ApplyColorScheme(true, monochrome); // 4
    // Zero stops the drawing after the colours are set and the frame is marked invalid. A value of
    // 1 also refreshes the level readouts; other values skip them and switch the plot's buffered
    // mode off.
    if (engine->m_bDisplayUpdate == 0)  // 5
        return;
    PrepareDraw();
    if (!printing) { // 6
        ClearRequestedPeakHolds(engine, *m_pPlot);
        if (engine->m_bDisplayUpdate == 1)
            UpdateLevelReadouts();
        else
            m_pPlot->m_bufferedMode = 0;
        DrawPlotScreen(pDC, client);
        return;
    }
    PrintPage(pDC); // 7
}

// Uses the plot without checking it, so it relies on the tests in OnDraw, as well as on
// PrepareDraw having bound the data.
void CSndView::PrintPage(CDC* pDC) {
    CPlotEngine& plot = *m_pPlot;
    ClearFirstPeakHold(plot);
    plot.m_printMode = 1;
    const int saved = pDC->SaveDC();
    // The mapping mode comes first because the extents set below have no effect in the fixed
    // mapping modes.
    pDC->SetMapMode(MM_ANISOTROPIC);
    const double w = pDC->GetDeviceCaps(HORZRES);
    const double h = pDC->GetDeviceCaps(VERTRES);
    const double a = 2.0;
    const double k = 1.0 / std::sqrt(1.1);
    // The page keeps the plot's 2:1 logical layout: the height is the width's printed extent over a.
    const int vx = static_cast<int>((w - 0.18 * w) * k);
    // For a page 5000 wide, 0.82 of the width is 4100; times k this gives vx = 3909 and vy =
    // -1954. On a height of 7000 the origin becomes (545, 2523), which centres the plot.
    const int vy = static_cast<int>((-(w - 0.18 * w) / a) * k);
    pDC->SetViewportExt(vx, vy);
    pDC->SetViewportOrg(static_cast<int>((w - vx) / 2), static_cast<int>((h - std::abs(vy)) / 2));
    // Both vertical extents are negative, so the signs cancel and y still grows downwards. In the
    // example one logical unit is about 3.8 device units in both directions, which keeps the plot
    // undistorted.
    pDC->SetWindowExt(1024, -512);
    UpdateLevelReadouts();
    pDC->FillSolidRect(CRect(0, -8, 1026, 512), plot.m_colors.GetColor(kRoleFrame));
    plot.DrawFrame(pDC, 0, 0, 1024, 512);
    plot.Draw(pDC, 0, 0, 1024, 512);
    CFont* oldFont = pDC->SelectObject(&plot.m_fontSmall);
    pDC->SetTextColor(plot.m_colors.GetColor(kRoleText));
    pDC->SetBkColor(plot.m_colors.GetColor(kRoleFrame));
    CRect caption(0, 0, 1026, 12);
    pDC->DrawText(kCaptionText, -1, &caption, DT_CENTER);
    pDC->SelectObject(&plot.m_fontReadout);
    // The annotation is placed from the page corner, not from the centred plot. Both offsets are
    // taken from the width, so the left and top margins are equal: 100 units each on a page 5000
    // wide.
    pDC->SetViewportOrg(static_cast<int>(0.02 * w), static_cast<int>(0.02 * w));
    if (m_pSettings->printAnnotations) {
        CRect notes(0, 0, 1024, 50);
        pDC->DrawText(m_pSettings->printAnnotation, &notes, DT_LEFT);
    }
    pDC->SelectObject(oldFont);
    // Brings back the mapping mode, extents, origin and text colours that were in force at SaveDC,
    // so the next page starts from the caller's state.
    pDC->RestoreDC(saved);
    plot.ResetState();
}

BOOL CSndView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CSndView::OnBeginPrinting(CDC*, CPrintInfo*) {
    if (m_pPlot)
        m_pPlot->ResetState();
}

// Lets window paints through again; until this call OnDraw drops them.
void CSndView::OnEndPrinting(CDC*, CPrintInfo*) {
    m_bPrinting = 0;
}

// Brings the plot and the engine up to date before a draw. The measurement rectangle is handed on
// as raw coordinates in two impulse response modes and as a range of level blocks in the level
// viewer; in other modes the work ends after the binding.
void CSndView::PrepareDraw() {
    UpdateImpulseResponseView(); // 3, the impulse response re-evaluated before its curves are bound
    BindPlotData();              // 1
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pPlot)
        return;
    const int mode = GetViewMode();
    if ((mode == MODE_MLS_ERESP || mode == MODE_SCHROEDERDATA) && m_pMeasureRect &&
        m_pMeasureRect->IsActive()) { // 2
        const CMeasureRect& r = *m_pMeasureRect;
        engine->m_dMeasureRect[0] = r.m_x1;
        engine->m_dMeasureRect[1] = r.m_y1;
        engine->m_dMeasureRect[2] = r.m_x2;
        engine->m_dMeasureRect[3] = r.m_y2;
        if (mode == MODE_MLS_ERESP)
            ++m_nMeasureRectPasses;
    }
    if (mode != MODE_SPL_VIEWER) // 4
        return;
    const CMeasureRect* rect = m_pPlot->m_measureRect;
    const bool marked = rect && rect->IsActive();
    const double scale = m_pPlot->m_view.m_xFactor;
    for (CEngineChannelAnalyser* analyser : engine->m_pAnalyser) {
        if (!analyser)
            continue;
        int64_t first = -1, last = -1;
        // Averaging times can differ between analysers, so the block range is worked out for each
        // one.
        const double block = analyser->m_levelMonitor.averageTime;
        if (marked && scale > 0.0 && block > 0.0) {
            // Times beyond what a block index holds count as the whole range.
            const double a = rect->m_x1 / scale / block, b = rect->m_x2 / scale / block;
            if (std::isfinite(a) && std::isfinite(b) && std::fabs(a) < 9e18 && std::fabs(b) < 9e18) {
                first = static_cast<int64_t>(a);
                last = static_cast<int64_t>(b);
            }
        }
        // Called even without a marked range: the pair -1, -1 then replaces the range of an
        // earlier rectangle.
        analyser->updateResultRange(first, last);
    }
}

// The shared last step of window paints and pictures. It must run for the autoscale job to go on
// early, because that job waits for the m_bPlotDrawn set at the end.
void CSndView::DrawPlotScreen(CDC* pDC, const CRect& rect, bool onWindow) {
    if (!m_pPlot)
        return;
    if (const CSoundIn* engine = GetSoundIn())
        m_pPlot->m_displayOption = engine->m_nDisplayOption;
    // A plot without axes and x span is a state worth a diagnostic dump, written without the command's
    // message box (the draw repeats on every tick).
    const CPlotEngine& plot = *m_pPlot;
    const bool axes = plot.m_xAxis.m_max > plot.m_xAxis.m_min && plot.m_yAxis.m_max > plot.m_yAxis.m_min;
    if (!axes && plot.m_view.GetXSpan() == 0.0) {
        // The flag allows one dump for each spell of this state. A failed write leaves it at 0, so
        // the next draw tries again, and a draw with valid axes or a span clears it for the next
        // spell.
        if (!m_bStateDumped)
            m_bStateDumped = WriteStateDump(GetAppFolderTree().GetPath(FOLDER_TEMP) + "/TessavoDump") ? 1 : 0;
    } else {
        m_bStateDumped = 0;
    }
    // The curves point into the engine's display buffers, which the work thread fills under its
    // display lock: the paint holds it too, so that no curve is read half written.
    CSoundIn* engine = GetSoundIn();
    if (engine)
        EnterCriticalSection(&engine->m_csDisplay);
    m_pPlot->DrawBuffered(pDC, rect.left, rect.top, rect.right, rect.bottom, onWindow);
    if (engine)
        LeaveCriticalSection(&engine->m_csDisplay);
    // Set after the drawing and outside the lock, so the waiting control thread sees a finished
    // draw.
    m_bPlotDrawn = 1;
}

// Replaces the caller's bitmap with a new picture of 750 by 450 pixels. Without a plot or an
// engine it returns at once and leaves the bitmap as it was.
void CSndView::RenderPicture(CBitmap& bitmap) {
    CSoundIn* engine = GetSoundIn();
    if (!m_pPlot || !engine)
        return;
    CPlotEngine& plot = *m_pPlot;
    // Both switches hold OnDraw back while the plot is set up for the picture's size.
    // DrawPlotScreen doesn't test them, so the picture itself is still drawn.
    m_bPrinting = 1; // 1
    engine->m_bDisplayUpdate = 0;
    CDC mem; // 2
    {
        CClientDC client(GetSafeHwnd() ? this : nullptr);
        mem.CreateCompatibleDC(&client);
        bitmap.DeleteObject();
        // Made to match the window's context and not the memory context: a new memory context
        // holds a one-pixel monochrome bitmap, and a bitmap compatible with it would be monochrome
        // as well.
        bitmap.CreateCompatibleBitmap(&client, kPictureWidth, kPictureHeight);
    }
    CBitmap* old = mem.SelectObject(&bitmap);
    ApplyColorScheme(false, false); // 3
    UpdateImpulseResponseView();    // a picture taken before the next draw shows the current evaluation
    BindPlotData();                 // 4: the pre-draw step
    SyncPlotCurveStyles();
    plot.ResetState();
    ClearFirstPeakHold(plot);
    UpdateLevelReadouts();
    const CRect all(0, 0, kPictureWidth, kPictureHeight);
    mem.FillSolidRect(all, plot.m_colors.GetColor(kRoleFrame));
    mem.FillSolidRect(all, 0x0707FF);
    plot.m_frameInvalid = 1; // 5
    plot.DrawFrame(&mem, 0, 0, kPictureWidth, kPictureHeight);
    DrawPlotScreen(&mem, all);
    CFont* oldFont = mem.SelectObject(&plot.m_fontLabel); // 6
    mem.SetTextColor(plot.m_colors.GetColor(kRoleText));
    mem.SetBkColor(plot.m_colors.GetColor(kRoleFrame));
    CRect caption(0, 0, kPictureWidth, 15);
    mem.DrawText(kCaptionText, -1, &caption, DT_CENTER);
    mem.SelectObject(oldFont);
    if (!m_pSettings || !m_pSettings->spectrogram) { // 7
        plot.ResetState();
    } else if (m_pSettings->spectrogram == 1 && plot.m_spectrogram.m_Nlines > 0) {
        // The spectrogram must have finished its pending work before its image is drawn into the
        // picture.
        plot.m_spectrogram.WaitIdle();
        plot.DrawSpectrogramImage(&mem, all);
    }
    // The bitmap has to leave the memory context before callers use its handle, since GDI lets a
    // bitmap be selected into just one context at a time.
    mem.SelectObject(old); // 8
    ClearRequestedPeakHolds(engine, plot);
    // Window paints are let through again. The frame is marked invalid because the last one was
    // drawn for the picture's size and not for the window's.
    m_bPrinting = 0;
    engine->m_bDisplayUpdate = 1;
    plot.m_frameInvalid = 1;
    SndViewUpdate();
}

void CSndView::OnCopyAsBitmap() {
    CBitmap bitmap;
    // Rendered before the clipboard is opened, so other programs are shut out only for the short
    // handover.
    RenderPicture(bitmap);
    if (!OpenClipboard(GetSafeHwnd()))
        return;
    // Emptying also makes this window the clipboard's owner, which must happen before data is
    // placed. Each way out after a successful open closes the clipboard again.
    if (!EmptyClipboard()) {
        AfxMessageBox("Cannot empty the Clipboard");
        CloseClipboard();
        return;
    }
    if (!SetClipboardBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()))) {
        AfxMessageBox("Unable to set Clipboard data");
        CloseClipboard();
        return;
    }
    CloseClipboard();
    // Renders a second time for the file. The name has no folder, so the file goes to the
    // process's current directory.
    SavePicture("screenshot.png", IMAGE_FORMAT_PNG);
}

void CSndView::SavePicture(const CString& path, int imageType) {
    CBitmap bitmap;
    RenderPicture(bitmap);
    CImageFile image;
    if (image.CreateFromHBITMAP(static_cast<HBITMAP>(bitmap.GetSafeHandle())))
        image.Save(path.GetString(), imageType);
}

void CSndView::SaveScreenshot(const CString& path) {
    SavePicture(path, IMAGE_FORMAT_PNG);
}

CString CSndView::DutyCycleText(const CDutyCycleState& state, const CValueRecord* values) {
    const char* kind = state.mode == 1 ? "Period" : state.mode == 3 ? "Differentiate" : "Active duration";
    double cycle = state.totalTime > 0.0 ? state.activeTime / state.totalTime : 0.0;
    // Written as a negated range test so that a NaN is caught too. An active time of 2.5 in a
    // total of 10 gives 0.25 and prints as 25.00%; a ratio outside 0 to 1 prints as 0.00%.
    if (!(cycle >= 0.0 && cycle <= 1.0))
        cycle = 0.0;
    const char* level = state.levelState == 1   ? "  signal level too low!"
                        : state.levelState == 2 ? "  signal level too high!"
                        : state.levelState == 3 ? "  countdown elapsed!"
                                                : "";
    CString text;
    text.Format("%s    Time %.0fs Cnt: %i DCycle:%.2f%% %s Peak:%0.1f Pos:%.2fms", kind, state.totalTime,
                state.count, cycle * 100.0, level, values ? values->peakLevel : 0.0,
                values ? values->peakPosition : 0.0);
    return text;
}

void CSndView::DrawReferenceCurve(CDC* pDC, const RECT& rect) {
    CSoundIn* engine = GetSoundIn();
    if (!pDC || !engine || !m_pPlot || !m_pRefPlot || !engine->m_bDisplayReference)
        return;
    const CReferenceRecord& reference = engine->m_Reference;
    // The smaller of the stated count and the stored values, so a record with fewer values than it
    // states isn't read past its end.
    const int n = std::min(reference.m_nPoints, static_cast<int>(reference.m_values.size()));
    if (n < 1)
        return;
    CPlotEngine& ref = *m_pRefPlot;
    // Data settings and view are copied from the main plot at each draw, so the reference follows
    // its zoom and axes. The lines after this replace what differs, so they must stay behind the
    // copies.
    ref.m_data = m_pPlot->m_data;
    ref.m_view = m_pPlot->m_view;
    ref.m_data.m_pointCount = n;
    ref.m_view.m_pointCount = n;
    // The reference holds the spectrum's n lines from 0 up to half its sample rate.
    ref.m_xSpacing = static_cast<double>(reference.m_nSampleRate) / n / 2.0;
    ref.m_xArray = nullptr;
    ref.m_yData = nullptr;
    ref.m_channelCount = 1;
    ref.m_channelOn[0] = 1;
    for (int c = 1; c < PLOT_MAX_CHANNELS; ++c) {
        ref.m_channelOn[c] = 0;
        ref.m_channelData[c] = nullptr;
    }
    // Points into the engine's record without copying it, so the values have to stay in place
    // until the draw is done. The pointer is set afresh at each draw.
    ref.m_channelData[0] = const_cast<float*>(reference.m_values.data());
    ref.m_polarMode = 0;
    ref.m_bandBarMode = 0;
    ref.m_levelLineOn = 0;
    ref.m_curveStyles[0] = engine->m_LineStyle[2];
    ref.UpdateCurvePens();
    ref.PrepareCurves();
    ref.Draw(pDC, rect.left, rect.top, rect.right, rect.bottom);
}

void CSndView::DrawPreLayers(CDC* pDC, const RECT& plotRect) {
    DrawReferenceCurve(pDC, plotRect); // 1
    DrawOvlPlot(pDC, plotRect);        // 2
}

// The order matters: texts come first, then the annotations are switched and moved, and the list
// is drawn last so that it shows the positions of this pass.
void CSndView::DrawPostLayers(CDC* pDC, const RECT& plotRect) {
    if (!m_pSettings || !m_pPlot)
        return;
    DrawDynamicOverlays(pDC, plotRect); // 1
    CPlotEngine& plot = *m_pPlot;
    CSoundIn* engine = GetSoundIn();
    if (engine && engine->m_DutyCycle.active) // 2
        DrawCentredLine(pDC, plot.m_fontReadout, DutyCycleText(engine->m_DutyCycle, GetLiveValues()),
                        plotRect, 20, 40);
    if (m_pSettings->tonality) // 3
        DrawCentredLine(pDC, plot.m_fontReadout, GetTonalityText(), plotRect, 20, 40);
    if (engine && engine->m_Silence.running) { // 4
        CString text;
        text.Format("Messung Ruhepegel %.1fs", engine->m_Silence.currentTime - engine->m_Silence.startTime);
        DrawCentredLine(pDC, plot.m_fontLarge, text, plotRect, 20, 50);
    }
    if (!m_strLoudnessRating.IsEmpty()) // the telephone loudness rating while its display is on
        DrawCentredLine(pDC, plot.m_fontReadout, m_strLoudnessRating, plotRect, 60, 80);
    const CString status = GetStatusText();
    if (!status.IsEmpty())
        DrawStatusLine(pDC, plot.m_fontReadout, status, plotRect);
    m_pSettings->plotRect = plotRect;                            // 5
    // Tonality markers are switched off before each placement. If three were shown last time and
    // one is needed now, the other two stay hidden; with tonality off, all of them do.
    m_pSettings->annotations.EnableByTag(kTagTonalComponent, 0); // 6
    m_pSettings->annotations.EnableByTag(kTagTonalLine, 0);
    if (m_pSettings->tonality)
        PlaceTonalityMarkers();
    CViewFileEvaluationNeighbour* files = GetViewFileEvaluationNeighbour(); // 7
    CViewRoomNeighbour* room = GetViewRoomNeighbour();
    if (files)
        files->UpdateRecordedFileMarkers(*this, pDC, plotRect);
    DrawRoomAcousticsLayer(); // the impulse response's decay fit lines
    if (room)
        room->DrawRoomAcousticsLayer(this, pDC, plotRect);
    if (files)
        files->UpdateLevelTimeCursor(*this, pDC, plotRect);
    UpdatePlayPositionLine();           // the play line of a range being played
    m_pSettings->annotations.Draw(pDC); // 8
}

// Needs the settings and the plot, which DrawPostLayers has checked. Markers stay in the
// annotation list between draws and are moved, not rebuilt.
void CSndView::PlaceTonalityMarkers() {
    CPlotElementList& list = m_pSettings->annotations;
    const CPlotEngine& plot = *m_pPlot;
    const double yMiddle = (plot.m_view.m_yMin + plot.m_view.m_yMax) / 2.0;
    // The markers of earlier draws are used again in their order; new ones are appended.
    auto place = [&](int tag, COLORREF colour, const std::vector<std::pair<float, float>>& at) {
        // Walks the elements with this tag alongside the wanted positions. With two stored markers
        // and three positions, the first two are moved and the third is appended, so the next draw
        // finds three.
        POSITION pos = list.FindNode(tag);
        for (const auto& [f, y] : at) {
            CPlotElement* e = pos ? list.GetAt(pos) : nullptr;
            if (pos)
                pos = list.FindNextNode(tag, pos);
            auto* line = dynamic_cast<CPlotLineElement*>(e);
            // Empty both when the stored markers have run out and when the tagged element is of
            // another type; a new line is made in either case.
            if (!line) {
                line = new CPlotLineElement();
                line->m_tag = tag;
                line->m_pen.DeleteObject();
                line->m_pen.CreatePen(PS_SOLID, 3, colour);
                list.AddTail(line);
            }
            // A position exactly on the edge counts as outside. Its marker is hidden but still
            // used up, so the later positions keep their places in the walk.
            const bool inside = f > plot.m_view.m_xMin && f < plot.m_view.m_xMax;
            line->m_enable = inside ? 1 : 0;
            if (!inside)
                continue;
            POINT p{0, 0};
            // Pixel positions depend on the current zoom and plot size, so they are worked out
            // again at each draw. Both ends of the line get the same pixel.
            plot.ValueToPixel(&p, f, y);
            line->m_mapMode = 0;
            line->m_x = p.x;
            line->m_y = p.y;
            line->m_point2.m_mapMode = 0;
            line->m_point2.m_x = p.x;
            line->m_point2.m_y = p.y;
        }
    };
    // A tone carries only a frequency, so its marker is put at mid height: -50 for a y range from
    // -100 to 0. The lines bring their own y values.
    std::vector<std::pair<float, float>> tones;
    for (float f : m_tonalityResult.tones)
        tones.emplace_back(f, static_cast<float>(yMiddle));
    place(kTagTonalComponent, RGB(0, 255, 255), tones);
    place(kTagTonalLine, RGB(255, 0, 255), m_tonalityResult.lines);
}
