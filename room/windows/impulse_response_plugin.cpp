/*
 * Handles the commands on a view's impulse response: it fills the view's buffer, saves or copies
 * it, plots it and starts the chirp runs and assistants. The fills from the measurement, a sound
 * file and a text file share one path: GrowAndClear makes room, the samples go in, and FinishFill
 * sets the buffer's counts and change number. ProcessImpulseResponse then works on a copy of the
 * samples in the view, so the buffer stays raw for the next pass, and leaves plot data and decay
 * records there. UpdateDecayFitLines draws from those records and so needs a pass before it.
 * TogglePlot selects the plot that decides which results a pass computes.
 */
#include "room/windows/impulse_response_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>
#include <vector>

#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "common/curve_operations.h"
#include "common/folder_tree.h"
#include "common/number_files.h"
#include "common/random_numbers.h"
#include "dialogs/select_frequency_band_dlg.h"
#include "dialogs/signal_type_dlg.h"
#include "dsp/fft.h"
#include "dsp/fft_window.h"
#include "dsp/float_array_stats.h"
#include "dsp/fractional_octave.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/frame_wnd.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "plot/styles/plot_line_element.h"
#include "room/decay_evaluation.h"
#include "room/reverb_results.h"
#include "room/sti_analyzer.h"
#include "room/windows/attenuation_assistant.h"
#include "room/windows/chirp_commands.h"
#include "room/windows/chirp_frequency_response.h"
#include "room/windows/reverb_assistant.h"
#include "room/windows/room_evaluation_commands.h"
#include "room/windows/room_reverb_settings.h"
#include "room/windows/sone_assistant.h"
#include "room/wizard_reverb_settings.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace {

// Ids for GetLangString. The first one is shown for an unreadable file and also when there is no
// memory for the response.
constexpr int kTextCannotRead = 17;
constexpr int kTextCannotWrite = 18;
constexpr int kTextSamples = 1000117;
constexpr int kTextLoaded = 1000118;
constexpr char kTakeOverRefused[] = "Please set the analyzer to impulse response measurement.";
constexpr char kWriteFailed[] = "Error occured while writing";
constexpr UINT kReverbAssistantCommand = 32894;
constexpr UINT kAttenuationCommand = 32977;
constexpr char kLoadFilter[] =
    "Wave Files (*.wav)|*.wav|MP3 Files (*.mp3)|*.mp3|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
constexpr char kTextSaveFilter[] = "Impulse response measurements (*.txt) | *.txt||";
constexpr char kWaveSaveFilter[] = "Impulse response measurements (*.wav) | *.wav||";

// Command ids of the popup and the plot switches with their modes.
struct PlotCommand {
    UINT id;
    int mode;
};
// The modes run from 256 to 263 without a gap, because mode - 256 indexes the view's m_nIRSwitch
// and m_nIRShown. The order of the entries does not matter.
constexpr PlotCommand kPlotCommands[] = {{32846, 256}, {32936, 259}, {32938, 261}, {32880, 257},
                                         {32879, 258}, {32940, 263}, {32937, 260}, {32941, 262}};
constexpr UINT kUseCurrent = 32825, kLoadFile = 32826, kSaveText = 32827, kSaveWave = 32943, kCopy = 32939,
               kAutoUpdate = 32944, kUnload = 32831, kNarrowBand = 32984, kSignalType = 32992;

// Returns 0 for an id outside the table; no plot has mode 0, so callers use the result directly as
// a condition.
int ModeOfCommand(UINT id) {
    for (const PlotCommand& c : kPlotCommands)
        if (c.id == id)
            return c.mode;
    return 0;
}

// The count has to be tested as well as the pointer: Unload sets the count to 0 but keeps the
// memory.
bool HasResponse(const CSndView& view) {
    return view.m_IRBuffer.count > 0 && view.m_IRBuffer.data;
}

// The default path of the text dialogs: "sti.txt" in the reverberation folder.
CString DefaultTextPath() {
    CString folder = GetAppFolderTree().GetFolder(FOLDER_REVERBERATION);
    // A separator is added only to a folder that lacks one; an empty folder gives the bare file
    // name, not a path from the root.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/')
        folder += "/";
    return folder + "sti.txt";
}

// The lower-case extension without its dot: "x/Take.WAV" gives "wav". A dot that belongs to a
// folder name does not count, so "a.b/take" gives an empty string.
CString ExtensionOf(const CString& path) {
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('/');
    if (dot < 0 || dot < slash)
        return CString();
    CString ext = path.Mid(dot + 1);
    ext.MakeLower();
    return ext;
}

// Grows the buffer to hold `floats` values and clears all of them; false (the buffer as it was) when the
// memory is not there.
bool GrowAndClear(CResultBuffer& b, long long floats) {
    // The new block is allocated before the old one is released, which is what keeps the old
    // response usable on failure. Callers must keep the size within 32 bits, since the capacity is
    // stored as int32_t.
    if (floats > b.capacity) {
        float* fresh = new (std::nothrow) float[static_cast<size_t>(floats)];
        if (!fresh)
            return false;
        if (b.capacity && b.data)
            delete[] b.data;
        b.data = fresh;
        b.capacity = static_cast<int32_t>(floats);
    }
    // Clears the whole capacity, not just the part asked for, so that no samples of a longer
    // earlier response remain behind a shorter new one.
    std::fill(b.data, b.data + b.capacity, 0.0f);
    return true;
}

// The evaluation settings the re-processing reads, from the engine and the reverberation record.
struct EvalSettings {
    // These values hold where no other source is given. Levels are in dB and the time window in
    // milliseconds; a time window of 0 means no limit.
    double startLevel = -5.0, stopLevel = -25.0;
    int points = 40;
    double timeWindow = 0.0, fMin = 0.0, fMax = 0.0;
    int truncate = 0;
    int windowType = 0;
    int smoothing = 0;
    double smoothingFraction = 3.0;
    int unwrap = 0;
};

// The reverberation record may be null; time window, band limits and truncation then keep their
// defaults. The number of evaluation points is held within 2 to 128 and the time window within 0
// to 10000 ms.
EvalSettings ReadSettings(const CSoundIn& engine, const CWizardReverb_settings* reverb) {
    EvalSettings s;
    s.startLevel = engine.m_dEvalUpper_dB;
    s.stopLevel = engine.m_dEvalLower_dB;
    s.points = std::max(2, std::min(128, engine.m_nEvalWord));
    if (reverb) {
        s.timeWindow = std::max(0.0, std::min(10000.0, reverb->m_dTimeWindow));
        s.fMin = reverb->m_dMinFrequency;
        s.fMax = reverb->m_dMaxFrequency;
        s.truncate = reverb->m_nBandTruncation;
    }
    s.windowType = engine.m_nWindowType;
    s.smoothing = engine.m_bSmoothing;
    s.smoothingFraction = engine.m_dSmoothingOctaves;
    s.unwrap = engine.m_bUnwrapPhase;
    return s;
}

// The smallest power of two that holds n: 1000 gives 1024, 1024 stays 1024, and 0 or 1 gives 1.
// Doubling ends at 2^30, as the next step would overflow int.
int NextPowerOfTwoAtLeast(int n) {
    int size = 1;
    while (size < n && size < (1 << 30))
        size *= 2;
    return size;
}

// The time selection the re-processing uses: another view of the document that holds one, else this
// view's own in a time plot. lone: this view is the document's only one.
struct TimeSelection {
    // The view whose selection is used, or null if there is none; t0 and t1 are in seconds and
    // count only when it is set.
    const CSndView* holder = nullptr;
    double t0 = 0.0, t1 = 0.0;
    bool lone = false;
};

// Looks through the document's views and takes the first other one with a selection. The view's
// own selection is the fallback, and only in a time plot, because a selection in a spectrum is not
// a time.
TimeSelection FindTimeSelection(CSndView& view, bool timePlot) {
    TimeSelection sel;
    CSndDoc* doc = view.GetDocument();
    int views = 0;
    if (doc)
        for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
            const CSndView* other = dynamic_cast<const CSndView*>(doc->GetNextView(pos));
            if (!other)
                continue;
            ++views;
            // The holder is tested before GetTimeSelection is called, so that a later view cannot
            // overwrite the times already found.
            if (other != &view && !sel.holder && other->GetTimeSelection(sel.t0, sel.t1))
                sel.holder = other;
        }
    if (!sel.holder && timePlot && view.GetTimeSelection(sel.t0, sel.t1))
        sel.holder = &view;
    // The count includes this view, so 1 means it is alone; a view without a document also counts
    // as alone.
    sel.lone = views <= 1;
    return sel;
}

// Converts a computed sample count to int within 0 to hi. The negated comparison also sends NaN to
// 0, and the upper bound is tested before the cast because converting a double beyond int's range
// is undefined.
int ClampCount(double v, int hi) {
    if (!(v > 0))
        return 0;
    return v >= hi ? hi : static_cast<int>(v);
}

} // namespace

// Doubles from kMinPaddedSize until the frames fit, so even an empty response gets the minimum
// size. The fills use it both for the allocation and for the buffer's count; the two must agree,
// because evaluation reads up to the count.
int CImpulseResponsePlugIn::PaddedSize(int frames) {
    int size = kMinPaddedSize;
    while (size < frames && size < (1 << 30))
        size *= 2;
    return size;
}

// Returns true when the id belongs here, even if the user cancels or a response is lacking, and
// false only for ids that none of the branches knows. The groups handled elsewhere are asked
// first, then the plot table, then the single commands.
bool CImpulseResponsePlugIn::OnImpulseCommand(CSndView& view, UINT id) {
    // Chirp mode 0 is a valid mode, so the test is for 0 or more; ModeOfCommand below uses 0 for
    // "not found".
    if (const int chirpMode = ChirpModeOfCommand(id); chirpMode >= 0) {
        StartChirpRun(view, chirpMode);
        return true;
    }
    if (OnRoomEvaluationCommand(view, id, GetRoomReverbSettings()))
        return true;
    if (id == kChirpOpenLoopSettingsCommand) {
        OnChirpOpenLoopSettings(view);
        return true;
    }
    if (id == kRoomReportCommand) {
        StartRoomReportRun(view);
        return true;
    }
    if (id == kTwoChannelChirpCommand) {
        StartTwoChannelChirp(view);
        return true;
    }
    if (id == kReverbAssistantCommand) {
        StartReverbAssistant(view);
        return true;
    }
    if (id == kAttenuationCommand) {
        StartAttenuationAssistant(view);
        return true;
    }
    if (const int mode = ModeOfCommand(id)) {
        TogglePlot(view, mode);
        return true;
    }
    switch (id) {
    case kUseCurrent:
        TakeCurrentImpulseResponse(view, 0);
        return true;
    case kLoadFile:
        LoadImpulseResponseFile(view);
        return true;
    case kSaveText: {
        if (!HasResponse(view)) {
            ShowNoImpulseResponseMessage();
            return true;
        }
        const CString def = DefaultTextPath();
        CFileDialog dlg(FALSE, ".txt", def.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        kTextSaveFilter, &view);
        if (dlg.DoModal() != IDOK)
            return true;
        // -1 means the file could not be opened and -2 that writing broke off; the other results
        // need no message.
        const int result = SaveImpulseResponseText(view, dlg.GetPathName());
        if (result == -1)
            AfxMessageBox(GetLangString(kTextCannotWrite));
        else if (result == -2)
            AfxMessageBox(kWriteFailed);
        return true;
    }
    case kSaveWave: {
        if (!HasResponse(view)) {
            ShowNoImpulseResponseMessage();
            return true;
        }
        CFileDialog dlg(FALSE, ".wav", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kWaveSaveFilter,
                        &view);
        if (dlg.DoModal() == IDOK)
            SaveImpulseRespWav(view, dlg.GetPathName());
        return true;
    }
    case kCopy:
        CopyToNewView(view);
        return true;
    case kAutoUpdate:
        // Without view settings the command still counts as handled but changes nothing.
        if (CViewSettings* s = view.m_pSettings)
            s->autoUpdate = s->autoUpdate ? 0 : 1;
        return true;
    case kUnload:
        Unload(view);
        return true;
    case kSignalType: {
        CSignalTypeDlg dlg(&view);
        // The signal type is kept in the buffer's flag, which ProcessImpulseResponse hands to the
        // decay evaluation and the decay curve.
        dlg.m_nSignalType = view.m_IRBuffer.flag;
        if (dlg.DoModal() == IDOK) {
            view.m_IRBuffer.flag = dlg.m_nSignalType;
            // The samples are the same but their evaluation is not. m_word1 enters the
            // re-processing parameters as the change number, so a new value marks the response as
            // changed.
            view.m_IRBuffer.m_word1 = Random32();
        }
        return true;
    }
    case kNarrowBand: {
        CSelectFrequencyBandDlg dlg(&view);
        dlg.m_dFrequency = view.m_dIRNarrowCentre;
        dlg.m_nKind = view.m_nIRNarrowKind;
        if (dlg.DoModal() == IDOK) {
            // Only kinds 1 and 3 are filtered in ProcessImpulseResponse; any other choice is
            // stored as 0, which means no narrow band.
            view.m_nIRNarrowKind = dlg.m_nKind == 1 || dlg.m_nKind == 3 ? dlg.m_nKind : 0;
            view.m_dIRNarrowCentre = dlg.m_dFrequency;
            view.m_nIRBandwidthCount = view.m_nIRNarrowKind;
            view.m_dIRBandwidth = view.m_dIRNarrowCentre;
            // The narrow band is not among the parameters ProcessImpulseResponse assembles, so the
            // change is flagged here. That method resets the flag once it goes on to compute.
            view.m_nIRForce = 1;
            view.SndViewUpdate();
        }
        return true;
    }
    default:
        return false;
    }
}

void CImpulseResponsePlugIn::OnUpdateImpulseCommand(CSndView& view, CCmdUI* pCmdUI) {
    if (OnUpdateRoomEvaluationCommand(view, pCmdUI, GetRoomReverbSettings()))
        return;
    // The commands stay enabled even without a response; the handlers that need one report its
    // absence themselves.
    pCmdUI->Enable(TRUE);
    if (const int mode = ModeOfCommand(pCmdUI->m_nID))
        pCmdUI->SetCheck(view.m_nIRSwitch[mode - 256] ? 1 : 0);
    else if (pCmdUI->m_nID == kAutoUpdate)
        pCmdUI->SetCheck(view.m_pSettings && view.m_pSettings->autoUpdate ? 1 : 0);
}

// Switches one plot on or off; mode must be one of 256 to 263, as it is used as an array index
// without a check.
void CImpulseResponsePlugIn::TogglePlot(CSndView& view, int mode) {
    CSoundIn* engine = GetSoundIn();
    const int index = mode - 256;
    // Coming from another kind of display, everything remembered about earlier plots is dropped:
    // the change number moves on, the last length becomes invalid and each plot will be autoscaled
    // again.
    if (!view.IsIRPlotMode()) { // 1
        ++view.m_IRBuffer.m_word1;
        std::fill(std::begin(view.m_nIRShown), std::end(view.m_nIRShown), 0);
        view.m_nIRLastEvalLength = -1;
    }
    const int was = view.m_nIRSwitch[index]; // 2
    int now = was ? 0 : 1;
    // Without a response the switch always ends up off, and the message appears only for an
    // attempt to switch it on.
    if (!HasResponse(view)) {
        if (!was)
            ShowNoImpulseResponseMessage();
        now = 0;
    }
    if (now) { // 3
        // All switches are cleared before the one is set, so the plots exclude each other.
        view.ClearIRPlotFlags();
        view.m_nIRSwitch[index] = 1;
        view.m_nIRFFTSize = view.m_IRBuffer.count;
        if (engine)
            view.m_nIRWindowType = engine->m_nWindowType;
    } else {
        view.m_nIRSwitch[index] = 0;
    }
    view.SndViewUpdate(); // 4
    // The autoscale comes after the update, which puts the new plot in place first. It runs once
    // for each plot until m_nIRShown is cleared, so a range the user has chosen survives switching
    // back and forth.
    if (now && !view.m_nIRShown[index]) {
        view.StartControlThread(CSndView::CONTROL_JOB_AUTOSCALE);
        view.m_nIRShown[index] = 1;
    }
}

// The closing step of each fill; the samples must already be in the buffer. It separates two
// lengths: m_word2 holds the real frames and count the padded size, so 3000 frames might be
// counted as 4096. Columns is the number of channels and value the sample rate in Hz.
void CImpulseResponsePlugIn::FinishFill(CSndView& view, int frames, int channels, double fs) {
    CResultBuffer& b = view.m_IRBuffer;
    b.count = PaddedSize(frames);
    b.columns = channels;
    b.value = fs;
    b.m_word2 = frames;
    b.m_word1 = Random32();
    view.m_nIRFFTSize = b.count;
    // An STI lies between 0 and 1, so -10 cannot be mistaken for a result of the new response.
    view.GetSTIAnalyzer().result.STI = -10.0;
    view.SyncImpulseResponseMembers();
}

// Copies the engine's current measurement into the view's buffer. The decay method is stored as
// the buffer's flag. With nothing measured, the earlier response stays as it was.
void CImpulseResponsePlugIn::TakeCurrentImpulseResponse(CSndView& view, int decayMethod) {
    CSoundIn* engine = GetSoundIn();
    const int mode = view.GetViewMode();
    if (mode != MODE_SCOPE && mode != MODE_MLS_IRESP) { // 1
        AfxMessageBox(kTakeOverRefused);
        return;
    }
    if (!engine)
        return;
    // The measurement: in the scope the captured block of the first channel (FFT-size samples), else
    // the measured impulse response. Both under the lock the work thread computes them in, so that a
    // running measurement hands over a whole one.
    std::vector<float> block;
    EnterCriticalSection(&engine->m_csFFTSize);
    if (mode == MODE_SCOPE) {
        // The FFT size may differ from what is allocated, so the smaller of the two bounds the
        // copy.
        const int n = std::min(engine->fft_size, engine->m_nFFTAllocated);
        if (engine->m_pFFTBuffer[0] && n > 0)
            block.assign(engine->m_pFFTBuffer[0], engine->m_pFFTBuffer[0] + n);
    } else if (engine->m_pImpulse) {
        const long long available = engine->m_nImpulseAllocated;
        const int n = static_cast<int>(std::max(0LL, std::min<long long>(engine->mls_size, available)));
        block.assign(engine->m_pImpulse, engine->m_pImpulse + n);
    }
    // The block is a copy, so the allocation and any message box below run without holding up the
    // measurement's thread.
    LeaveCriticalSection(&engine->m_csFFTSize);
    const int length = static_cast<int>(block.size());
    if (length < 1)
        return;
    std::fill(std::begin(view.m_nIRShown), std::end(view.m_nIRShown), 0); // 2
    CResultBuffer& b = view.m_IRBuffer;
    if (!GrowAndClear(b, PaddedSize(length))) {
        AfxMessageBox(GetLangString(kTextCannotRead));
        return;
    }
    std::copy(block.begin(), block.end(), b.data);
    b.flag = decayMethod;
    FinishFill(view, length, 1, static_cast<double>(engine->m_nSampleRate));
    // Remembers which measurement was taken, so that OnViewTimerTick waits for a newer one instead
    // of taking the same one again.
    view.m_nIRSeenMeasurement = engine->m_nPublished;
}

// Takes over new measurements automatically when the view's auto-update is on. It pauses while the
// load dialog is open, because a modal dialog keeps dispatching timer messages and the buffer
// could change under the user's choice.
void CImpulseResponsePlugIn::OnViewTimerTick(CSndView& view) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !view.m_pSettings || !view.m_pSettings->autoUpdate || view.m_bIRLoadingFile)
        return;
    const int mode = view.GetViewMode();
    if (mode != MODE_SCOPE && mode != MODE_MLS_IRESP && !view.IsIRPlotMode())
        return;
    if (engine->m_nPublished <= view.m_nIRSeenMeasurement || engine->GetMeasureMode() != MODE_MLS_IRESP)
        return;
    view.m_nIRSeenMeasurement = engine->m_nPublished;
    // TakeCurrentImpulseResponse answers other modes with a message box, which a timer must not
    // raise.
    if (mode == MODE_SCOPE || mode == MODE_MLS_IRESP)
        TakeCurrentImpulseResponse(view, 0);
}

// Loads up to maxFrames frames from firstFrame on; a maxFrames of 0 or less sets no limit of its
// own. Returns the frame count, or -1 on failure, with a message unless quiet is set. An empty
// range is no failure: it returns 0 and leaves a buffer of zeros at the minimum padded size.
int CImpulseResponsePlugIn::LoadImpulseResponseWave(CSndView& view, const CString& path, int quiet,
                                                    int maxFrames, int firstFrame) {
    Cwavread reader;
    reader.open(path);
    const int channels = reader.isOpen() ? reader.m_info.m_channels : 0;
    if (channels < 1 || reader.m_info.m_sampleRate <= 0) { // 1
        if (!quiet)
            AfxMessageBox(GetLangString(kTextCannotRead));
        return -1;
    }
    // 2: the frames from the first one on; a first frame beyond the end leaves none
    const long long first =
        std::clamp<long long>(firstFrame, 0, std::max<long long>(reader.m_info.m_frames, 0));
    // With 1000 frames in the file, a first frame of 900 and a maxFrames of 300, the 100 remaining
    // frames are loaded. A first frame of 5000 is clamped to 1000 and leaves 0.
    long long frames = std::min<long long>(reader.m_info.m_frames - first, kMaxWaveFrames);
    if (maxFrames > 0)
        frames = std::min<long long>(frames, maxFrames);
    if (frames < 0)
        frames = 0;
    const long long need =
        static_cast<long long>(channels) * PaddedSize(static_cast<int>(frames)); // 3: every padded position
    CResultBuffer& b = view.m_IRBuffer;
    // The product is formed in 64 bits and refused above the int32 range before GrowAndClear
    // narrows it to the capacity.
    if (need > 0x7fffffffLL || !GrowAndClear(b, need)) {
        if (!quiet)
            AfxMessageBox(GetLangString(kTextCannotRead));
        return -1;
    }
    const int n = static_cast<int>(frames);
    if (first > 0)
        reader.seek(first);
    // The buffer was zeroed beforehand, so frames that a short read does not deliver stay silent
    // while the frame count remains n.
    const int read = n > 0 ? reader.readFloat(b.data, n, 1, n, -2) : 0;
    (void)read;
    FinishFill(view, n, channels, reader.m_info.m_sampleRate); // 4
    // The calibration offset in dB becomes a linear factor for the samples: 20 dB gives 10, 0 dB
    // gives 1.
    if (CSoundIn* engine = GetSoundIn())                       // 5
        if (engine->m_bCalibrated)
            ScaleFloatArray(b.data, n, std::pow(10.0, engine->m_fCalibrationOffset_dB / 20.0));
    return n; // 6
}

// Reads the file twice: first to count the values and size the buffer, then to store them. A file
// without values returns the count unchanged and leaves the earlier response in place.
int CImpulseResponsePlugIn::LoadImpulseResponseText(CSndView& view, const CString& path) {
    const int count = CountFloatValuesInFile(path); // 1
    if (count < 1)
        return count;
    CResultBuffer& b = view.m_IRBuffer;        // 2
    if (!GrowAndClear(b, PaddedSize(count))) { // every padded position the evaluation reads
        AfxMessageBox(GetLangString(kTextCannotRead));
        return -1;
    }
    int read = 0;
    if (FILE* f = std::fopen(path.GetString(), "r")) {
        float v = 0.0f;
        // Stops at the counted number even if the file has grown since, and at the first text that
        // is not a number.
        while (read < count && std::fscanf(f, "%f\n", &v) == 1)
            b.data[read++] = v;
        std::fclose(f);
    }
    // A text file carries no sample rate, so the view's setting is used, or the engine's rate if
    // that setting is not above 0.
    double fs = view.m_pSettings ? view.m_pSettings->sampleRate : 0.0; // 3
    if (!(fs > 0))
        if (CSoundIn* engine = GetSoundIn())
            fs = engine->m_nSampleRate;
    FinishFill(view, read, 1, fs);
    // FinishFill padded the values actually read; the count is set again from the size the buffer
    // was allocated for.
    b.count = PaddedSize(count);
    view.m_nIRFFTSize = b.count;
    return read;
}

void CImpulseResponsePlugIn::LoadImpulseResponseFile(CSndView& view) {
    view.m_bIRLoadingFile = 1; // 1
    const CString def = DefaultTextPath();
    CFileDialog dlg(TRUE, ".*", def.GetString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kLoadFilter, &view);
    const bool chosen = dlg.DoModal() == IDOK;
    view.m_bIRLoadingFile = 0;
    if (!chosen)
        return;
    const CString path = dlg.GetPathName();
    const CString ext = ExtensionOf(path); // 2: case-blind; what the dialog offers is loaded
    if (ext == "wav" || ext == "mp3")
        LoadImpulseResponseWave(view, path, 0, 0, 0);
    else if (ext == "txt")
        LoadImpulseResponseText(view, path);
    else {
        AfxMessageBox(GetLangString(kTextCannotRead));
        return;
    }
    if (!HasResponse(view)) // 3
        return;
    CString text;
    text.Format("%i %s %s. Fs=%.0fHz %i ch", view.m_IRBuffer.count, GetLangString(kTextSamples).GetString(),
                GetLangString(kTextLoaded).GetString(), view.m_IRBuffer.value, view.m_IRBuffer.columns);
    AfxMessageBox(text, MB_ICONINFORMATION);
    if (CViewSettings* s = view.m_pSettings)
        for (int c = 0; c < view.m_IRBuffer.columns && c < 64; ++c)
            s->channels.get(c).active = 1;
    // The switches are cleared first because TogglePlot would otherwise turn off a time plot that
    // is already showing.
    view.ClearIRPlotFlags();
    TogglePlot(view, MODE_TIMEDATA);
}

// Writes one value per line for the full padded count. Returns 1 on success, 0 without a response,
// -1 if the file cannot be opened and -2 if writing failed.
int CImpulseResponsePlugIn::SaveImpulseResponseText(CSndView& view, const CString& path) {
    if (!HasResponse(view))
        return 0;
    FILE* f = std::fopen(path.GetString(), "w");
    if (!f)
        return -1;
    const CResultBuffer& b = view.m_IRBuffer;
    const int stored = std::min(b.m_word2, b.capacity);
    int written = 0;
    for (; written < b.count; ++written) {
        // Positions after the stored frames are written as zeros: 3000 frames padded to 4096 give
        // 1096 zero lines at the end.
        const float v = written < stored ? b.data[written] : 0.0f;
        if (std::fprintf(f, "%e\n", v) < 0)
            break;
    }
    // Buffered output may reach the disk only on closing, so a full disk can show up here for the
    // first time.
    const bool closed = std::fclose(f) == 0;
    return written < b.count || !closed ? -2 : 1;
}

int CImpulseResponsePlugIn::SaveImpulseRespWav(CSndView& view, const CString& path) {
    if (!HasResponse(view)) {
        ShowNoImpulseResponseMessage();
        return -1;
    }
    // Opening for writing tests the path before the writer is set up; a file already there is
    // emptied by it.
    FILE* test = std::fopen(path.GetString(), "wb");
    if (!test) {
        AfxMessageBox(GetLangString(kTextCannotWrite));
        return -1;
    }
    std::fclose(test);
    const CResultBuffer& b = view.m_IRBuffer;
    // Only the real frames go into the sound file, without the zero padding that the text file
    // gets.
    const int n = std::min(b.m_word2, b.capacity);
    CSoundIn* engine = GetSoundIn();
    const int bits = engine ? engine->m_nRecorderBits : 16;
    Cwavwrite writer;
    writer.setFormatPCM();
    writer.setMono();
    // Depths of 8 and 24 bits are kept and others fall back to 16; above 31 the float format is
    // chosen.
    writer.m_bits = bits == 8 || bits == 24 ? bits : 16;
    if (bits > 31)
        writer.setFormatFloat32();
    writer.m_inputRate = b.value;
    // The scale comes from the peak of the same n samples, so it differs from one response to the
    // next.
    writer.m_scale = NormalizeGainForPeak(b.data, n);
    if (writer.open(path) != 1) {
        AfxMessageBox(GetLangString(kTextCannotWrite));
        return -1;
    }
    const int result = n > 0 ? writer.write(b.data, n) : 0;
    // The file is closed before the result is examined, so a failed write does not leave it open.
    writer.close();
    if (result < 0) {
        AfxMessageBox(GetLangString(kTextCannotWrite));
        return -1;
    }
    return 0;
}

void CImpulseResponsePlugIn::CopyToNewView(CSndView& view) {
    if (!HasResponse(view)) {
        ShowNoImpulseResponseMessage();
        return;
    }
    CSndDoc* doc = view.GetDocument();
    if (!doc)
        return;
    const int before = doc->GetViewCount();
    doc->createViews(before + 1, TRUE);
    CSndView* target = nullptr;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (CSndView* v = dynamic_cast<CSndView*>(doc->GetNextView(pos)))
            target = v; // the newest view is the last one
    // The new view may not have come into being. Without this test the last view found could be an
    // old one, or this view itself, and its response would be replaced.
    if (!target || target == &view || doc->GetViewCount() <= before)
        return;
    CString title;
    title.Format("Impulse response with %i points. Fs=%.0fHz", view.m_IRBuffer.m_word2,
                 view.m_IRBuffer.value);
    target->m_strName = title;
    if (CFrameWnd* frame = target->GetParentFrame())
        frame->SetWindowText(title);
    target->SetImpulseResponse(view.m_IRBuffer);
}

// Setting the count to 0 is what removes the response; memory and capacity stay for the next fill.
// Updates are suspended so that nothing is drawn between the change of the count and the new
// binding of the plot data.
void CImpulseResponsePlugIn::Unload(CSndView& view) {
    view.SuspendUpdates();
    view.m_IRBuffer.count = 0;
    view.m_nIRPoints = 0;
    view.SyncImpulseResponseMembers();
    view.BindImpulseResponseData();
    view.ResumeUpdates();
}

// Recomputes what the current plot and the records need, but only when a parameter has changed.
// The selected part of each channel is copied into a work slot, filtered and combined with other
// channels; then the records are taken, and last the slot is turned in place into the curve to
// plot.
void CImpulseResponsePlugIn::ProcessImpulseResponse(CSndView& view) {
    CSoundIn* engine = GetSoundIn();
    const int mode = view.GetViewMode();
    CResultBuffer& b = view.m_IRBuffer;
    if (!engine || !view.IsIRPlotMode() || !HasResponse(view))
        return;
    // Channels lie one after another, each with length frames. Dividing the capacity by the
    // columns keeps the last channel inside the buffer.
    const int length = std::max(0, std::min(b.m_word2, b.columns > 0 ? b.capacity / b.columns : 0));
    const int channels = std::max(1, std::min(b.columns, PLOT_MAX_CHANNELS));
    const double fs = b.value;
    if (length < 1 || !(fs > 0))
        return;
    const bool timePlot = CSndView::IsIRTimePlotMode(mode) != 0;
    // L is the number of samples evaluated, P the first of them and S the transform size. Time
    // plots use the real frames, the others the padded count.
    int L = timePlot ? length : b.count; // 1
    int P = 0;
    int S = view.m_nIRFFTSize > 1 ? view.m_nIRFFTSize : b.count;
    const TimeSelection sel = FindTimeSelection(view, timePlot); // 2
    // A selection made in a decay plot is ignored here.
    if (sel.holder && sel.holder->GetViewMode() != MODE_SCHROEDERDATA) {
        // Seconds become milliseconds, so an end at 0.8 s sets 800 ms. This has to happen before
        // ReadSettings so that the new window already counts in this pass.
        if (sel.lone) {
            // A lone view's selection end is the time window.
            if (m_pReverb)
                m_pReverb->m_dTimeWindow = std::clamp(sel.t1 * 1000.0, 0.0, 10000.0);
        } else {
            // At 48000 Hz with 48000 frames, a selection from 0.25 to 0.5 s gives end 24000, P
            // 12000 and L 12000; S becomes 16384, or 12000 for the plain time plot. A selection
            // wholly behind the response ends with P on its last frame and L 1.
            const double end = std::min(sel.t1 * fs, static_cast<double>(length));
            const double start = sel.t0 * fs;
            P = start > 0 ? std::min(static_cast<int>(start), length - 1) : 0;
            double span = end - start;
            // Never more than the response holds from P on.
            L = span > 1.0 ? static_cast<int>(std::min(span, static_cast<double>(length - P))) : length - P;
            S = NextPowerOfTwoAtLeast(L);
            if (mode == MODE_TIMEDATA)
                S = L;
        }
    }
    const EvalSettings set = ReadSettings(*engine, m_pReverb);
    // Collects the inputs whose change calls for a new pass. A new setting that affects the result
    // must be added here or flagged through m_nIRForce.
    CSndView::IRProcessParams params; // 3
    params.changeNumber = b.m_word1;
    params.mode = mode;
    params.fftSize = S;
    params.windowType = set.windowType;
    params.offset = P;
    params.smoothing = set.smoothing;
    params.smoothingFraction = set.smoothingFraction;
    params.startLevel = set.startLevel;
    params.stopLevel = set.stopLevel;
    params.points = set.points;
    params.timeWindow = set.timeWindow;
    params.fMin = set.fMin;
    params.fMax = set.fMax;
    params.length = L;
    if (!view.IRNeedsReprocessing(params))
        return;
    view.m_nIRForce = 0;

    // A slot must hold the L samples as well as the S points of the transform, whichever is more.
    // Readers of the work buffer find channel c at c times this stride.
    const int stride = std::max(L, S); // 4
    const size_t need = static_cast<size_t>(channels) * static_cast<size_t>(stride);
    if (view.m_IRWork.size() < need)
        view.m_IRWork.resize(need);
    if (view.m_IRWindow.size() < static_cast<size_t>(S))
        view.m_IRWindow.resize(static_cast<size_t>(S));
    // The window is computed again only for a new size or type. The size is remembered separately
    // because the vector only grows and may be longer than the current window.
    if (S != view.m_nIRWindowSize || set.windowType != view.m_nIRWindowKind) {
        CFFTwindow window;
        window.generate(view.m_IRWindow.data(), S, set.windowType);
        view.m_nIRWindowSize = S;
        view.m_nIRWindowKind = set.windowType;
    }
    view.m_nIRWorkStride = stride;
    auto slot = [&](int c) { return view.m_IRWork.data() + static_cast<size_t>(c) * stride; };

    for (int c = 0; c < channels; ++c) { // 5
        float* x = slot(c);
        // Clearing the slot provides the zero padding: n stops at the end of the response, and the
        // rest up to the stride stays 0.
        std::fill(x, x + stride, 0.0f);
        const float* src = b.data + static_cast<size_t>(c) * length;
        const int n = std::max(0, std::min(L, length - P));
        std::copy(src + P, src + P + n, x);
        BandFilterFloatArray(x, L, fs, set.fMin, set.fMax);
        if (view.m_nIRNarrowKind == 1 || view.m_nIRNarrowKind == 3)
            FilterFixedBand(x, L, fs, view.m_dIRNarrowCentre, view.m_nIRNarrowKind);
    }
    if (CViewSettings* s = view.m_pSettings) // 6
        for (int c = 0; c < channels; ++c) {
            const CDspOperation& op = s->channels.get(c).dspOperation;
            // Operations that are switched off or refer to a channel the response does not have
            // are skipped. The others run in channel order on the slots themselves, so a later one
            // works with the results of earlier ones.
            if (op.operation <= 0 || op.firstCurve < 0 || op.firstCurve >= channels || op.secondCurve < 0 ||
                op.secondCurve >= channels || op.resultCurve < 0 || op.resultCurve >= channels)
                continue;
            ApplyCurveOperation(static_cast<unsigned>(op.operation), L, slot(op.firstCurve),
                                slot(op.secondCurve), slot(op.resultCurve), op.flag, &op.constant);
        }

    // 8 (before the spectra of step 7, which overwrite the slots): the records on the time signal.
    int B = L;
    // The time window in samples: 500 ms at 48000 Hz gives 24000. It can shorten the evaluation
    // but not lengthen it, and at least one sample remains.
    if (set.timeWindow > 0)
        B = std::min(B, ClampCount(set.timeWindow * fs / 1000.0, L));
    B = std::max(1, std::min(B, length));
    for (int c = 0; c < channels && view.m_pReverbResults; ++c) {
        CReverb_results& rec = view.m_pReverbResults[c];
        rec.Clear();
        AnalyzeBandsToRecord(slot(c), B, fs, rec, set.startLevel, set.stopLevel, set.points, b.flag);
        if (view.m_nIRBandAnalysis == 1) {
            // The band analysis starts from the raw samples, not the slot, so the filters and
            // curve operations above do not act on it; the frequency limits are passed as
            // arguments instead.
            const float* raw = b.data + static_cast<size_t>(c) * length + P;
            const int rawCount = std::min(B, length - P);
            rec.octaveBands = BandAnalysis(raw, rawCount, fs, set.startLevel, set.stopLevel, set.points, 1,
                                           set.fMin, set.fMax, rec, b.flag, set.truncate);
            rec.thirdOctaveBands = BandAnalysis(raw, rawCount, fs, set.startLevel, set.stopLevel, set.points,
                                                3, set.fMin, set.fMax, rec, b.flag, set.truncate);
            // The squared RMS over the B evaluated samples (zeros past the response's end), times the length.
            double sum = 0.0;
            for (int i = 0; i < rawCount; ++i)
                sum += static_cast<double>(raw[i]) * raw[i];
            rec.totalEnergy = sum / B * length;
            if (set.smoothing && set.smoothingFraction == 1.0 && rec.thirdOctaveBands > 0)
                SmoothFractionalOctave(rec.oct3Fcenter, rec.oct3RT60, rec.thirdOctaveBands, 1.0);
        } else {
            // No bands also means no points, so the third-octave plot does not show bands from an
            // earlier analysis.
            rec.thirdOctaveBands = 0;
        }
    }

    int points = L;
    if (!timePlot && mode != MODE_REVERBDATA_OCT3) { // 7
        const int half = S / 2;
        for (int c = 0; c < channels; ++c) {
            float* x = slot(c);
            // The window acts only from S/2 on: the start of the response keeps its full level,
            // and just the tail is weighted.
            for (int i = half; i < S; ++i)
                x[i] *= view.m_IRWindow[static_cast<size_t>(i)];
            if (mode == MODE_PHASEDATA || mode == MODE_GDELAYDATA) {
                FFTPhaseSpectrum(x, S);
                x[0] = 0.0f; // the phase of the DC bin
                if (set.unwrap)
                    UnwrapPhaseDegrees(x, half, 0);
                if (mode == MODE_GDELAYDATA) {
                    // Group delay is the negative slope of the phase, here from degrees per bin to
                    // milliseconds. With bins 1 Hz apart, a fall of 3.6 degrees per bin gives 10
                    // ms.
                    const double factor = -1.0 / (fs / S) / 360.0 * 1000.0;
                    // Runs downwards because each value needs the phase below it, which an upward
                    // loop would already have overwritten.
                    for (int k = half - 1; k >= 1; --k)
                        x[k] = static_cast<float>((x[k] - x[k - 1]) * factor);
                }
            } else {
                FFTPowerPhaseSpectrum(x, S);
                // The library's power is one-sided (2 |X|^2 / S^2): S^2 / 2 gives |X|^2, so that a unit
                // impulse is flat at 0 dB.
                const double scale = static_cast<double>(S) * S / 2.0;
                for (int k = 0; k < half; ++k)
                    x[k] = static_cast<float>(x[k] * scale);
            }
            if (set.smoothing && set.smoothingFraction > 0)
                SmoothSpectrumInPlace(x, half, set.smoothingFraction);
        }
        points = half;
    }
    if (timePlot) // 9
        for (int c = 0; c < channels; ++c) {
            float* x = slot(c);
            if (mode == MODE_ETCDATA) {
                for (int i = 0; i < L; ++i) {
                    // The small offset keeps a zero sample at 1e-12 after squaring, that is -120
                    // dB, instead of a value without a logarithm.
                    const double v = std::fabs(x[i]) + 1e-6;
                    x[i] = static_cast<float>(v * v);
                }
            } else if (mode == MODE_STEPDATA) {
                // The step response is the running sum of the samples: 1, 2, -1 becomes 1, 3, 2.
                // It is summed in double so that rounding errors do not build up over a long
                // response.
                double sum = 0.0;
                for (int i = 0; i < L; ++i) {
                    sum += x[i];
                    x[i] = static_cast<float>(sum);
                }
            } else if (mode == MODE_SCHROEDERDATA) {
                // Source and target are the same slot, which works because the records were taken
                // before. B is the evaluation length used for the records too.
                ComputeDecayCurve(x, x, L, b.flag, fs, B);
            }
        }
    // This plot has one point per band, taken from the first channel's record.
    if (mode == MODE_REVERBDATA_OCT3)
        points = view.m_pReverbResults ? view.m_pReverbResults[0].thirdOctaveBands : 0;

    view.m_IRLast = params; // 10
    // The comparison has to come before the new point count is stored.
    const bool pointsChanged = points != view.m_nIRPoints;
    view.m_nIRPoints = points;
    view.m_nIRLastEvalLength = L;
    // The range always starts at 0, even for a selection from the middle: 12000 samples at 48000
    // Hz span 0 to 0.25 s.
    if (timePlot && view.m_pPlot) {
        // L / fs seconds in the plot's x unit (the view's time plots count in seconds, x scale 1).
        CPlotXYMapping& d = view.m_pPlot->m_data;
        d.m_xMin = 0.0;
        d.m_xMax = L / fs * (d.m_xFactor != 0.0 ? d.m_xFactor : 1.0);
    }
    // The range is reset only when the number of points changes, so a zoom survives a new pass of
    // equal length.
    if (pointsChanged && view.m_pPlot) {
        view.m_pPlot->m_bModeChanged = 1;
        view.m_bResetXRange = 1;
        if (timePlot && view.m_pSettings) {
            // The axes follow the new length at once, not only at the view's next update.
            CAxisProp& current = view.CurrentAxis();
            current.xMin = view.m_pPlot->m_data.m_xMin;
            current.xMax = view.m_pPlot->m_data.m_xMax;
            view.m_pPlot->m_view.m_xMin = current.xMin;
            view.m_pPlot->m_view.m_xMax = current.xMax;
        }
    }
}

// Keeps three locked lines among the view's annotations: the fitted decay and a short mark at each
// of the two evaluation levels. They are found by tag and created only once a decay plot needs
// them.
void CImpulseResponsePlugIn::UpdateDecayFitLines(CSndView& view) {
    CViewSettings* s = view.m_pSettings;
    if (!s || !view.m_pPlot)
        return;
    CPlotElementList& list = s->annotations;
    CPlotLineElement* lines[3] = {};
    const bool decay = view.GetViewMode() == MODE_SCHROEDERDATA && HasResponse(view);
    for (int k = 0; k < 3; ++k) {
        lines[k] = dynamic_cast<CPlotLineElement*>(list.FindByTag(kFitLineTag + k));
        if (!lines[k] && decay) {
            lines[k] = new CPlotLineElement();
            lines[k]->m_tag = kFitLineTag + k;
            lines[k]->m_flags = PLOT_ELEMENT_LOCKED;
            list.AddTail(lines[k]);
        }
    }
    // All lines are hidden first, so that each early return below leaves none from an earlier
    // state on display.
    for (CPlotLineElement* l : lines)
        if (l)
            l->m_enable = 0;
    if (!decay || !lines[0] || !view.m_pReverbResults)
        return;
    CSoundIn* engine = GetSoundIn();
    const int channel = std::max(0, std::min(view.m_nIRSelectedChannel, PLOT_MAX_CHANNELS - 1));
    const CReverb_results& rec = view.m_pReverbResults[channel];
    if (!(rec.RT60 > 0))
        return;
    // The displayed ranges; x counts seconds times the plot's x unit factor.
    const CPlotXYMapping& d = view.m_pPlot->m_view;
    const double xSpan = d.m_xMax - d.m_xMin, ySpan = d.m_yMax - d.m_yMin;
    if (!(xSpan > 0) || !(ySpan > 0))
        return;
    const double unit = d.m_xFactor > 0.0 ? d.m_xFactor : 1.0;
    // A decay of 60 dB in RT60 seconds: an RT60 of 2 s with unit 1 falls by 30 dB per second. RT60
    // and unit are both above 0 here, so timeAt can divide by the slope.
    const double slope = -60.0 / (rec.RT60 * unit);
    const double intercept = rec.intercept;
    auto level = [&](double t) { return intercept + slope * t; };
    auto timeAt = [&](double y) { return (y - intercept) / slope; };
    // The line across the x range, cut at the y range.
    double x0 = d.m_xMin, x1 = d.m_xMax;
    // The line falls, so only its left end is cut at the top and its right end at the bottom. With
    // intercept 0, 30 dB per second and a top of -6 dB, it starts at 0.2 s.
    if (level(x0) > d.m_yMax)
        x0 = timeAt(d.m_yMax);
    if (level(x1) < d.m_yMin)
        x1 = timeAt(d.m_yMin);
    // Places a line by fractions of the plot area, counted from the left and from the top: in a
    // range of -60 to 0 dB, a level of -15 dB lies at 0.25.
    auto place = [&](CPlotLineElement* l, double xa, double ya, double xb, double yb) {
        l->m_mapMode = 2;
        l->m_x = (xa - d.m_xMin) / xSpan;
        l->m_y = (d.m_yMax - ya) / ySpan;
        l->m_point2.m_mapMode = 2;
        l->m_point2.m_x = (xb - d.m_xMin) / xSpan;
        l->m_point2.m_y = (d.m_yMax - yb) / ySpan;
        l->m_enable = 1;
    };
    // If the line misses the visible range, the cuts leave the ends swapped or equal, and it stays
    // hidden.
    if (x1 > x0)
        place(lines[0], x0, level(x0), x1, level(x1));
    const double marks[2] = {engine ? engine->m_dEvalUpper_dB : -5.0,
                             engine ? engine->m_dEvalLower_dB : -25.0};
    // Each mark reaches a fortieth of the x range to either side of the point where the fitted
    // line crosses its level.
    const double half = xSpan / 40.0;
    for (int k = 0; k < 2; ++k) {
        if (!lines[k + 1])
            continue;
        const double y = marks[k];
        const double t = timeAt(y);
        // A level outside the y range, or one the line reaches before the left edge, gets no mark.
        if (y < d.m_yMin || y > d.m_yMax || t < d.m_xMin)
            continue;
        place(lines[k + 1], t - half, y, t + half, y);
    }
}

void CImpulseResponsePlugIn::OnWizardSone(CSndView& view) {
    StartSoneAssistant(view);
}

LRESULT CImpulseResponsePlugIn::OnAssistantFinished(CSndView& view, WPARAM wParam, LPARAM lParam) {
    return FinishAssistant(view, wParam, lParam);
}

LRESULT CImpulseResponsePlugIn::OnChirpFinished(CSndView& view) {
    return OnChirpMeasurementFinished(view);
}
