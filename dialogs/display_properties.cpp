/*
 * Loads the settings of a measurement view, the sound engine and the plot engine into ten property
 * pages, runs them as one modal sheet and stores the edited values on OK. Fill and WriteBack
 * mirror each other, so an option added to one needs its counterpart in the other. In between, the
 * edits live only in the page objects, which is why a cancelled sheet can simply be dropped. The
 * marker frequencies take a different path: their page works through a pointer, so
 * RunDisplayProperties lends it a local array and copies that back itself after WriteBack.
 */
#include "dialogs/display_properties.h"

#include <algorithm>

#include "dialogs/disp_prop_2nd.h"
#include "dialogs/disp_prop_3d.h"
#include "dialogs/disp_prop_bar.h"
#include "dialogs/disp_prop_color.h"
#include "dialogs/disp_prop_linestyles.h"
#include "dialogs/disp_prop_marker.h"
#include "dialogs/disp_prop_sheet.h"
#include "dialogs/disp_prop_special.h"
#include "dialogs/disp_prop_special1.h"
#include "dialogs/disp_prop_spectrogram.h"
#include "dialogs/display_dialog_templates.h"
#include "dialogs/entry/disp_prop_zoom.h"
#include "dialogs/entry/zoom_range_check.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"

namespace {

// Holds the pages and their tab titles for one run of the sheet. The sheet gets plain pointers to
// the pages, and the pages point into titles, so this object must outlive the sheet and must not
// be moved or copied once Fill has run.
struct Pages {
    CDispProp_zoom zoom;
    CDispProp_bar bar;
    CDispProp_2nd math;
    CDispProp_linestyles lines;
    CDispProp_color color;
    CDispProp_spectrogram spectrogram;
    CDispProp_marker marker;
    CDispProp_special special;
    CDispProp_3d threeD;
    CDispProp_special1 reduction{IDD_DISPPROP_SPECIAL1};
    CString titles[10];
};

// Fills all ten pages even when guiMode leaves some out of the sheet, because WriteBack reads all
// ten regardless and would otherwise store the pages' initial values over the real settings.
void Fill(Pages& p, CViewSettings& settings, CSoundIn& engine, CPlotEngine& plot) {
    const CAxisProp& axis = settings.workAxes[0];
    p.zoom.m_Zoom.m_bXLog = axis.logX;
    p.zoom.m_Zoom.m_bYLog = axis.dbY;
    p.zoom.m_Zoom.m_dYMin = axis.yMin;
    p.zoom.m_Zoom.m_dYMax = axis.yMax;
    p.zoom.m_Zoom.m_dXMin = axis.xMin;
    p.zoom.m_Zoom.m_dXMax = axis.xMax;

    p.bar.m_nBarsPerOctave = settings.barsPerOctave;
    p.bar.m_bBarGraph = settings.barGraph;
    p.bar.m_bPeakHold = settings.peakHold;
    p.bar.m_dBarDecay = settings.barDecay;
    p.bar.m_dPeakDecay = settings.peakDecay;
    p.bar.m_bWideBandLevel = settings.wideBandLevel;
    p.bar.m_bBandLevel = settings.bandLevel;

    p.math.m_nMathMode = settings.mathMode;
    p.math.m_nMathFunction = settings.mathFunction;

    p.special.m_nRefreshMs = settings.refreshMs;
    p.special.m_nMaxHarmonics = settings.maxHarmonics;
    // Bit 0 of the mask means even harmonics and bit 1 odd ones: a mask of 2 ticks only the odd
    // box, 3 ticks both.
    p.special.m_bEvenHarmonics = (settings.harmonicsMask & 1) ? 1 : 0;
    p.special.m_bOddHarmonics = (settings.harmonicsMask & 2) ? 1 : 0;
    p.special.m_bPlotPercent = settings.thdPlotPercent;
    p.special.m_nHistoryDepth = settings.historyDepth;
    p.special.m_bJetColor = settings.jetColor;
    p.special.m_bSmoothing = engine.m_bSmoothing;
    p.special.m_nSmoothing = static_cast<int>(engine.m_dSmoothingOctaves);
    p.special.m_bPeakInterpolate = engine.m_bPeakInterpolate;

    for (int r = 0; r < CDispProp_linestyles::ROWS; ++r)
        p.lines.m_LineStyle[r] = engine.m_LineStyle[r];
    // The first two rows show the styles of the view's two channels, which replace what the loop
    // has just taken from the engine. These lines must therefore stay after the loop.
    p.lines.m_LineStyle[0] = settings.channels.get(0).lineStyle;
    p.lines.m_LineStyle[1] = settings.channels.get(1).lineStyle;

    p.color.m_nBackgroundMode = engine.m_nBackgroundColorMode;
    p.color.m_nBackgroundIndex = engine.m_PlotColors.GetColorIndex(0);
    p.color.m_nFrameIndex = engine.m_PlotColors.GetColorIndex(1);

    // The sense is inverted here and in the next line: colour 0 means greyscale, and direction
    // mode 0 means swapped axes. WriteBack has to invert both in the same way.
    p.spectrogram.m_bGreyscale = engine.m_nSpectrogramColor == 0 ? 1 : 0;
    p.spectrogram.m_bSwapAxes = plot.m_spectrogram.m_direction_mode == 0 ? 1 : 0;
    p.spectrogram.m_bReverseTime = plot.m_spectrogram.m_timeMapping.m_reversed;
    p.spectrogram.m_bReverseFrequency = plot.m_spectrogram.m_freqMapping.m_reversed;

    p.marker.m_bShow = engine.m_bMarkers;
    p.marker.m_nCount = engine.m_nMarkerCount;
    p.marker.m_pFrequencies = engine.m_dMarker;

    p.threeD.SetFromFlags(engine.m_nViewFlags);
    p.reduction.m_nDecimateMode = settings.decimateMode;

    // Tab titles: the zoom, marker and 3-D pages keep their templates' captions.
    struct Title {
        CPropertyPage* page;
        int text;
    } const titled[] = {{&p.bar, 1000302},      {&p.math, 1000321},        {&p.lines, 1000238},
                        {&p.color, 1000239},    {&p.spectrogram, 1000283}, {&p.special, 1000319},
                        {&p.reduction, 1000330}};
    int i = 0;
    for (const Title& t : titled) {
        p.titles[i] = GetLangStringUpper(t.text);
        // Without PSP_USETITLE, Windows ignores pszTitle and shows the template's caption. The
        // pointer refers to the buffer inside titles[i], so that string must stay unchanged while
        // the sheet exists.
        t.page->m_psp.dwFlags |= PSP_USETITLE;
        t.page->m_psp.pszTitle = p.titles[i].GetString();
        ++i;
    }
}

// Expects axis ranges that have already passed CheckZoomRanges. The marker frequencies are not
// stored here, only their count and the show flag.
void WriteBack(const Pages& p, CViewSettings& settings, CSoundIn& engine, CPlotEngine& plot) {
    CAxisProp& axis = settings.workAxes[0];
    axis.logX = p.zoom.m_Zoom.m_bXLog;
    axis.dbY = p.zoom.m_Zoom.m_bYLog;
    axis.yMin = p.zoom.m_Zoom.m_dYMin;
    axis.yMax = p.zoom.m_Zoom.m_dYMax;
    axis.xMin = p.zoom.m_Zoom.m_dXMin;
    // Not beyond what the view's sample rate can show (a view without a known rate has no such limit).
    axis.xMax = p.zoom.m_Zoom.m_dXMax;
    // At a sample rate of 48000 the limit is 48000 / 2 - 100 = 23900: an entered maximum of 30000
    // is stored as 23900, while 20000 stays as it is.
    if (settings.sampleRate > 0)
        axis.xMax = std::min(axis.xMax, settings.sampleRate / 2 - 100);

    settings.barsPerOctave = p.bar.m_nBarsPerOctave;
    settings.barGraph = p.bar.m_bBarGraph;
    settings.peakHold = p.bar.m_bPeakHold;
    settings.barDecay = p.bar.m_dBarDecay;
    settings.peakDecay = p.bar.m_dPeakDecay;
    settings.wideBandLevel = p.bar.m_bWideBandLevel;
    settings.bandLevel = p.bar.m_bBandLevel;

    settings.mathMode = p.math.m_nMathMode;
    settings.mathFunction = p.math.m_nMathFunction;

    settings.refreshMs = p.special.m_nRefreshMs;
    settings.maxHarmonics = p.special.m_nMaxHarmonics;
    // The mask is built afresh from the two boxes: odd alone gives 2, both give 1 | 2 = 3, neither
    // gives 0. Other bits it may have held are dropped.
    settings.harmonicsMask = (p.special.m_bEvenHarmonics ? 1 : 0) | (p.special.m_bOddHarmonics ? 2 : 0);
    settings.thdPlotPercent = p.special.m_bPlotPercent;
    settings.historyDepth = p.special.m_nHistoryDepth;
    settings.jetColor = p.special.m_bJetColor;
    engine.m_bSmoothing = p.special.m_bSmoothing;
    engine.m_dSmoothingOctaves = p.special.m_nSmoothing;
    engine.m_bPeakInterpolate = p.special.m_bPeakInterpolate;

    // Rows 0 and 1 are stored twice, here in the engine and below in the channels, from which Fill
    // reads them next time. UpdatePen follows each assignment so that it works on the new style of
    // that particular copy.
    for (int r = 0; r < CDispProp_linestyles::ROWS; ++r) {
        engine.m_LineStyle[r] = p.lines.m_LineStyle[r];
        engine.m_LineStyle[r].UpdatePen();
    }
    for (int c = 0; c < 2; ++c) {
        settings.channels.get(c).lineStyle = p.lines.m_LineStyle[c];
        settings.channels.get(c).lineStyle.UpdatePen();
    }

    engine.m_nBackgroundColorMode = p.color.m_nBackgroundMode;
    engine.m_PlotColors.SetColorIndex(0, p.color.m_nBackgroundIndex);
    engine.m_PlotColors.SetColorIndex(1, p.color.m_nFrameIndex);

    engine.m_nSpectrogramColor = p.spectrogram.m_bGreyscale ? 0 : 1;
    // The plot engine keeps its own copy of the colour choice. It is taken from the engine's
    // member, so the line above must run first.
    plot.m_spectrogramColor = engine.m_nSpectrogramColor;
    plot.m_spectrogram.m_direction_mode = p.spectrogram.m_bSwapAxes ? 0 : 1;
    plot.m_spectrogram.m_timeMapping.m_reversed = p.spectrogram.m_bReverseTime;
    plot.m_spectrogram.m_freqMapping.m_reversed = p.spectrogram.m_bReverseFrequency;

    engine.m_bMarkers = p.marker.m_bShow;
    // Keeps the count within the kMarkers entries that the caller copies: -1 would be stored as 0,
    // and anything above kMarkers as kMarkers.
    engine.m_nMarkerCount = std::clamp(p.marker.m_nCount, 0, static_cast<int>(CSoundIn::kMarkers));

    engine.m_nViewFlags = p.threeD.GetFlags();
    settings.decimateMode = p.reduction.m_nDecimateMode;
}

} // namespace

INT_PTR RunDisplayProperties(CViewSettings& settings, CSoundIn& engine, CPlotEngine& plot, int guiMode,
                             CWnd* pParent) {
    Pages p;
    Fill(p, settings, engine, plot);
    // The marker page edits a copy: the engine's list changes only when the whole sheet is written.
    double markers[CSoundIn::kMarkers];
    std::copy(engine.m_dMarker, engine.m_dMarker + CSoundIn::kMarkers, markers);
    // Fill pointed the page at the engine's own array, so the redirection has to come after Fill
    // and before the sheet is shown.
    p.marker.m_pFrequencies = markers;

    CDispProp_sheet sheet(GetLangString(1000085), pParent);
    // The order of each list is the order of the tabs.
    if (guiMode == 1) {
        for (CPropertyPage* page :
             {static_cast<CPropertyPage*>(&p.zoom), static_cast<CPropertyPage*>(&p.color),
              static_cast<CPropertyPage*>(&p.lines)})
            sheet.AddPage(page);
    } else {
        for (CPropertyPage* page :
             {static_cast<CPropertyPage*>(&p.zoom), static_cast<CPropertyPage*>(&p.bar),
              static_cast<CPropertyPage*>(&p.math), static_cast<CPropertyPage*>(&p.lines),
              static_cast<CPropertyPage*>(&p.color), static_cast<CPropertyPage*>(&p.spectrogram),
              static_cast<CPropertyPage*>(&p.marker), static_cast<CPropertyPage*>(&p.special),
              static_cast<CPropertyPage*>(&p.threeD), static_cast<CPropertyPage*>(&p.reduction)})
            sheet.AddPage(page);
    }

    INT_PTR result = IDCANCEL;
    // A failed range check runs the same sheet again over the same page objects. Cancelling in any
    // round leaves the loop before WriteBack, so entries from earlier rounds are not stored
    // either.
    for (;;) {
        if (sheet.DoModal() != IDOK)
            break;
        if (!CheckZoomRanges(p.zoom.m_Zoom, false))
            continue; // shown again with what was entered
        WriteBack(p, settings, engine, plot);
        std::copy(markers, markers + CSoundIn::kMarkers, engine.m_dMarker);
        result = IDOK;
        break;
    }
    engine.m_bInvalidateRequest = 1;
    plot.ResetState();
    return result;
}
