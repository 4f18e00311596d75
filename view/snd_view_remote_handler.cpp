// The view's remote-command handler (message 0x404): one command record, or a sample packet, carried
// out on the view's user-interface thread. Records come from the view's own senders (wParam 1), from
// other programs through the view's small windows and from a master instance over the LAN.
//
// Every argument that a command reads as a number is checked before it is converted: NaN, infinity and
// values outside the int32 range count as outside every limit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/curve_operations.h"
#include "common/debug_printf.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/number_files.h"
#include "common/path_helpers.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "generator/synth.h"
#include "platform/framework/main_window.h"
#include "platform/framework/wnd.h"
#include "platform/graphics/image_file.h"
#include "platform/system/messages.h"
#include "remote/stream_packet.h"
#include "settings/view_settings.h"
#include "view/engine_input_lock.h"
#include "view/ir_plot_mode.h"
#include "view/measurement_views.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

// The argument word as binary32 truncated toward zero; false when that is not a defined int32.
bool IntOf(const CRemoteCommand& c, int i, int* out) {
    // The limits are neighbouring binary32 values: -2147483904 is the next one below -2^31, so
    // -2147483648 itself passes, while 2147483648 is the first value too large. The greatest
    // accepted value is 2147483520.
    const float f = c.FloatArg(i);
    if (!std::isfinite(f) || f <= -2147483904.0f || f >= 2147483648.0f)
        return false;
    *out = static_cast<int>(f);
    return true;
}

// On false the output keeps its old value, so callers test the result before they use the number.
bool FloatOf(const CRemoteCommand& c, int i, double* out) {
    const float f = c.FloatArg(i);
    if (!std::isfinite(f))
        return false;
    *out = f;
    return true;
}

// Clearing the lowest set bit leaves zero for a power of two: 8 & 7 is 0, but 6 & 5 is 4. The
// value 1 is refused although it is a power of two.
bool IsPowerOfTwo(long long n) {
    return n >= 2 && (n & (n - 1)) == 0;
}

// The engine's block buffers for an FFT and an MLS size may take at most this much memory; a size
// from a peer that needs more is refused and the engine keeps its sizes.
constexpr long long kSizeMemoryLimit = 1LL << 30;

// The bytes of the buffers the engine makes at its open for these sizes: the three block buffers (the
// longer of block and sequence, plus two seconds), the display buffers, the impulse area and the
// FFT's window and scratch.
long long BlockBufferBytes(const CSoundIn& engine, long long fft, long long mls) {
    // Clamped so that a channel count of 0 still counts one channel and an excessive one does not
    // inflate the sum.
    const long long channels =
        std::max(1, std::min(engine.m_nChannels, static_cast<int>(CSoundIn::kChannels)));
    const long long length = std::max(fft, mls + 1) + 1 + 2LL * engine.m_nSampleRate;
    // Computed in 64 bits, since large sizes would overflow an int. With an FFT of 32768, an MLS
    // of 32767, 48000 Hz and 2 channels, the length is 32768 + 1 + 96000 = 128769, the floats are
    // 1198598 and the result is 5056536 bytes, about 5 MB.
    const long long floats = 3 * length * channels + 4 * fft * channels + (mls + 1) * channels + 3 * fft;
    return 4 * floats + 8 * fft;
}

// Whether the sizes fit the limit; a refusal is logged.
bool SizesFitMemory(const CSoundIn& engine, const char* what, long long fft, long long mls, int asked) {
    const long long bytes = BlockBufferBytes(engine, fft, mls);
    // A need of exactly the limit is still accepted.
    if (bytes <= kSizeMemoryLimit)
        return true;
    DebugTrace("%s %d refused: its buffers need %lld MB, more than the limit of %lld MB\n", what, asked,
               bytes >> 20, kSizeMemoryLimit >> 20);
    return false;
}

CString DataFile(const char* name) {
    return JoinPath(GetAppFolderTree().GetPath(FOLDER_REMOTE_CMD), name);
}

// The generator flag word values of the remote commands.
constexpr int32_t kFlagRefreshPanel = 0x400;
constexpr int32_t kFlagMute = 0x407;
constexpr int32_t kFlagLevel = 4;
constexpr int32_t kFlagBalance = 2;

} // namespace

// One static record serves all views. RC_dispatch receives it as gen and RC_sendSigGen reads it
// from here, so what a command writes into gen is what the generator gets.
CSigGen_settings& CSndView::RemoteSigGen() {
    static CSigGen_settings record;
    return record;
}

// Display updates are off while the engine stops and the view is rebuilt. The engine is left
// stopped: a caller that wants the measurement to go on has to start it again, as the restart step
// in RC_dispatch does.
void CSndView::RC_reinit() {
    CSoundIn* engine = GetSoundIn();
    if (engine)
        engine->m_bDisplayUpdate = 0;
    if (engine && engine->IsRunning())
        engine->Stop();
    SndViewUpdate();
    if (engine)
        engine->m_bDisplayUpdate = 1;
}

void CSndView::RC_setMeasureMode(int mode) {
    CSoundIn* engine = GetSoundIn();
    if (mode < 0 || !engine)
        return;
    const int before = GetViewMode();
    engine->SetMeasureMode(mode);
    // Compares the mode before and after instead of trusting the request, so a mode that changes
    // nothing does not interrupt a running measurement.
    if (GetViewMode() != before)
        RC_reinit();
}

void CSndView::RC_applyViewMode(int mode) {
    SetViewMode(mode);
    // An impulse-response plot mode needs a redraw alone and leaves the engine running; the other
    // modes go through RC_reinit, which stops it. The test uses the mode in force after
    // SetViewMode, which may differ from the one asked for.
    if (IsIRPlotMode(GetViewMode()))
        SndViewUpdate();
    else
        RC_reinit();
}

// CheckSigGen decides first, and settings are passed on only for a positive result. The commands
// pass 1 for launch, except mute, which passes 0.
void CSndView::RC_sendSigGen(int launch) {
    if (CheckSigGen(launch) > 0)
        SetSigGen(RemoteSigGen());
}

// The level queries all answer through this one file, so a requester should fetch one answer
// before it sends the next query.
void CSndView::RC_writeLevel(double value) {
    const float v = static_cast<float>(value);
    DumpFloat(DataFile("RMS.txt"), &v, 1);
}

void CSndView::RC_writeWidebandLevel(const CRemoteCommand& c, int meter) {
    int ch = 0;
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    // A bad channel or a missing meter ends the query without writing, so the requester gets no
    // new answer file instead of a made-up level.
    if (!IntOf(c, 0, &ch) || ch < 0 || ch >= CSoundIn::kChannels || !logger ||
        !logger->HasWidebandMeter(ch, meter))
        return;
    RC_writeLevel(logger->GetWidebandValue(ch, meter, m_pSettings ? m_pSettings->timeWeighting : 0));
}

void CSndView::RC_writeBandLevel(const CRemoteCommand& c) {
    int ch = 0;
    double f = 0.0;
    CSoundIn* engine = GetSoundIn();
    if (!IntOf(c, 0, &ch) || ch < 0 || ch >= CSoundIn::kChannels || !FloatOf(c, 1, &f) || !engine)
        return;
    const int bands = engine->GetNumberOfBands(ch);
    int best = -1;
    double distance = 0.0;
    for (int b = 0; b < bands; ++b) {
        const double d = std::fabs(engine->GetBandCenter(ch, b) - f);
        // The distance is taken in Hz, not in octaves: with centres at 500 and 630, a request for
        // 560 is 60 and 70 away and picks 500. An equal distance keeps the lower band index, and a
        // frequency outside the bands gets the nearest outermost one.
        if (best < 0 || d < distance) {
            best = b;
            distance = d;
        }
    }
    if (best >= 0)
        RC_writeLevel(engine->GetBandValue(ch, best, m_pSettings ? m_pSettings->timeWeighting : 0));
}

void CSndView::RC_dumpRealTimeTable() {
    FILE* f = std::fopen(DataFile("dumpRTM.txt").GetString(), "w");
    if (!f)
        return; // nothing is written through a file that did not open
    std::fputs("index\tRMS\tFFT_peak\tFFT_peak_position\tFFT_RMS\tTHDN\tTHD\n", f);
    // RMS, THDN and THD are ratios turned into decibels, so 0.1 is written as -20; the FFT columns
    // are written as stored. A value of 0 gives minus infinity in the text.
    for (const RealTimeRow& r : m_realTimeRows)
        std::fprintf(f, "%i\t%f\t%f\t%f\t%f\t%f\t%f\n", r.index, 20.0 * std::log10(r.rms), r.fftPeak,
                     r.fftPeakPosition, r.fftRms, 20.0 * std::log10(r.thdn), 20.0 * std::log10(r.thd));
    std::fclose(f);
}

void CSndView::DumpCurves(const CString& path) {
    WriteCurveTable(path);
}

// The packet's calibration replaces the engine's own on every accepted packet; the samples go in
// only while the engine runs. Packets without samples can therefore still update the calibration
// and the buffer fill.
void CSndView::RC_takeStreamPacket(const void* bytes, size_t count) {
    size_t offset = 0;
    int frames = 0;
    CSoundIn* engine = GetSoundIn();
    if (!engine || !LocateStreamSamples(bytes, count, &offset, &frames))
        return;
    CStreamPacket head;
    // Copied out instead of read through a cast pointer, so the incoming bytes need no particular
    // alignment.
    std::memcpy(&head, bytes, sizeof head);
    engine->m_fLevelOffset_dB = head.m_fCalibration_dB;
    engine->m_bLevelOffset = 1;
    engine->m_fCalibrationFactor = static_cast<float>(std::pow(10.0, head.m_fCalibration_dB / 20.0));
    engine->m_fRemoteBufferFill = head.m_fBufferFill;
    if (!engine->IsRunning() || frames == 0)
        return;
    // The engine reads frames x its channel count: only the whole frames inside the packet go in.
    const int channels =
        std::max(1, std::min(engine->m_nDeviceChannels, static_cast<int>(CSoundIn::kChannels)));
    // Here frames counts single floats. With 1025 floats and 2 channels, 512 whole frames go in
    // and the last float is dropped.
    const int whole = frames / channels;
    if (whole == 0)
        return;
    std::vector<float> samples(static_cast<size_t>(whole) * static_cast<size_t>(channels));
    // The samples start at an arbitrary byte offset, so they are copied into a properly aligned
    // float buffer before the engine reads them.
    std::memcpy(samples.data(), static_cast<const unsigned char*>(bytes) + offset,
                samples.size() * sizeof(float));
    engine->ComputeSamplesFloat(samples.data(), whole);
}

// Runs one record from start to end: copy its words, take a sample packet if it is one, reset the
// generator record, rebind the plot data, offer the command to RemoteOverlayCommand, and otherwise
// dispatch it. The result is 0 in every case, so senders learn about completion from the done
// marker and not from the return value.
LRESULT CSndView::OnRemoteCMD(WPARAM wParam, LPARAM lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A record is taken only when it is whole.
    if (!data || !data->lpData || data->cbData < sizeof(CRemoteCommand))
        return 0;
    auto* carried = static_cast<CRemoteCommand*>(data->lpData);
    // The words are read atomically: a sender that timed out may be writing m_RCs.
    CRemoteCommand c;
    for (int i = 0; i < 5; ++i)
        c.m_args[i] = __atomic_load_n(&carried->m_args[i], __ATOMIC_RELAXED);
    c.m_nCommand = __atomic_load_n(&carried->m_nCommand, __ATOMIC_ACQUIRE);

    // A sample packet is recognised by its magic number, which stands where a record has its
    // command word.
    if (c.m_nCommand == CStreamPacket::kMagic)
        RC_takeStreamPacket(data->lpData, data->cbData);
    CSoundIn* engine = GetSoundIn();
    // Taken before the command runs, because many commands stop the engine and need to know
    // afterwards whether to start it again.
    const bool wasRunning = engine && engine->IsRunning();
    CSigGen_settings& gen = RemoteSigGen();
    // The record is static, so without this a balance or frequency from an earlier command would
    // be sent along with the next one.
    gen.SetDefaults();
    // An earlier command may have closed or reopened the engine: the curves are read from the
    // buffers it holds now, not from ones it has freed.
    ForEachMeasurementView(GetDocument(), [](CSndView* v) { v->BindPlotData(); });
    if (!RemoteOverlayCommand(c))
        RC_dispatch(c, engine, wasRunning, gen);

    // Written after the command is finished, since this frees m_RCs for the next sender and ends
    // RC_waitDone. Records from elsewhere have no waiting sender in this view and are left
    // unchanged.
    if (wParam == 1)
        __atomic_store_n(&carried->m_nCommand, CRemoteCommand::kDone, __ATOMIC_RELEASE);
    return 0;
}

// Carries out one command. Arguments are converted and checked before state is touched, so a
// refused number usually ends the case without effect, and an unknown code does nothing. The
// caller must have reset gen, because a case fills in just the fields it needs.
void CSndView::RC_dispatch(const CRemoteCommand& c, CSoundIn* engine, bool wasRunning,
                           CSigGen_settings& gen) {
    int n = 0;
    double p = 0.0;
    // The application's debug-output switch, as the engine holds it: the generator commands say what they
    // set.
    const bool trace = engine && engine->m_App.m_nDebugOutput != 0;
    // An engine that was idle when the command came in stays idle.
    auto restart = [&] {
        if (wasRunning)
            OnStart();
    };
    // Stop, close, apply, reinit when it changed, restart.
    auto reopen = [&](int* field, int value) {
        // The engine makes its buffers for these sizes when it opens, so it has to be closed
        // before the field changes. The pointer must refer to a field of a non-null engine, which
        // the callers test first.
        OnStop();
        engine->Close();
        // Compared before the assignment. When the value is the same, the engine is still closed
        // and restarted, but the view is not rebuilt.
        const bool changed = *field != value;
        *field = value;
        if (changed)
            RC_reinit();
        restart();
    };
    switch (c.m_nCommand) {
    case 0:
        OnStop();
        break;
    case 1:
        OnStart();
        break;
    case 2:
        OnClearMeasurement();
        break;
    // The measure mode is not the command code: 3, 6, 7, 8, 9 and 11 select the modes 0, 1, 2, 3,
    // 4 and 6.
    case 3:
        RC_setMeasureMode(0);
        break;
    case 4:
        DumpCurves(DataFile("dump.txt"));
        break;
    case 5:
        RC_dumpRealTimeTable();
        break;
    case 6:
        RC_setMeasureMode(1);
        break;
    case 7:
        RC_setMeasureMode(2);
        break;
    case 8:
        RC_setMeasureMode(3);
        break;
    case 9:
        if (m_pSettings)
            CurrentAxis().logX = 0;
        RC_setMeasureMode(4);
        break;
    case 11:
        RC_setMeasureMode(6);
        break;
    case 12:
    case 13:
        // Command 12 (white noise) becomes generator mode 3 and command 13 (pink noise) mode 6;
        // the rest is the same for both.
        gen.m_mode = c.m_nCommand == 12 ? 3 : 6;
        gen.m_flag = kFlagRefreshPanel;
        if (trace)
            DebugTrace(c.m_nCommand == 12 ? "RC_WNOISE:" : "RC_PNOISE:");
        RC_sendSigGen(1);
        break;
    case 14:
        ResetViewMode();
        break;
    case 15:
        // RC_screenshot deletes and then waits for a file of exactly this name in the same folder,
        // so both places must change together.
        SavePicture(DataFile("screenshot_RC.png"), IMAGE_FORMAT_PNG);
        break;
    case 16:
        OnYAutoscale();
        break;
    case 10001:
    case 10002:
    case 10005: {
        if (!m_pSettings)
            break;
        // The three switches differ just in the field they change. The argument is stored as sent,
        // not reduced to 0 or 1, and the view is redrawn only if the value differs.
        int32_t* flag = c.m_nCommand == 10001   ? &CurrentAxis().logX
                        : c.m_nCommand == 10002 ? &CurrentAxis().dbY
                                                : &m_pSettings->thdMarking;
        if (*flag != c.IntArg(0)) {
            *flag = c.IntArg(0);
            SndViewUpdate();
        }
        break;
    }
    case 10004:
        gen.m_flag = kFlagMute;
        // Argument 0 gives m_mute 1. The level command below sets the same value, 1.
        gen.m_mute = c.IntArg(0) == 0 ? 1 : 0;
        if (trace)
            DebugTrace("RC_MUTE: %i (mute) ", gen.m_mute);
        RC_sendSigGen(0);
        break;
    case 20000:
        // The pointer test and the conversion come first because the later tests use engine and n.
        // The current size is refused too, so repeating a command does not disturb the
        // measurement.
        if (!engine || !IntOf(c, 0, &n) || !IsPowerOfTwo(n) || n > CSoundIn::kMaxFFTSize ||
            n == engine->fft_size || !SizesFitMemory(*engine, "FFT size", n, engine->mls_size, n))
            break;
        // Growing beyond the allocated size needs new buffers and so a reopen. With 32768
        // allocated, 65536 reopens the engine, while 16384 is set in place with display updates
        // held back during the change.
        if (n > engine->m_nFFTAllocated) {
            reopen(&engine->fft_size, n);
        } else {
            engine->m_bDisplayUpdate = 0;
            engine->SetFFTSize(n);
            SndViewUpdate();
            engine->m_bDisplayUpdate = 1;
        }
        break;
    case 20001:
        // The sequence length plus one must be a power of two: 32767 passes and 32768 does not.
        // The memory test comes last, so only a well-formed new length can log a refusal.
        if (engine && IntOf(c, 0, &n) && n >= 1 && n < (1 << 30) &&
            IsPowerOfTwo(static_cast<long long>(n) + 1) && n != engine->mls_size &&
            SizesFitMemory(*engine, "MLS size", engine->fft_size, n, n))
            reopen(&engine->mls_size, n);
        break;
    case 20002:
    case 20003: {
        // The highest accepted index for each of the two fields; the limit itself is allowed.
        const int limit = c.m_nCommand == 20002 ? 17 : 2;
        if (!engine || !IntOf(c, 0, &n) || n < 0 || n > limit)
            break;
        int* field = c.m_nCommand == 20002 ? &engine->m_nWindowType : &engine->m_nWeightType;
        if (*field != n) {
            *field = n;
            RC_reinit();
        }
        break;
    }
    case 20004:
        // An average of 0 is accepted. The FFT size lock is taken outside the input lock; code
        // that needs both must keep this order, or two threads could block each other. The view is
        // rebuilt after both are released.
        if (engine && IntOf(c, 0, &n) && n >= 0 && engine->m_nAverage != n) {
            // The work thread averages under the FFT size lock, the capture thread counts under the
            // input lock.
            EnterCriticalSection(&engine->m_csFFTSize);
            {
                CEngineInputLock lock(*engine);
                engine->m_nAverage = n;
            }
            LeaveCriticalSection(&engine->m_csFFTSize);
            RC_reinit();
        }
        break;
    case 20005:
        // The 0 that RC_setSampleRate sends for an unusable rate is refused here, before the
        // engine is stopped.
        if (engine && IntOf(c, 0, &n) && n >= 1 && n <= 192000) {
            OnStop();
            engine->Close();
            const bool changed = engine->m_nSampleRate != static_cast<unsigned>(n);
            engine->m_nSampleRate = static_cast<unsigned>(n);
            if (changed)
                RC_reinit();
            restart();
        }
        break;
    case 20006:
        if (engine && FloatOf(c, 0, &p)) {
            CEngineInputLock lock(*engine); // the capture thread scales each block by these
            // Offset, factor and flag belong together and change under one lock, so the capture
            // thread does not scale a block with a mixture. For example, 20 dB gives the factor
            // 10, while 0 dB gives 1 and clears the flag.
            engine->m_fLevelOffset_dB = static_cast<float>(p);
            engine->m_fCalibrationFactor = static_cast<float>(std::pow(10.0, p / 20.0));
            engine->m_bLevelOffset = p != 0.0 ? 1 : 0;
        }
        break;
    case 20007:
        if (engine && IntOf(c, 0, &n) && n >= 0 && n <= 4) {
            // Here the engine is stopped but not explicitly closed. Channel 0 stays active in
            // every mode, and channel 1 is active in dual mode alone.
            OnStop();
            const bool changed = engine->m_nChannelMode != n;
            engine->m_nChannelMode = n;
            if (m_pSettings) {
                m_pSettings->channels.get(0).active = 1;
                m_pSettings->channels.get(1).active = n == CHANNEL_DUAL ? 1 : 0;
            }
            if (changed)
                RC_reinit();
            restart();
        }
        break;
    case 20008:
    case 20009:
    case 20013:
        // One path for three generator modes: 20008 sets 0, 20009 sets 1 and 20013 sets 2. A
        // negative or non-finite frequency leaves the generator as it is.
        if (FloatOf(c, 0, &p) && p >= 0.0) {
            gen.m_mode = c.m_nCommand == 20008 ? 0 : c.m_nCommand == 20009 ? 1 : 2;
            gen.m_frequency = p;
            RC_sendSigGen(1);
        }
        break;
    case 20010:
        if (IntOf(c, 0, &n) && n >= 0) {
            gen.m_mode = 4;
            gen.m_MLS_length = n;
            gen.m_flag = kFlagRefreshPanel;
            RC_sendSigGen(1);
        }
        break;
    case 20011:
        if (FloatOf(c, 0, &p)) {
            gen.m_flag = kFlagLevel;
            // Decibels become a linear amplitude: 0 dB gives 1 and -20 dB gives 0.1.
            gen.m_volume = std::pow(10.0, p / 20.0);
            gen.m_mute = 1;
            if (trace)
                DebugTrace("RC_LEVEL: %f (volume) ", gen.m_volume);
            RC_sendSigGen(1);
        }
        break;
    case 20012:
        gen.m_flag = kFlagBalance;
        // The balance runs from -1 to 1 inclusive; a value outside is dropped, not clamped.
        if (FloatOf(c, 0, &p) && std::fabs(p) <= 1.0) {
            gen.m_balance = p;
            RC_sendSigGen(1);
        }
        break;
    case 20014:
    case 20015:
        // The number is a gate here: any non-negative value starts the sweep, and its size is not
        // used further. The log name is set and the measurement started before the sweep begins.
        if (IntOf(c, 0, &n) && n >= 0) {
            m_strSweepLogFile = "default.log";
            OnStart();
            if (c.m_nCommand == 20014)
                StartFrequencySweep();
            else
                StartLevelSweep();
        }
        break;
    // The long-term logging, started and stopped by another instance: not forwarded again.
    case 17:
        StopSPLLongterm(1);
        break;
    case 18:
        StartSPLLongterm(1);
        break;
    case RC_LOAD_TEST_SPL_FILE:
        loadNextTestSplFile();
        break;
    case 20019:
        // A numbered configuration file of the configuration folder; nothing for a file that is missing.
        if (engine && IntOf(c, 0, &n) && n >= 1 && n <= 999) {
            CString name;
            name.Format("%d.ini", n);
            const CString path = JoinPath(GetAppFolderTree().GetPath(FOLDER_CONFIG), name);
            // Tested before the engine is stopped, so asking for a missing file does not interrupt
            // a measurement. The name has no leading zeros: 7 reads 7.ini.
            if (FileExistsLong(path)) {
                // The engine is closed before the settings are read, so a restart opens it with
                // the new ones.
                OnStop();
                engine->Close();
                ReadConfigIni(path);
                restart();
            }
        }
        break;
    case 20024:
        if (engine && engine->m_pAnalyser[0] && FloatOf(c, 0, &p))
            engine->m_pAnalyser[0]->m_dParameter = p;
        break;
    case 20016:
        if (IntOf(c, 0, &n) && n != GetViewMode())
            RC_applyViewMode(n);
        break;
    case 20017:
        if (engine && IntOf(c, 0, &n) && n >= 0 && n <= 99)
            reopen(&engine->m_nCaptureMode, n);
        break;
    // The meter index does not follow the command order: 20020, 20021, 20022, 20025 and 20026 read
    // the meters 0, 2, 1, 4 and 3.
    case 20020:
        RC_writeWidebandLevel(c, 0);
        break;
    case 20021:
        RC_writeWidebandLevel(c, 2);
        break;
    case 20022:
        RC_writeWidebandLevel(c, 1);
        break;
    case 20025:
        RC_writeWidebandLevel(c, 4);
        break;
    case 20026:
        RC_writeWidebandLevel(c, 3);
        break;
    case 20023:
        // The index is kept in the settings and is used by later level queries.
        if (m_pSettings && IntOf(c, 0, &n) && n >= 0 && n <= 9)
            m_pSettings->timeWeighting = n;
        break;
    case 30000:
        // The lower limit is stored first. The upper limit is taken, and the view redrawn, only if
        // it is greater: 20 and 20000 set both, while 100 and 50 change xMin alone.
        if (m_pSettings && FloatOf(c, 0, &p) && p >= 0.0) {
            CurrentAxis().xMin = p;
            double max = 0.0;
            if (FloatOf(c, 1, &max) && max > p) {
                CurrentAxis().xMax = max;
                SndViewUpdate();
            }
        }
        break;
    case 30001:
        // Unlike the X range, the lower limit may be negative, as levels in decibels often are.
        if (m_pSettings && FloatOf(c, 0, &p)) {
            CurrentAxis().yMin = p;
            double max = 0.0;
            if (FloatOf(c, 1, &max) && max > p) {
                CurrentAxis().yMax = max;
                SndViewUpdate();
            }
        }
        break;
    case 30002:
        RC_writeBandLevel(c);
        break;
    case 40000:
        if (IntOf(c, 0, &n) && n > 0) {
            double low = 0.0, high = 0.0;
            // Both frequencies are read before gen is filled, so an unusable one leaves the
            // running signal untouched.
            if (!FloatOf(c, 1, &low) || !FloatOf(c, 2, &high))
                break;
            // The generator keeps its signal rather than switch to a chirp it could not build.
            if (!CSynth::IsChirpSizeBuildable(n)) {
                DebugTrace("RC_CHIRP size %d refused: more than %d samples\n", n, CSynth::kMaxChirpSize);
                break;
            }
            gen.m_mode = 5;
            gen.m_chirpSize = n;
            gen.m_chirpMode = 0;
            gen.m_chirpEnable = 1;
            gen.m_sweepStart = low;
            gen.m_sweepStop = high;
            gen.m_flag = kFlagRefreshPanel;
            if (trace)
                DebugTrace("RC_CHIRP_ size %i lo %f hi %f", n, low, high);
            RC_sendSigGen(1);
        }
        break;
    case 100001:
        startAutoSweepReport(0);
        break;
    case 100003: {
        int source = 0;
        // The slot comes first and the source row second, in the order RC_setAsOverlay writes
        // them. Slots run from 0 to kOverlays - 1.
        if (!IntOf(c, 0, &n) || !IntOf(c, 1, &source) || n < 0 || n >= CViewSettings::kOverlays || source < 0)
            break;
        SetAsOverlay(n, source, 0, CURVE_OP_NONE, 0, 0.0);
        SndViewUpdate();
        break;
    }
    case 100004:
        // Applied even if the view is already in this mode, unlike 20016, which skips the current
        // mode.
        if (IntOf(c, 0, &n))
            RC_applyViewMode(n);
        break;
    case 100005:
        SendMessage(WM_COMMAND, 33124, 0);
        break;
    case 100006:
    case 100009:
        if (CViewAppNeighbour* app = GetViewAppNeighbour())
            if (CWnd* panel = app->GetFrontPanel())
                panel->SendMessage(WM_COMMAND, c.m_nCommand == 100006 ? 1519 : 1505, 0);
        break;
    case 100007:
    case 100008:
        // Automatic run is switched on before the command is sent, so the main window's handler
        // already finds it set.
        if (CViewAppNeighbour* app = GetViewAppNeighbour())
            app->SetAutomaticRun(1);
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_COMMAND, c.m_nCommand == 100007 ? 32990 : 33230, 0);
        break;
    case 100011:
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_COMMAND, 33031, 0);
        break;
    case 100012:
        // Posted and not sent: the main window handles it later, and this handler can return and
        // free the record without waiting for it. Command 100011 above is sent and finishes first.
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_COMMAND, 33199, 0);
        break;
    default:
        break;
    }
}
