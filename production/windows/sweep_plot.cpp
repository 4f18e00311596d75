// The sweep plot of a view: the store's values as x/y arrays, the results and harmonics commands and
// the copy of the results into another view.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/bit_fields.h"
#include "common/sorting.h"
#include "dialogs/plot_sweep_results_dlg.h"
#include "dialogs/select_window_dlg.h"
#include "dsp/fft.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "production/windows/sweep_features.h"
#include "production/windows/sweep_text.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace {

// Overlay slots the harmonic curves take.
constexpr int kHarmonicCurves = 64;

} // namespace

// Rebuilds the view's plot arrays for one result kind: a single x array shared by the channels,
// and y stored channel after channel, so channel c starts at c * points. With 100 points, channel
// 1 fills y[100] to y[199].
void CSweepFeatures::FillSweepPlot(CSndView* view, int kind) {
    CViewSettings* settings = view->m_pSettings;
    CSoundIn* engine = GetSoundIn();
    CTHDmeterHistory& store = view->m_sweepResults;
    const int points = store.m_nSteps, channels = store.m_nChannels;
    // An empty store resets the kind and the view mode and returns before the buffers are touched;
    // without settings there is no kind to reset.
    if (points < 1 || !settings) {
        if (settings)
            settings->resultCount = 0;
        view->SetViewMode(0);
        return;
    }
    // OnPlotSweepResults reads the plotted kind back from here to preselect it in its dialog and
    // to notice a change.
    settings->resultCount = kind;
    view->m_sweepType = store.m_nSweepKind;
    const int runType = store.m_nSweepKind;
    // axisOptions packs several choices: bit 0 asks for the measured frequency, the field at bit 1
    // holds the level unit, and the field at bit 5 the measured level. A value of 37 = 1 + (2 <<
    // 1) + (1 << 5) means measured frequency, unit 2 and measured level; the run type decides
    // which of them count.
    const int options = settings->axisOptions;
    const bool measuredFrequency = runType == 0 && (options & 1) != 0;
    const int levelUnit = GetBits(options, 1, 4);
    const bool measuredLevel = runType == 1 && GetBits(options, 5, 4) == 1;
    // Without an engine the load is 1, so the division in the power unit below changes nothing.
    const double R = engine ? engine->m_load_impedance : 1.0;
    // The buffers have to fit points values per channel before the loop takes its pointers from
    // the view and writes through them.
    view->EnsureSweepPlotBuffers(points, channels);
    view->m_nSweepPoints = points;
    view->m_nSweepChannels = channels;
    std::vector<float> xs(static_cast<size_t>(points));
    for (int c = 0; c < channels; ++c) {
        float* y = view->m_pSweepY + static_cast<size_t>(c) * points;
        for (int n = 0; n < points; ++n) {
            double x = view->GetSweepX(runType, n);
            if (runType == 1) {
                // The measured level is channel 0's RMS in dB for every channel, so the curves
                // share their x values. An RMS of 0.1 gives -20 dB.
                const double v =
                    measuredLevel ? 20.0 * std::log10(static_cast<double>(view->GetSweepValue(THD_ITEM_RMS, n, 0))) : x;
                // Unit 1 turns dB into an amplitude (-20 dB gives 0.1), unit 2 into a power over
                // the load (20 dB at R = 4 gives 100 / 4 = 25), and any other unit keeps dB.
                x = levelUnit == 1 ? std::pow(10.0, v / 20.0) : levelUnit == 2 ? std::pow(10.0, v / 10.0) / R : v;
            } else if (measuredFrequency) {
                x = view->GetSweepValue(THD_ITEM_PEAK_POSITION, n, 0);
            }
            xs[static_cast<size_t>(n)] = static_cast<float>(x);
            y[n] = view->GetSweepValue(kind, n, c);
        }
        // Unwrapping compares neighbouring points, so it has to run while y is still in sweep
        // order, before the sort below.
        if (kind == THD_ITEM_PHASE && engine && engine->m_bUnwrapPhase)
            UnwrapPhaseDegrees(y, points, 0);
        // The sort moves x together with y, so each channel starts from a fresh copy. Sorting xs
        // itself would pair the next channel's values with x values already moved.
        std::vector<float> channelX = xs;
        if (measuredFrequency || measuredLevel)
            SortPairsByX(channelX.data(), y, points);
        // The plot has one x array: the first channel's order.
        if (c == 0)
            std::copy(channelX.begin(), channelX.end(), view->m_pSweepX);
    }
    // Kind 0 leaves the sweep display. A run type other than 0 or 1 keeps the current mode.
    if (kind == 0) {
        view->SetViewMode(0);
    } else if (runType == 0) {
        if (view->GetViewMode() != MODE_FREQ_SWEEP)
            view->SetViewMode(MODE_FREQ_SWEEP);
        // The presets depend on the kind, so they are set even when the view is already in
        // frequency sweep mode.
        view->SetSweepAxisPresets(kind);
    } else if (runType == 1 && view->GetViewMode() != MODE_LEVEL_SWEEP) {
        view->SetViewMode(MODE_LEVEL_SWEEP);
    }
    if (engine)
        engine->m_bRedraw = 1;
}

// Shows a newly filled store: RMS is the first curve, and the zoom is reset once the new data is
// in place. For an empty store FillSweepPlot returns early, and the point count set here stays as
// the store gives it.
void CSweepFeatures::PrepareSweepPlot(CSndView* view) {
    const CTHDmeterHistory& store = view->m_sweepResults;
    view->EnsureSweepPlotBuffers(store.m_nSteps, store.m_nChannels);
    view->m_nSweepChannels = store.m_nChannels;
    view->m_nSweepPoints = store.m_nSteps;
    view->FillSweepPlot(THD_ITEM_RMS);
    view->OnZoomReset();
}

// Takes over another view's results. The sweep kind must be in the store before the plot is
// prepared, because FillSweepPlot picks the x values and the view mode from it.
void CSweepFeatures::LoadSweepResults(CSndView* view, const CTHDmeterHistory& other) {
    CTHDmeterHistory& store = view->m_sweepResults;
    store.copyFrom(other);
    store.m_nSweepKind = other.m_nSweepKind;
    view->m_sweepType = other.m_nSweepKind;
    view->PrepareSweepPlot();
    // Replaces the RMS curve that PrepareSweepPlot has just drawn: THD when the store has
    // harmonics, THDN otherwise.
    view->FillSweepPlot(store.m_nHarmonics > 0 ? THD_ITEM_THD : THD_ITEM_THDN);
}

// Lets the user pick another view of the same document. The result is null when there is no other
// view, when the dialog is cancelled or when no view has the chosen number.
CSndView* CSweepFeatures::SelectTargetWindow(CSndView* view, const CString& title) {
    CSndDoc* doc = view->GetDocument();
    std::vector<CSndView*> others;
    if (doc)
        for (POSITION pos = doc->GetFirstViewPosition(); pos;)
            if (auto* v = dynamic_cast<CSndView*>(doc->GetNextView(pos)); v && v != view)
                others.push_back(v);
    if (others.empty()) {
        AfxMessageBox("There is only one window.");
        return nullptr;
    }
    CSelectWindowDlg dlg(view);
    dlg.m_strDescription = title;
    // The dialog has room for kMaxNames entries; views beyond that are not offered.
    dlg.m_nNames = std::min<int>(static_cast<int>(others.size()), CSelectWindowDlg::kMaxNames);
    for (int i = 0; i < dlg.m_nNames; ++i)
        dlg.m_names[i] = SweepFmt("%i", others[static_cast<size_t>(i)]->m_nView + 1);
    dlg.m_nSelected = 0;
    // The selection is checked against the filled entries before it is used as an index.
    if (dlg.DoModal() != IDOK || dlg.m_nSelected < 0 || dlg.m_nSelected >= dlg.m_nNames)
        return nullptr;
    // The chosen text is turned back into a number and matched the way it was made: the view with
    // m_nView 2 is listed as "3" and found by 2 + 1 == 3.
    const int number = std::atoi(dlg.m_names[dlg.m_nSelected].GetString());
    for (CSndView* v : others)
        if (v->m_nView + 1 == number)
            return v;
    return nullptr;
}

void CSweepFeatures::OnCopySweepResults(CSndView* view) {
    const CTHDmeterHistory& store = view->m_sweepResults;
    if (store.m_nSteps < 1) {
        AfxMessageBox("Window contains no sweep measurement data");
        return;
    }
    const CString title =
        SweepFmt("%s sweep with %i points", store.m_nSweepKind == 1 ? "Level" : "Frequency", store.m_nSteps);
    CSndView* target = view->SelectTargetWindow(title);
    // The target is null after a cancel, which ends the command without a message.
    if (target && target != view)
        target->LoadSweepResults(store);
}

// Fills the dialog from the packed options and the store's scaling, and on OK writes both back and
// redraws. A cancel returns before anything is changed.
void CSweepFeatures::OnPlotSweepResults(CSndView* view) {
    CViewSettings* settings = view->m_pSettings;
    CSoundIn* engine = GetSoundIn();
    if (!settings)
        return;
    CTHDmeterHistory& store = view->m_sweepResults;
    const int oldOptions = settings->axisOptions;
    // Kept now because FillSweepPlot overwrites resultCount, and the comparison at the end needs
    // the earlier kind.
    const int oldKind = settings->resultCount;
    CPlotSweepResultsDlg dlg(view);
    dlg.m_nResultType = settings->resultCount;
    dlg.m_nUseMeasuredFreq = oldOptions & 1;
    // The stored field can hold more than the three units 0 to 2, so a larger value is brought
    // down to 2 for the dialog.
    dlg.m_nXAxis = std::clamp(GetBits(oldOptions, 1, 4), 0, 2);
    dlg.m_nUseMeasuredLevel = GetBits(oldOptions, 5, 4) == 1;
    // The display mode is stored plus one: mode 2 is kept as 3, and a field still at 0 reaches the
    // dialog as -1.
    dlg.m_nDisplayMode = GetBits(oldOptions, 9, 4) - 1;
    dlg.m_dScaleOffset = store.m_dOffset;
    dlg.m_dScaleFactor = store.m_dScaleFactor;
    if (dlg.DoModal() != IDOK)
        return;
    int options = oldOptions;
    // Starting from the old options keeps the bits that this dialog does not edit.
    options = (options & ~1) | (dlg.m_nUseMeasuredFreq ? 1 : 0);
    SetBits(&options, 1, 4, dlg.m_nXAxis);
    SetBits(&options, 5, 4, dlg.m_nUseMeasuredLevel ? 1 : 0);
    SetBits(&options, 9, 4, dlg.m_nDisplayMode + 1);
    settings->axisOptions = options;
    store.setScale(dlg.m_nDisplayMode);
    // Offset and factor are written after setScale, so the dialog's values are the ones that
    // stand.
    store.m_dOffset = dlg.m_dScaleOffset;
    store.m_dScaleFactor = dlg.m_dScaleFactor;
    const int kind = dlg.m_nResultType;
    // Without results only a kind below 1 gets through: kind 0 runs FillSweepPlot's empty path and
    // clears the display, a negative one skips the fill.
    if (store.m_nSteps > 0 || kind < 1) {
        store.m_dLoadResistance = engine ? engine->m_load_impedance : 1.0;
        if (kind >= 0) {
            view->FillSweepPlot(kind);
            view->SndViewUpdate();
        }
        // A level sweep shown in another unit or over its measured level gets its secondary axes anew.
        const bool unitChanged = GetBits(options, 1, 4) != GetBits(oldOptions, 1, 4) ||
                                 GetBits(options, 5, 4) != GetBits(oldOptions, 5, 4);
        if (unitChanged && store.m_nSweepKind == 1)
            view->ResetSecondaryAxisRanges();
        // Another kind or display mode changes the range of the y values, so the axis is scaled
        // anew; otherwise the user's scaling stays.
        if (kind != oldKind || GetBits(options, 9, 4) != GetBits(oldOptions, 9, 4))
            view->OnYAutoscale();
    } else {
        AfxMessageBox(SweepFmt(GetLangString(1000382).GetString(), (GetLangString(1000381) + " ").GetString()).GetString());
    }
}

// Draws THD as the main curve and the harmonics over it, each as a ratio to the RMS of its step.
// Slots are handed out only to drawn curves, so a skipped harmonic leaves no gap.
void CSweepFeatures::OnPlotHarmonics(CSndView* view) {
    CTHDmeterHistory& store = view->m_sweepResults;
    if (store.m_nHarmonics <= 0) {
        AfxMessageBox(
            SweepFmt(GetLangString(1000382).GetString(), ("THD " + GetLangString(1000111)).GetString()).GetString());
        return;
    }
    view->FillSweepPlot(THD_ITEM_THD);
    const CViewSettings* settings = view->m_pSettings;
    // Bit 1 selects the even multiples (2f, 4f), bit 0 the odd ones (3f, 5f). Without settings
    // both are selected, but h is then 0 and no curve is drawn.
    const int selection = settings ? settings->harmonicsMask : 3;
    const int h = std::min(settings ? settings->maxHarmonics : 0, store.m_nHarmonics);
    const int points = store.m_nSteps, runType = store.m_nSweepKind, H = store.m_nHarmonics;
    std::vector<float> x(static_cast<size_t>(points)), y(static_cast<size_t>(points));
    for (int n = 0; n < points; ++n)
        x[static_cast<size_t>(n)] = view->GetSweepX(runType, n);
    // Pairs with ResumeUpdates after the loop; a return added in between would leave the updates
    // suspended.
    view->SuspendUpdates();
    const double nyquist = store.m_dSampleRate / 2.0;
    int slot = 0;
    for (int m = 0; m < h && slot < kHarmonicCurves; ++m) {
        const bool evenMultiple = m % 2 == 0; // harmonic m is the component at (m + 2) f
        if ((evenMultiple && !(selection & 2)) || (!evenMultiple && !(selection & 1)))
            continue;
        int length = points;
        for (int n = 0; n < points; ++n) {
            // A frequency sweep's curve ends at the first step whose harmonic comes within 2% of
            // half the sample rate. At 48000 Hz the limit is 23520 Hz, so 2f ends at 11760 Hz and
            // 3f at 7840 Hz. A level sweep is not cut.
            if (runType == 0 && (m + 2) * store.m_trackingFrequency[static_cast<size_t>(n)] >= 0.98 * nyquist) {
                length = n;
                break;
            }
            const double rms = store.m_RMS[static_cast<size_t>(n)];
            // The store keeps the H harmonics of a step together: with H = 10, harmonic 2 of step
            // 3 is at 2 + 3 * 10 = 32.
            y[static_cast<size_t>(n)] = static_cast<float>(store.m_harmonics[static_cast<size_t>(m + n * H)] / rms);
        }
        view->StoreOverlay(slot, length, x.data(), y.data(), 0);
        view->SetCurveName(view->GetCurveIndexOfOverlay(slot), SweepFmt("K%i ", m + 1));
        ++slot;
    }
    view->ResumeUpdates();
    view->SyncPlotCurveStyles();
}
