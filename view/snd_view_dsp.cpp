// CSndView: the DSP filter commands and the microphone correction presets. The settings live in the
// one engine, so a command in one window changes the processing of every window; the check marks read
// channel 0 back. Values reach the engine under its input lock, between two blocks of the chain.
#include <cmath>
#include <memory>
#include <vector>

#include "common/controls/file_choosers.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/numeric_helpers.h"
#include "common/path_helpers.h"
#include "dialogs/filter_designer_dlg.h"
#include "dialogs/filter_designer_iir_dlg.h"
#include "dialogs/frequency_response_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "settings/ref_curve.h"
#include "settings/view_settings.h"
#include "view/dsp_filter_array.h"
#include "view/engine_input_lock.h"
#include "view/snd_view.h"
#include "view/view_dsp_dialogs_neighbour.h"

namespace {

// Each row gives the command id, the label, then gain in dB, frequency and Q. Rows are found by id
// and not by position, since the ids are neither contiguous nor in order (33257 comes after
// 33259). An id must stay unique, because the search stops at the first match.
const CSndView::MicCapsulePreset kCapsules[] = {
    {33255, "38232/1", 19.1, 12980.0, 3.06},  {33256, "38181/2", 14.3, 11000.0, 2.353846153846154},
    {33258, "35005/3", 17.9, 11890.0, 3.06},  {33259, "26039/4", 14.0, 10800.0, 2.185714285714286},
    {33257, "18998/5", 10.7, 9580.0, 1.7},    {33260, "38108/6", 14.0, 11000.0, 2.185714285714286},
    {33261, "1394x/7", 21.5, 15850.0, 2.907}, {33289, "17639/1", 16.0, 9750.0, 2.85},
    {33290, "17638/2", 16.0, 9750.0, 2.85},   {33291, "17637/3", 15.2, 9650.0, 2.85},
    {33292, "17636/4", 14.5, 9350.0, 2.47},   {33293, "17635/5", 14.1, 9850.0, 2.28},
    {33294, "17634/6", 14.4, 9650.0, 2.47},   {33295, "17633/7", 15.4, 10100.0, 2.85},
};

double EngineRate(const CSoundIn& engine) {
    return static_cast<double>(engine.m_nSampleRate);
}

} // namespace

// --- tables and computations

const CSndView::MicCapsulePreset* CSndView::GetMicCapsulePresets(int* count) {
    // A caller that only wants the table may pass null for the count. The count comes from the
    // array itself, so a new row needs no second edit.
    if (count)
        *count = static_cast<int>(sizeof(kCapsules) / sizeof(kCapsules[0]));
    return kCapsules;
}

// Linear search by command id. Null means the id is no preset, and OnMicCapsulePreset relies on
// that to ignore it.
const CSndView::MicCapsulePreset* CSndView::FindMicCapsulePreset(UINT id) {
    for (const MicCapsulePreset& p : kCapsules)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Multiplies the linear magnitudes of channel 0's enabled stages into y; with none enabled the
// curve stays at 1. Both arrays must hold kResponsePoints values. The call writes rates into the
// live filters and designs them, so the caller has to hold the engine's input lock, as
// ShowResponse does.
void CSndView::ComputeTotalResponse(CDspFilterArray& filters, double fs, bool freeFilters, bool equalizers,
                                    float* x, float* y) {
    for (int i = 0; i < kResponsePoints; ++i) {
        // The grid runs from 0 up to just below fs, not only to half of it: at 48000 Hz the point
        // halfway along lies at 24000 Hz.
        x[i] = static_cast<float>(i * fs / kResponsePoints);
        y[i] = 1.0f;
    }
    if (freeFilters)
        for (int k = 0; k < CDspFilterArray::kFilters; ++k) {
            CIIRfilter& f = filters.FreeFilter(0, k);
            if (!f.enable())
                continue;
            // The rate has to be in place before the decimation and the design are worked out from
            // it. This is done on each call, since EditFreeFilter stores new settings without
            // designing them, and the curve would otherwise show the old filter.
            f.m_sampleRate = fs;
            f.selectDecimation();
            f.design();
            for (int i = 0; i < kResponsePoints; ++i)
                y[i] = static_cast<float>(y[i] * f.magnitudeAt(x[i]));
        }
    if (equalizers)
        for (int k = 0; k < CDspFilterArray::kFilters; ++k) {
            CBiquadBilinear& s = filters.Equalizer(0, k);
            if (!s.m_enabled)
                continue;
            s.m_fs = fs;
            // Designing clears the section's state; with nothing changed the coefficients are current.
            if (s.needsDesign())
                s.design();
            for (int i = 0; i < kResponsePoints; ++i)
                y[i] = static_cast<float>(y[i] * s.response(x[i]));
        }
}

// Returns a warning when one FFT bin is wider than a tenth of the hum's base frequency, and an
// empty text when there is nothing to warn about. At 48000 Hz, 4096 points and a base of 50 Hz,
// the bin counts as 11 whole hertz against a limit of 5; the size proposed is then derived from
// 48000 / 5 = 9600 points.
CString CSndView::HumResolutionMessage(unsigned sampleRate, int fftSize, double baseFrequency) {
    CString text;
    // Written as a negated comparison so that a NaN base is refused along with zero and negative
    // ones. The size check prevents a division by zero and a negative size turning into a huge
    // unsigned one.
    if (!(baseFrequency > 0.0) || fftSize <= 0)
        return text;
    const unsigned resolution = sampleRate / static_cast<unsigned>(fftSize);
    if (resolution > baseFrequency / 10.0)
        text.Format(
            "Currently the frequency resolution is %.2fHz. Please increase the FFT size to at least %i",
            static_cast<double>(resolution),
            NextPowerOfTwo(static_cast<int>(std::ceil(sampleRate / (baseFrequency / 10.0)))));
    return text;
}

// --- the filter editors

void CSndView::EditFreeFilter(int k, CDspFilterArray& filters) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || k < 0 || k >= CDspFilterArray::kFilters)
        return;
    CFilterDesignerDlg dlg(this);
    {
        // The lock covers only the copying into the dialog. Held across DoModal, it would keep the
        // chain waiting for as long as the user leaves the dialog open.
        CEngineInputLock lock(*engine);
        const CIIRfilter& first = filters.FreeFilter(0, k);
        dlg.m_nEnabled = first.enable();
        dlg.m_dHighCut = first.m_frequencyHigh;
        dlg.m_dLowCut = first.m_frequencyLow;
        dlg.m_nOrder = first.m_order;
        dlg.m_nStopBand = first.m_bandStop;
        dlg.m_nType = first.m_prototype;
        dlg.m_nCascade = first.m_cascade;
        dlg.m_dRipple = first.m_ripple;
    }
    dlg.m_dSampleRate = EngineRate(*engine);
    if (dlg.DoModal() != IDOK)
        return;
    {
        CEngineInputLock lock(*engine);
        CIIRfilterSettings s;
        // Starting from the stored settings keeps channel 0's value for anything the dialog does
        // not set.
        filters.FreeFilter(0, k).getParams(s);
        s.m_enable = dlg.m_nEnabled;
        s.m_frequencyHigh = dlg.m_dHighCut;
        s.m_frequencyLow = dlg.m_dLowCut;
        s.m_order = dlg.m_nOrder;
        s.m_stopband = dlg.m_nStopBand;
        s.m_prototype = dlg.m_nType;
        s.m_cascade = dlg.m_nCascade;
        s.m_passbandRipple = dlg.m_dRipple;
        for (int c = 0; c < CDspFilterArray::kChannels; ++c) {
            CIIRfilter& f = filters.FreeFilter(c, k);
            f.setParams(s);
            f.m_designedRate = -1.0; // every channel designs it again before its next block
        }
    }
    if (dlg.m_nCopyAsOverlay) {
        // The preview is computed again here so that the plot copied below matches the values
        // accepted with OK.
        dlg.ComputePreview();
        CString name;
        // Slots count from 0 in the code and from 1 for the user: k = 0 becomes "Filter #1".
        name.Format("Filter #%i", k + 1);
        CopyPreviewAsOverlay(dlg.m_preview.m_plot, name);
    }
}

// Same course as EditFreeFilter, with one difference: each section is designed here at once
// instead of being marked for a later design.
void CSndView::EditEqualizerFilter(int k, CDspFilterArray& filters) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || k < 0 || k >= CDspFilterArray::kFilters)
        return;
    CFilterDesignerIIRDlg dlg(this);
    {
        CEngineInputLock lock(*engine);
        const CBiquadBilinear& first = filters.Equalizer(0, k);
        dlg.m_nEnabled = first.m_enabled;
        dlg.m_dFrequency = first.m_f;
        dlg.m_nType = first.m_type;
        dlg.m_dGain = first.m_G;
        dlg.m_dQ = first.m_Q;
        dlg.m_nCascade = first.m_cascade;
    }
    const double fs = EngineRate(*engine);
    dlg.m_dSampleRate = fs;
    if (dlg.DoModal() != IDOK)
        return;
    {
        CEngineInputLock lock(*engine);
        for (int c = 0; c < CDspFilterArray::kChannels; ++c) {
            CBiquadBilinear& s = filters.Equalizer(c, k);
            s.m_enabled = dlg.m_nEnabled;
            s.m_f = dlg.m_dFrequency;
            s.m_type = dlg.m_nType;
            s.m_G = dlg.m_dGain;
            s.m_Q = dlg.m_dQ;
            s.m_cascade = dlg.m_nCascade;
            s.m_fs = fs;
            // The design must follow the new values and the rate, and must stay under the lock: it
            // clears the section's state, which the chain must not be using at that moment.
            s.design();
        }
    }
    if (dlg.m_nCopyAsOverlay) {
        dlg.ComputePreview();
        CString name;
        name.Format("Filter EQ #%i", k + 1);
        CopyPreviewAsOverlay(dlg.m_preview.m_plot, name);
    }
}

// Common part of the response commands. The curve is calculated under the lock into local arrays,
// and the dialog opens only after the lock is gone.
void CSndView::ShowResponse(CDspFilterArray& filters, bool freeFilters, bool equalizers) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    std::vector<float> x(kResponsePoints), y(kResponsePoints);
    {
        CEngineInputLock lock(*engine);
        ComputeTotalResponse(filters, EngineRate(*engine), freeFilters, equalizers, x.data(), y.data());
    }
    CFrequencyResponseDlg dlg(this);
    dlg.m_nPoints = kResponsePoints;
    // The dialog gets bare pointers into x and y, so both vectors must outlive it and must not be
    // resized while it is open.
    dlg.m_pFrequencies = x.data();
    dlg.m_pMagnitudes = y.data();
    if (dlg.DoModal() != IDOK || !dlg.m_nCopyAsOverlay)
        return;
    // The preview plot is filled again with the whole curve and its own frequencies, since
    // CopyPreviewAsOverlay takes its points from the plot and not from these vectors.
    dlg.m_preview.SetCurve(y.data(), kResponsePoints, 1.0, x.data());
    CopyPreviewAsOverlay(dlg.m_preview.m_plot, "Filter EQ");
}

void CSndView::ShowTotalResponse(CDspFilterArray& filters, bool withEqualizers) {
    ShowResponse(filters, true, withEqualizers);
}

void CSndView::ShowEqualizerResponse(CDspFilterArray& filters) {
    ShowResponse(filters, false, true);
}

// Replaces overlay 0 with a copy of the preview's first curve. The points must be copied, because
// the callers pass a plot that belongs to a dialog on their own stack.
void CSndView::CopyPreviewAsOverlay(const CPlotEngine& preview, const CString& name) {
    if (!m_pSettings)
        return;
    const int n = preview.GetPointCount();
    // An empty preview leaves the present overlay as it is.
    if (n <= 0)
        return;
    // Both arrays are allocated before the overlay is touched. If the second allocation throws,
    // the first is freed and the old overlay is still whole.
    std::unique_ptr<float[]> xs(new float[static_cast<size_t>(n)]);
    std::unique_ptr<float[]> ys(new float[static_cast<size_t>(n)]);
    for (int i = 0; i < n; ++i) {
        xs[static_cast<size_t>(i)] = static_cast<float>(preview.GetXValue(i));
        ys[static_cast<size_t>(i)] = preview.GetYValue(0, i);
    }
    COverlay_settings& overlay = m_pSettings->overlays[0];
    // The old curve has to go before its pointers are overwritten, or nothing would refer to its
    // arrays any more. From here the overlay owns the new ones, which is why the unique pointers
    // give them up below.
    overlay.curve.release();
    overlay.curve.ownsData = 1;
    overlay.curve.count = n;
    overlay.curve.step = 0.0;
    overlay.curve.xValues = xs.release();
    overlay.curve.yValues = ys.release();
    // A frequency-domain curve of linear magnitudes: factor 1, dB factor 20, offset 0.
    overlay.viewMode = MODE_FFT;
    overlay.plotScale1 = 1.0;
    // With a factor of 20, a linear magnitude of 0.5 reads as 20 * log10(0.5), about -6 dB.
    overlay.plotScale2 = 20.0;
    overlay.plotScale3 = 0.0;
    overlay.name = name;
    // The overlay's plot may not exist. If it does, it takes over the preview's axis modes in both
    // its data and its view part before the curves are prepared, so that they are prepared for the
    // right scale.
    if (CPlotEngine* plot = m_pOverlayPlot[0]) {
        plot->m_data.m_valueLogMode = preview.m_data.m_valueLogMode;
        plot->m_view.m_valueLogMode = preview.m_view.m_valueLogMode;
        plot->m_data.m_yLog = preview.m_data.m_yLog;
        plot->m_view.m_yLog = preview.m_view.m_yLog;
        plot->PrepareCurves();
    }
    overlay.visible = 1;
    SndViewUpdate();
}

// --- the channel processing dialogs

void CSndView::EditDelay() {
    CSoundIn* engine = GetSoundIn();
    CViewDspDialogsNeighbour* dialogs = GetViewDspDialogsNeighbour();
    if (!engine || !dialogs)
        return;
    DspDelayValues v;
    v.channel = 0;
    v.delaySamples = engine->m_DirectForm[0].m_order;
    v.enabled = engine->m_DirectForm[0].m_enable;
    // The channel comes back from the dialog and is used as an array index below, hence the range
    // check.
    if (!dialogs->EditDelay(*this, v) || v.channel < 0 || v.channel >= CSoundIn::kChannels)
        return;
    // A running engine is stopped for the change and started again afterwards; one that stood
    // still stays so. This comes after the dialog, so cancelling never interrupts the sound.
    const bool wasRunning = engine->IsRunning() != 0;
    if (wasRunning)
        OnStop();
    {
        CEngineInputLock lock(*engine);
        CDirectFormFilter& stage = engine->m_DirectForm[v.channel];
        // A negative delay becomes 0: -5 samples are stored as 0. The reset comes last so that it
        // works with the new length.
        stage.m_order = v.delaySamples < 0 ? 0 : v.delaySamples;
        stage.m_enable = v.enabled;
        stage.reset();
    }
    if (wasRunning)
        OnStart();
}

void CSndView::EditHumFilter() {
    CSoundIn* engine = GetSoundIn();
    CViewDspDialogsNeighbour* dialogs = GetViewDspDialogsNeighbour();
    if (!engine || !dialogs)
        return;
    DspHumValues v;
    v.enabled = engine->m_bHumRemoval;
    v.baseFrequency = engine->m_dHumFundamental;
    v.maximumFrequency = engine->m_dHumUpperFrequency;
    if (!dialogs->EditHumFilter(*this, v))
        return;
    // Only a hint: the settings are taken whether or not the text appears. The box is shown before
    // the lock is taken, so the chain does not wait for the user to close it.
    const CString text = HumResolutionMessage(engine->m_nSampleRate, engine->fft_size, v.baseFrequency);
    if (!text.IsEmpty())
        AfxMessageBox(text);
    CEngineInputLock lock(*engine);
    engine->m_bHumRemoval = v.enabled;
    // A base of 0 or below would never reach the maximum: it is not taken.
    if (v.baseFrequency > 0.0)
        engine->m_dHumFundamental = v.baseFrequency;
    engine->m_dHumUpperFrequency = v.maximumFrequency;
}

void CSndView::EditChannelMerge() {
    CSoundIn* engine = GetSoundIn();
    CViewDspDialogsNeighbour* dialogs = GetViewDspDialogsNeighbour();
    if (!engine || !dialogs)
        return;
    // A reference to the engine's own stage, so the assignments at the end take effect directly.
    // The dialog works on the separate copy v, and cancelling leaves the stage untouched.
    CDualRangeCombiner& merge = engine->m_DualRange;
    DspChannelMergeValues v;
    v.active = merge.m_enable;
    v.hiSenseThreshold_dBFS = merge.m_dThreshold;
    v.channelOffset_dB = merge.m_dGain;
    v.blockLength = merge.m_nHold;
    v.algorithm = merge.m_nMode;
    if (!dialogs->EditChannelMerge(*this, v))
        return;
    CEngineInputLock lock(*engine);
    merge.m_enable = v.active;
    merge.m_dThreshold = v.hiSenseThreshold_dBFS;
    merge.m_dGain = v.channelOffset_dB;
    merge.m_nHold = v.blockLength;
    merge.m_nMode = v.algorithm;
}

void CSndView::EditRiaa() {
    CSoundIn* engine = GetSoundIn();
    CViewDspDialogsNeighbour* dialogs = GetViewDspDialogsNeighbour();
    if (!engine || !dialogs)
        return;
    DspRiaaValues v;
    v.enabled = engine->m_RIAA[0].m_section.m_enable;
    v.inverse = engine->m_RIAA[0].m_section.m_inverse;
    if (!dialogs->EditRiaa(*this, v))
        return;
    CEngineInputLock lock(*engine);
    // The dialog was filled from the first filter, but all of them get the result. The reset flag
    // is raised under the same lock as the settings, so the chain meets both together.
    for (CRIAAfilter& riaa : engine->m_RIAA) {
        riaa.m_section.m_enable = v.enabled;
        riaa.m_section.m_inverse = v.inverse;
        riaa.m_reset = 1;
    }
}

void CSndView::EditBandFilter(int kind) {
    CSoundIn* engine = GetSoundIn();
    CViewDspDialogsNeighbour* dialogs = GetViewDspDialogsNeighbour();
    if (!engine || !dialogs)
        return;
    // Kind 1 selects the third-octave filter; any other value falls to the octave filter.
    const bool third = kind == 1;
    DspBandFilterValues v;
    v.kind = third ? 1 : 0;
    // The field names do not match what they carry: band holds the engine's table setting and
    // stopBand its band setting. The write-back below uses the same pairing, and the two must stay
    // in step.
    v.band = third ? engine->m_nThirdOctaveTable : engine->m_nOctaveTable;
    v.enabled = third ? engine->m_bThirdOctaveFilter : engine->m_bOctaveFilter;
    v.stopBand = third ? engine->m_nThirdOctaveBand : engine->m_nOctaveBand;
    if (!dialogs->EditBandFilter(*this, v))
        return;
    CEngineInputLock lock(*engine);
    if (third) {
        engine->m_nThirdOctaveTable = v.band;
        engine->m_bThirdOctaveFilter = v.enabled;
        engine->m_nThirdOctaveBand = v.stopBand;
    } else {
        engine->m_nOctaveTable = v.band;
        engine->m_bOctaveFilter = v.enabled;
        engine->m_nOctaveBand = v.stopBand;
    }
}

// --- the post filter file

void CSndView::SavePostFilters() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    const CString path = AskSaveFileName("equalizer files", "eqw", GetAppFolderTree().GetPath(0));
    // An empty path means that no file was chosen. Only the post filter bank is written; the input
    // filters are not part of the file.
    if (path.IsEmpty())
        return;
    engine->m_FilterBank.SaveEqualizerFile(path);
}

void CSndView::LoadPostFilters() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    const CString path = AskOpenFileName("equalizer files", "eqw", GetAppFolderTree().GetPath(0));
    if (path.IsEmpty())
        return;
    engine->m_FilterBank.LoadEqualizerFile(path);
}

// --- command handlers

namespace {

// Any nonzero flag counts as on, so 1 and 5 both become 0, and 0 becomes 1.
void Toggle(int& flag) {
    flag = flag ? 0 : 1;
}

} // namespace

// The one place that builds this path. Loading, the check for the file and the prompt all use it,
// so they cannot disagree about the location.
CString CSndView::GRAS40HLCorrectionFile() {
    return JoinPath(GetAppFolderTree().GetFolder(FOLDER_CONFIG), "GRAS40HL.txt");
}

CString CSndView::GRAS40HLMissingPrompt() {
    CString text;
    // Format takes variable arguments, so it is given the plain character pointer. The temporary
    // string behind it lives until the end of this statement.
    text.Format("G.R.A.S. 40HL: no correction file %s", GRAS40HLCorrectionFile().GetString());
    return text;
}

namespace {

// The capsule's response from the user's file into the first channel's filter; false when the file
// gives no pair (the filter keeps what it had).
bool LoadGRAS40HLResponse(CSoundIn& engine) {
    CRefCurve curve;
    // A file without an x column is refused too: levels without frequencies describe no response.
    if (curve.loadText(CSndView::GRAS40HLCorrectionFile()) < 1 || curve.hasX != 1)
        return false;
    // The smallest of the three lengths limits the read: with 100 frequencies but 98 levels, 98
    // pairs are used and neither column is overrun.
    const int n = std::min<int>(curve.count, static_cast<int>(std::min(curve.x.size(), curve.y.size())));
    if (n < 1)
        return false;
    // The file is read and parsed before this point, so the chain never waits for the disk.
    CEngineInputLock lock(engine);
    engine.m_MicCorrectionGRAS40HL[0].setResponse(curve.x.data(), curve.y.data(), n);
    return true;
}

} // namespace

void CSndView::OnDspToggle(UINT id) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    // The correction goes on only with the capsule's response; the file is read again each time it is
    // switched on, so an edited file is taken.
    if (id == 33250 && !engine->m_MicCorrectionGRAS40HL[0].m_enable && !LoadGRAS40HLResponse(*engine)) {
        AfxMessageBox(GRAS40HLMissingPrompt());
        return;
    }
    {
        CEngineInputLock lock(*engine);
        switch (id) {
        case 32797:
            Toggle(engine->m_bNotch1kHz);
            break;
        case 32874:
            Toggle(engine->m_bDCBlock);
            break;
        case 33091:
            Toggle(engine->m_SectionCascade[0].m_enable);
            break;
        case 33250:
            Toggle(engine->m_MicCorrectionGRAS40HL[0].m_enable);
            break;
        case 33254:
            Toggle(engine->m_MicCorrectionMTG[0].m_enable);
            break;
        default:
            // An unknown id leaves without a redraw; the lock is released by its destructor.
            return;
        }
    }
    SndViewUpdate();
}

void CSndView::OnUpdateDspToggle(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    int on = 0;
    switch (pCmdUI->m_nID) {
    case 32797:
        on = engine->m_bNotch1kHz;
        break;
    case 32874:
        on = engine->m_bDCBlock;
        break;
    case 33091:
        on = engine->m_SectionCascade[0].m_enable;
        break;
    case 33250: {
        // Offered with its response or the file to read it from; on only where it corrects.
        const CMicCorrectionGRAS40HL& gras = engine->m_MicCorrectionGRAS40HL[0];
        // The disk is asked only while no response is loaded, as the first condition ends the test
        // otherwise.
        pCmdUI->Enable(gras.hasResponse() || FileExistsLong(GRAS40HLCorrectionFile()));
        on = gras.m_enable && gras.hasResponse();
        break;
    }
    case 33254:
        on = engine->m_MicCorrectionMTG[0].m_enable;
        break;
    default:
        break;
    }
    pCmdUI->SetCheck(on ? 1 : 0);
}

// Puts a capsule's values into the same correction that command 33254 toggles and switches it on.
// For id 33255 that is 19.1 dB at 12980 Hz with a Q of 3.06.
void CSndView::OnMicCapsulePreset(UINT id) {
    CSoundIn* engine = GetSoundIn();
    const MicCapsulePreset* preset = FindMicCapsulePreset(id);
    if (!engine || !preset)
        return;
    {
        // All four values change under one lock, so no block is processed with the new gain at the
        // old frequency.
        CEngineInputLock lock(*engine);
        CMicCorrectionMTG& filter = engine->m_MicCorrectionMTG[0];
        filter.m_enable = 1;
        filter.m_gain_dB = preset->gain_dB;
        filter.m_frequency = preset->frequency;
        filter.m_Q = preset->q;
    }
    SndViewUpdate();
}

// The engine keeps the values but not which preset they came from, so no preset is ever checked.
// The check mark of command 33254 shows whether the correction is on.
void CSndView::OnUpdateMicCapsulePreset(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(0);
}

void CSndView::OnEditEngineFreeFilter(UINT id) {
    if (CSoundIn* engine = GetSoundIn()) {
        CEngineFilterArray filters(*engine);
        // The slot is the distance from the first id, so the ten ids must stay consecutive: 32908
        // opens slot 2. An id outside the range is refused by the editor's own check.
        EditFreeFilter(static_cast<int>(id) - 32906, filters);
    }
}

void CSndView::OnEditEngineEqualizer(UINT id) {
    if (CSoundIn* engine = GetSoundIn()) {
        CEngineFilterArray filters(*engine);
        // Ids from 33262 on; the one just below, 33261, is already a capsule preset.
        EditEqualizerFilter(static_cast<int>(id) - 33262, filters);
    }
}

void CSndView::OnEditPostFreeFilter(UINT id) {
    if (CSoundIn* engine = GetSoundIn()) {
        CPostFilterArray filters(engine->m_FilterBank);
        // Same editor as for the input filters, but working on the filter bank, with ids counted
        // from 33315.
        EditFreeFilter(static_cast<int>(id) - 33315, filters);
    }
}

void CSndView::OnEditPostEqualizer(UINT id) {
    if (CSoundIn* engine = GetSoundIn()) {
        CPostFilterArray filters(engine->m_FilterBank);
        EditEqualizerFilter(static_cast<int>(id) - 33304, filters);
    }
}

// Maps each command to a filter set and the stages included. Free filters alone or equalizers
// alone can be shown for both sets; the two combined only for the post filters.
void CSndView::OnDspResponse(UINT id) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CEngineFilterArray input(*engine);
    CPostFilterArray post(engine->m_FilterBank);
    switch (id) {
    case 33326:
        ShowTotalResponse(input, false);
        break;
    case 33272:
        ShowEqualizerResponse(input);
        break;
    case 33325:
        ShowTotalResponse(post, false);
        break;
    case 33314:
        ShowEqualizerResponse(post);
        break;
    case 33330:
        ShowTotalResponse(post, true);
        break;
    default:
        break;
    }
}

void CSndView::OnUpdateFilterCheck(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    const int id = static_cast<int>(pCmdUI->m_nID);
    int on = 0;
    // The four id ranges have ten slots each and must use the same first ids as the edit handlers
    // above, or a check mark would describe another filter. Id 32910 reads slot 4 of channel 0.
    if (id >= 32906 && id <= 32915)
        on = engine->m_FreeFilter[0][id - 32906].enable();
    else if (id >= 33262 && id <= 33271)
        on = engine->m_UserSection[0][id - 33262].m_enabled;
    else if (id >= 33315 && id <= 33324)
        on = engine->m_FilterBank.filter(0, id - 33315).enable();
    else if (id >= 33304 && id <= 33313)
        on = engine->m_FilterBank.section(0, id - 33304).m_enabled;
    pCmdUI->SetCheck(on ? 1 : 0);
}

void CSndView::OnDspDialog(UINT id) {
    switch (id) {
    case 32999:
        EditDelay();
        break;
    case 32965:
        EditHumFilter();
        break;
    case 33251:
        EditChannelMerge();
        break;
    case 32883:
        EditRiaa();
        break;
    case 32814:
        // The argument picks the filter: 1 for third-octave, 0 for octave.
        EditBandFilter(1);
        break;
    case 32818:
        EditBandFilter(0);
        break;
    default:
        return;
    }
    // The redraw follows every known command, even when its dialog was cancelled, since the
    // editors do not report whether they changed anything.
    SndViewUpdate();
}

void CSndView::OnUpdateDspDialog(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    // Set before the engine is looked at, so the commands are greyed out without the dialogs even
    // when there is no engine.
    pCmdUI->Enable(GetViewDspDialogsNeighbour() != nullptr);
    if (!engine)
        return;
    switch (pCmdUI->m_nID) {
    case 32965:
        pCmdUI->SetCheck(engine->m_bHumRemoval ? 1 : 0);
        break;
    case 33251:
        pCmdUI->SetCheck(engine->m_DualRange.m_enable ? 1 : 0);
        break;
    case 32883:
        pCmdUI->SetCheck(engine->m_RIAA[0].m_section.m_enable ? 1 : 0);
        break;
    // The delay and both band filter commands end up here and show no check mark.
    default:
        break;
    }
}

void CSndView::OnSavePostFilters() {
    SavePostFilters();
}

void CSndView::OnLoadPostFilters() {
    LoadPostFilters();
}
