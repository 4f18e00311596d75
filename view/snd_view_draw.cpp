// CSndView: painting, printing, the fixed-size picture of the view with its clipboard copy and PNG file,
// and the view's own layers that its plot engine draws before and after the curves.
#include <cmath>
#include <cstdlib>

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
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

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
    if (engine->m_bBarPeakReset[0]) {
        std::fill(std::begin(plot.m_barHold), std::end(plot.m_barHold), 0.0f);
        engine->m_bBarPeakReset[0] = 0;
    }
    if (engine->m_bBarPeakReset[1]) {
        std::fill(std::begin(plot.m_markerHold), std::end(plot.m_markerHold), 0.0f);
        engine->m_bBarPeakReset[1] = 0;
    }
}

void ClearFirstPeakHold(CPlotEngine& plot) {
    std::fill(std::begin(plot.m_barHold), std::end(plot.m_barHold), 0.0f);
}

} // namespace

void CSndView::ApplyColorScheme(bool fromEngineTable, bool monochrome) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pPlot)
        return;
    CPlotColors& colors = m_pPlot->m_colors;
    if (fromEngineTable)
        for (int role : {kRoleMeasureRect, kRolePlot, kRoleFrame})
            colors.SetColor(role, engine->m_PlotColors.GetColor(role));
    const int scheme = engine->m_nBackgroundColorMode;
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
    if (engine->m_bDisplayUpdate == 0) // 5
        return;
    PrepareDraw();
    if (!printing) { // 6
        ClearRequestedPeakHolds(engine, *m_pPlot);
        UpdateLevelReadouts();
        DrawPlotScreen(pDC, client);
        return;
    }
    PrintPage(pDC); // 7
}

void CSndView::PrintPage(CDC* pDC) {
    CPlotEngine& plot = *m_pPlot;
    ClearFirstPeakHold(plot);
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    const double w = pDC->GetDeviceCaps(HORZRES);
    const double h = pDC->GetDeviceCaps(VERTRES);
    const double a = 2.0;
    const double k = 1.0 / std::sqrt(1.1);
    // The page keeps the plot's 2:1 logical layout: the height is the width's printed extent over a.
    const int vx = static_cast<int>((w - 0.18 * w) * k);
    const int vy = static_cast<int>((-(w - 0.18 * w) / a) * k);
    pDC->SetViewportExt(vx, vy);
    pDC->SetViewportOrg(static_cast<int>((w - vx) / 2), static_cast<int>((h - std::abs(vy)) / 2));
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
    pDC->SetViewportOrg(static_cast<int>(0.02 * w), static_cast<int>(0.02 * w));
    if (m_pSettings->printAnnotations) {
        CRect notes(0, 0, 1024, 50);
        pDC->DrawText(m_pSettings->printAnnotation, &notes, DT_LEFT);
    }
    pDC->SelectObject(oldFont);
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

void CSndView::OnEndPrinting(CDC*, CPrintInfo*) {
    m_bPrinting = 0;
}

void CSndView::PrepareDraw() {
    UpdateImpulseResponseView(); // the impulse response re-evaluated before its curves are bound
    BindPlotData(); // 1
    // 2 to 4: the measure rectangle's values for the modes 36, 260 and 271 and the impulse-response
    // display step join with the measure-rectangle commands and the room-acoustics view.
}

void CSndView::DrawPlotScreen(CDC* pDC, const CRect& rect) {
    if (!m_pPlot)
        return;
    m_pPlot->DrawBuffered(pDC, rect.left, rect.top, rect.right, rect.bottom);
    m_bPlotDrawn = 1;
}

void CSndView::RenderPicture(CBitmap& bitmap) {
    CSoundIn* engine = GetSoundIn();
    if (!m_pPlot || !engine)
        return;
    CPlotEngine& plot = *m_pPlot;
    m_bPrinting = 1; // 1
    engine->m_bDisplayUpdate = 0;
    CDC mem; // 2
    {
        CClientDC client(GetSafeHwnd() ? this : nullptr);
        mem.CreateCompatibleDC(&client);
        bitmap.DeleteObject();
        bitmap.CreateCompatibleBitmap(&client, kPictureWidth, kPictureHeight);
    }
    CBitmap* old = mem.SelectObject(&bitmap);
    ApplyColorScheme(false, false); // 3
    BindPlotData(); // 4: the pre-draw step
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
    if (!m_pSettings || !m_pSettings->spectrogram) // 7
        plot.ResetState();
    mem.SelectObject(old); // 8
    ClearRequestedPeakHolds(engine, plot);
    m_bPrinting = 0;
    engine->m_bDisplayUpdate = 1;
    plot.m_frameInvalid = 1;
    SndViewUpdate();
}

void CSndView::OnCopyAsBitmap() {
    CBitmap bitmap;
    RenderPicture(bitmap);
    if (!OpenClipboard(GetSafeHwnd()))
        return;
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

void CSndView::DrawPreLayers(CDC* pDC, const RECT& plotRect) {
    // The reference curve needs the engine's reference record, which is not there yet.
    DrawOvlPlot(pDC, plotRect);
}

void CSndView::DrawPostLayers(CDC* pDC, const RECT& plotRect) {
    if (!m_pSettings || !m_pPlot)
        return;
    DrawDynamicOverlays(pDC, plotRect);
    CPlotEngine& plot = *m_pPlot;
    if (m_pSettings->tonality) { // 3: no tonality result is kept by the view yet
        CFont* oldFont = pDC->SelectObject(&plot.m_fontReadout);
        CRect band(plotRect.left, 20, plotRect.right, 40);
        pDC->DrawText("Tonality: no data available", -1, &band, DT_CENTER);
        pDC->SelectObject(oldFont);
    }
    // The decay plot's fit lines.
    DrawRoomAcousticsLayer();
    m_pSettings->plotRect = plotRect; // 5
    m_pSettings->annotations.EnableByTag(kTagTonalComponent, 0); // 6
    m_pSettings->annotations.EnableByTag(kTagTonalLine, 0);
    m_pSettings->annotations.Draw(pDC); // 8
}
