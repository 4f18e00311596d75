// CSoundIn: measurement modes, defaults, axis presets and the display buffers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#include "audio/input_device.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_generator_window.h"
#include "engine/engine_stipa_analyser.h"
#include "engine/sound_in.h"
#include "generator/synth.h"
#include "platform/system/message_box.h"
#include "settings/ref_curve.h"
#include "texts/lang_string.h"

// Translates between one measurement mode code and the separate flags and sub-mode numbers that
// store it, and puts the engine into its start state. GetMeasureMode tests the flags in a fixed
// priority, so the first one set wins; SetMeasureMode clears them and sets those of the new mode,
// under the same lock. SetDefaults selects the spectrum mode, resets the settings, and then sizes
// the display buffers from the channel count and FFT size it has just stored. The axis presets are
// built by copying earlier presets and changing a few fields.
int CSoundIn::GetMeasureMode() const {
    std::lock_guard<std::mutex> hold(m_ModeLock);
    if (m_bScope)
        return MEASURE_SCOPE;
    if (m_bImpedance)
        return MEASURE_IMPEDANCE;
    if (m_bCorrelation)
        return MEASURE_CORRELATION;
    if (m_bFlag256)
        return MEASURE_PLOT_IMPULSE;
    if (m_bFlag257)
        return MEASURE_PLOT_FREQ_RESPONSE;
    if (m_nFFTSubMode == 1)
        return MEASURE_FFT_PHASE;
    if (!m_bSweep)
        return MEASURE_SPECTRUM;
    // Reverberation shares sub-mode 2 with the sweep impulse, and m_bReverb tells them apart.
    // SetMeasureMode does not touch that switch, so selecting MEASURE_SWEEP_IMPULSE while it is
    // set is reported as MEASURE_REVERB.
    if (m_nSweepSubMode == 2 && m_bReverb)
        return MEASURE_REVERB;
    switch (m_nSweepSubMode) {
    case 0:
        return MEASURE_SWEEP_FREQUENCY;
    case 1:
        return MEASURE_SWEEP_PHASE;
    case 2:
        return MEASURE_SWEEP_IMPULSE;
    default:
        return MEASURE_SPECTRUM;
    }
}

// Clearing and setting happen under one lock, so GetMeasureMode cannot see the half-changed flags.
// The mutex is not recursive: calling GetMeasureMode or IsStandardMode from in here would block.
void CSoundIn::SetMeasureMode(int mode) {
    std::lock_guard<std::mutex> hold(m_ModeLock);
    m_bScope = 0;
    m_bSweep = 0;
    m_bImpedance = 0;
    m_bMode6 = 0;
    m_bCorrelation = 0;
    m_bFlag256 = 0;
    m_bFlag257 = 0;
    m_nSweepSubMode = 0;
    m_nFFTSubMode = 0;
    switch (mode) {
    case MEASURE_SCOPE:
        m_bScope = 1;
        break;
    case MEASURE_SWEEP_FREQUENCY:
    case MEASURE_SWEEP_PHASE:
    case MEASURE_SWEEP_IMPULSE:
        m_bSweep = 1;
        // Relies on the three sweep codes being consecutive: frequency, phase and impulse become
        // 0, 1 and 2, the values that GetMeasureMode switches on.
        m_nSweepSubMode = mode - MEASURE_SWEEP_FREQUENCY;
        break;
    case MEASURE_IMPEDANCE:
        m_bImpedance = 1;
        break;
    case MEASURE_MODE6:
        m_bMode6 = 1;
        break;
    case MEASURE_CORRELATION:
        m_bCorrelation = 1;
        break;
    case MEASURE_FFT_PHASE:
        m_nFFTSubMode = 1;
        break;
    case MEASURE_PLOT_IMPULSE:
        m_bFlag256 = 1;
        break;
    case MEASURE_PLOT_FREQ_RESPONSE:
        m_bFlag257 = 1;
        break;
    default: // 0, the reported-only 36 and unknown codes: spectrum
        break;
    }
}

// Separates the modes for which ComputeDisplayResults runs its spectrum steps (curves, weighting,
// loudness) from the four that skip them. The mode is read once, so the comparisons all see the
// same value.
BOOL CSoundIn::IsStandardMode() const {
    const int mode = GetMeasureMode();
    return mode == MEASURE_SCOPE || mode == MEASURE_SWEEP_IMPULSE || mode == MEASURE_CORRELATION ||
                   mode == MEASURE_REVERB
               ? FALSE
               : TRUE;
}

namespace {

// Labels are left alone, so a preset copied from another one keeps its texts when its scales and
// ranges change.
void SetAxis(CAxisProp& a, int logX, int dbY, double yMin, double yMax, double xMin, double xMax) {
    a.logX = logX;
    a.dbY = dbY;
    a.yMin = yMin;
    a.yMax = yMax;
    a.xMin = xMin;
    a.xMax = xMax;
}

void SetY(CAxisProp& a, double yMin, double yMax) {
    a.yMin = yMin;
    a.yMax = yMax;
}

void SetX(CAxisProp& a, double xMin, double xMax) {
    a.xMin = xMin;
    a.xMax = xMax;
}

// Also resets the marker, so a style set here loses an earlier marker choice.
void SetLine(CLineStyle& style, int color, int width, int penStyle) {
    style.m_colorIndex = color;
    style.m_width = width;
    style.m_penStyle = penStyle;
    style.m_marker = 0;
}

} // namespace

// The order of the assignments matters, because most presets start as a copy of one filled in
// above. A change to p[3], for instance, reaches p[6], p[13] and p[14], and through p[6] also
// p[11], p[15] and p[22], unless a later line overrides the field.
void CSoundIn::SetAxisDefaults() {
    CAxisProp* p = m_AxisProp;
    // Labels, in order: x label, y label, x unit, y unit.
    SetAxis(p[0], 1, 1, -100.0, 10.0, 0.0, -1.0);
    p[0].labels[0].Format("%s [Hz]", static_cast<const char*>(GetLangString(1000030)));
    p[0].labels[1].Format("%s [dB]", static_cast<const char*>(GetLangString(1000026)));
    p[0].labels[2] = "Hz";
    p[0].labels[3] = "dB";

    p[1] = p[0];
    p[3] = p[0];
    p[3].logX = 0;
    p[3].dbY = 0;
    SetY(p[3], -1.1, 1.1);
    p[14] = p[3];
    p[13] = p[3];
    // Just the lower limit changes, so the y range becomes -0.1 to 1.1.
    p[13].yMin = -0.1;
    p[12] = p[0];
    p[12].logX = 1;
    p[12].dbY = 0;
    SetY(p[12], 0.0, 1.0);
    SetX(p[12], 10.0, 600.0);
    p[6] = p[3];
    p[7] = p[1];
    p[5] = p[1];
    p[5].dbY = 0;
    SetY(p[5], -180.0, 180.0);
    p[2] = p[5];
    // Starts from a default object rather than a copy, so no label of p[0] is carried over.
    p[20] = CAxisProp();
    SetY(p[20], -100.0, 10.0);
    SetX(p[20], 0.0, 180.0);
    p[20].labels[2] = "°";
    p[8] = p[1];
    p[8].dbY = 0;
    SetY(p[8], 0.0, 1000.0);
    p[9] = p[1];
    p[10] = p[1];
    SetX(p[10], 5.0, 21000.0);
    p[11] = p[6];
    p[11].dbY = 1;
    SetY(p[11], -60.0, 10.0);
    p[15] = p[11];
    p[16] = p[1];
    p[16].dbY = 0;
    p[17] = p[16];
    p[17].logX = 0;
    p[18] = p[16];
    p[18].logX = 0;
    p[18].dbY = 0;
    SetY(p[18], 0.0, 180.0);
    SetX(p[18], 0.0, 26.0);
    p[19] = p[1];
    p[19].dbY = 0;
    SetY(p[19], 0.0, 2000.0);
    p[19].labels[1] = "RT60 [s]";
    p[19].labels[3] = "s";
    p[21] = p[1];
    p[22] = p[15];
    p[4] = CAxisProp();
}

// Can be called again on a running object: buffers that are large enough are kept, and the STIPA
// analyser, curves, dialogs and channel analysers are skipped when absent. The synths are used
// without a test, so m_pSynth must be filled from 0 up to and including kGenerators before the
// first call.
void CSoundIn::SetDefaults() {
    SetMeasureMode(MEASURE_SPECTRUM);
    m_bScope = 0;
    m_bSweep = 0;
    m_bImpedance = 0;
    m_bMode6 = 0;
    m_bChirp = 0;
    m_bDumpIO = 0;
    m_bDataInject = 0;
    if (m_pSTIPA)
        m_pSTIPA->m_bRun = 0;

    m_nChannelMode = CHANNEL_LEFT;
    m_dMLSPreGap = -0.005;
    m_dMLSLength = 0.0;
    m_nSweepSubMode = 0;
    m_nFFTSubMode = 0;
    m_nChannels = 1;
    m_nDualTimeOp = 0;
    m_nDualFreqOp = 0;
    m_nDualPostProcessing = 0;
    m_bExchangeRL = 0;
    m_bReverb = 0;
    m_bDisplayReference = 0;
    m_nMinBufferSize = 1024;
    m_bContinuousSampling = 0;

    m_nSampleRate = 44100;
    m_nBitsPerSample = 16;
    const int type = m_InputDevice.deviceType;
    // Type 11 overrides the 16 bits and the left channel set above with 32 bits and mono. Type 12
    // and the DT devices change just the capture mode; for other types m_nCaptureMode keeps its
    // value.
    if (type == 11) {
        m_nBitsPerSample = 32;
        m_nCaptureMode = CAPTURE_DIRECTSOUND;
        m_nChannelMode = CHANNEL_MONO;
    } else if (type == 12 || CInputDevice::isDTdevice(m_InputDevice)) {
        m_nCaptureMode = CAPTURE_INPUT_DLL;
    }

    m_nCaptureDevice = 0;
    m_strCaptureDeviceName.Empty();
    m_nDeviceIndex2 = -1;
    // A device chosen in the application replaces device 0 and the empty name; a negative index
    // means that none was chosen.
    if (m_App.m_nCaptureDevice >= 0) {
        m_nCaptureDevice = m_App.m_nCaptureDevice;
        m_strCaptureDeviceName = m_App.m_strCaptureDevice;
    }

    m_bSRC = 0;
    m_dSRCFactor = 1.0;
    m_dSRCPendingPos = 0.0;
    m_bSRCPending = 1;
    // Of the chain filters switched in this group, the DC blocker is the one that starts enabled.
    m_bDCBlock = 1;
    m_bNotch1kHz = 0;
    m_bThirdOctaveFilter = 0;
    m_nThirdOctaveTable = 20;
    m_nThirdOctaveBand = 0;
    m_bOctaveFilter = 0;
    m_nOctaveTable = 5;
    m_nOctaveBand = 0;

    m_AxisProp[0].logX = 1;
    m_AxisProp[0].dbY = 1;
    for (CFMDemodulator& demodulator : m_FMDemodulator)
        demodulator.update();

    m_nLineStyleWord = 1;
    SetLine(m_LineStyle[0], 1, 2, 0);
    SetLine(m_LineStyle[1], 3, 2, 0);
    SetLine(m_LineStyle[2], 2, 2, 0);
    SetLine(m_LineStyle[3], 0, 1, 2);

    m_nBackgroundColorMode = 0;
    m_nColorWord = 1;
    // Copies a freshly built default object. The temporary lives on the heap instead of the stack
    // and is freed at the end of the statement.
    m_PlotColors = *std::make_unique<CPlotColors>();

    // Has to be set before SizeDisplayBuffers and m_nHalfFFT below, which derive 512 floats for
    // one channel and 256 display bins from it.
    fft_size = 512;
    input_buf_size = fft_size;
    m_nAverage = 1;

    SetAxisDefaults();

    // A maximum length sequence has 2^n - 1 samples; here n is 10.
    mls_size = 1023;
    m_bFFT64 = 0;
    m_dLinScaleR = 1.0;
    m_dLinScaleL = 1.0;
    m_bLinScale = 0;

    m_fLevelOffset_dB = 0.0f;
    m_bLevelOffset = 0;
    m_fCalibrationFactor = 1.0f;
    m_dCalibratorLevel_dB = 94.0;

    m_dResistor = 22.0;
    m_nWeightType = 0;
    m_nWindowType = 2;

    SetDefaultLevelUnit();

    for (CRefCurve* curve : m_pRefCurve)
        if (curve)
            curve->m_words[0] = 0;

    m_nSweepLogStep = 3;
    m_nSweepSteps = 10;
    m_dSweepStart = 100.0;
    m_dSweepStop = 10000.0;
    m_dSweepFrequency = 1000.0;
    m_dSweepStartLevel = -90.0;
    m_dSweepStopLevel = 0.0;
    m_nSweepTimePerStep = 700;
    m_dSweepLevelStep = -3.0;
    m_dSweepReport[0] = 10.0;
    m_dSweepReport[1] = 0.5;

    m_bSmoothing = 0;
    m_bSmoothSweep = 0;
    m_dSmoothingOctaves = 3.0;
    m_bPeakInterpolate = 1;

    m_bRawRecorder = 0;
    m_strRecorderFile = "recorder.wav";
    m_nRecorderBits = 16;
    m_dMeasurementDistance = 1.0;

    SizeDisplayBuffers();

    m_nViewUpdateRequest = 1;
    m_bDisplayUpdate = 1;
    m_strDeviceText2.Empty();
    m_nInputBuffers = 20;
    m_bRefCompensation = 0;
    m_bOpen = 0;
    m_nWorkThreadPriority = 1;
    m_nHalfFFT = fft_size / 2;
    m_bWavePlayback = 1;
    g_bViewDrawing = 1;

    m_ChannelSettings.init();
    // Sets a common colour first; the two lines after the loop then replace the whole line style
    // of channels 0 and 1. All of it has to follow init().
    for (int c = 0; c < Cchannel_settings_array::kChannels; ++c)
        m_ChannelSettings.get(c).lineStyle.m_colorIndex = 10;
    m_ChannelSettings.get(0).lineStyle = m_LineStyle[0];
    m_ChannelSettings.get(1).lineStyle = m_LineStyle[1];

    // Allocated once and zeroed; the stored size makes later calls skip this. ProcessBlock uses
    // these buffers for peak detection and direct analysis and leaves both out while m_pScratch[0]
    // is null.
    if (m_nScratchSize < kScratchSamples) {
        for (float*& scratch : m_pScratch) {
            delete[] scratch;
            scratch = new float[kScratchSamples]();
        }
        m_nScratchSize = kScratchSamples;
    }

    // The upper bound is inclusive, so there is one synth more than kGenerators. Each is
    // initialised before its settings are applied, and its window, if there is one, is refreshed
    // last.
    for (int i = 0; i <= kGenerators; ++i) {
        m_pSynth[i]->Init();
        m_pSynth[i]->ApplySettings();
        if (m_pSigGenDlg[i])
            m_pSigGenDlg[i]->UpdateControls(1);
    }

    m_LevelMonitor.averageTime = 0.125;
    m_LevelMonitor.fMin = 20.0;
    m_LevelMonitor.fMax = 20000.0;
    m_LevelMonitor.fullSpan = 1;
    m_LevelMonitor.weightType = 0;
    m_LevelMonitor.samples = 1000;

    m_dToneMin = 50.0;
    m_dToneMax = 800.0;
    m_nAnalyserInterval = 3;
    for (CEngineChannelAnalyser* analyser : m_pAnalyser)
        if (analyser)
            analyser->m_settings.intervalCode = m_nAnalyserInterval;
}

// Makes room for fft_size floats per channel and clears the buffers. They only grow here: after 2
// * 4096 = 8192 floats, a request for 1 * 2048 keeps the larger size. The old contents are not
// preserved, and growing replaces the buffers, so a pointer kept from before the call may no
// longer be valid.
void CSoundIn::SizeDisplayBuffers(const char* where) {
    const long long count = static_cast<long long>(m_nChannels) * fft_size;
    if (m_nDisplayBufferSize < count) {
        FreeDisplayBuffers();
        bool failed = false;
        for (float*& buffer : m_pDisplayBuffer) {
            buffer = new (std::nothrow) float[count];
            failed = failed || !buffer;
        }
        // A failed allocation ends the program after the message, so code after this call can rely
        // on the buffers. The message shows the low 32 bits of the pointers, where 0 marks the one
        // that failed.
        if (failed) {
            CString text;
            text.Format("Failed to allocate memory for display. (%s CH %i Sz %i dr %x dra %x tdb %x bsa %x)",
                        where, m_nChannels, fft_size,
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pDisplayBuffer[0])),
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pDisplayBuffer[1])),
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pDisplayBuffer[2])),
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pDisplayBuffer[3])));
            AfxMessageBox(text, MB_OK | MB_ICONSTOP);
            std::exit(-1);
        }
        m_nDisplayBufferSize = static_cast<int>(count);
    }
    // Clears the full allocated size, not just the part the current channel count and FFT size
    // need.
    for (float* buffer : m_pDisplayBuffer)
        std::fill(buffer, buffer + m_nDisplayBufferSize, 0.0f);
}
