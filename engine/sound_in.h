#pragma once
// CSoundIn: the measurement engine. One object owns the capture back-ends, the per-channel signal chain,
// the spectrum and level results, the recorder, the engine's generators and every engine setting; its
// members are public because the view, the dialogs, the remote control, the reports and the logger read
// and write them directly. Every per-channel object exists 64 times inside the object, so that opening
// and running an input allocate nothing per channel.
//
// Neighbours above the engine (channel analysers, generator windows and matrix, STIPA, the parameter
// window, production test, wizards, report charts) are reached through the interfaces in engine/; a
// neighbour that is not installed is null and every call site skips it.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/audio_in_dx.h"
#include "audio/audio_in_mme.h"
#include "audio/audio_in_mme_threaded.h"
#include "audio/audio_input_sink.h"
#include "audio/audio_out_file.h"
#include "audio/audio_out_mme.h"
#include "audio/device_name.h"
#include "audio/input_dll.h"
#include "audio/test_tone_input.h"
#include "audio/vibro_processor.h"
#include "audio/vst_host.h"
#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "common/rand15_generator.h"
#include "common/ring_buffer_interleaved.h"
#include "common/ring_buffer_multi.h"
#include "dsp/analysis_block_settings.h"
#include "dsp/band_filters.h"
#include "dsp/biquad_bilinear.h"
#include "dsp/block_detector.h"
#include "dsp/direct_form_filter.h"
#include "dsp/dual_range_combiner.h"
#include "dsp/fft_window.h"
#include "dsp/files/iir_filter_bank.h"
#include "dsp/fixed_rate_filters.h"
#include "dsp/fm_demodulator.h"
#include "dsp/iir_filter.h"
#include "dsp/mic_correction_gras40hl.h"
#include "dsp/mic_correction_mtg.h"
#include "dsp/mls_transform.h"
#include "dsp/phasor.h"
#include "dsp/polyphase_resampler.h"
#include "dsp/processing_blocks.h"
#include "dsp/reverb_effect.h"
#include "dsp/riaa_filter.h"
#include "dsp/spectral_weighting.h"
#include "dsp/spectrogram/spectrogram.h"
#include "dsp/weighting_filters.h"
#include "engine/duty_cycle_state.h"
#include "engine/engine_app_fields.h"
#include "engine/enveloping_surface_settings.h"
#include "engine/input_clock_check.h"
#include "engine/performance_monitor.h"
#include "engine/pulse_histogram.h"
#include "engine/silence_measurement.h"
#include "engine/socket_stream_sender.h"
#include "engine/stationary_loudness_model.h"
#include "engine/tone_analyzer.h"
#include "generator/sig_gen_settings.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/framework/arrays.h"
#include "platform/framework/object.h"
#include "platform/system/sync.h"
#include "platform/system/window_api.h"
#include "plot/styles/line_style.h"
#include "plot/styles/plot_colors.h"
#include "production/ext_func_gen_usb.h"
#include "production/harvel_dsp_evaluation.h"
#include "production/production_test_settings.h"
#include "production/turntable.h"
#include "remote/socket_rx.h"
#include "remote/socket_tx.h"
#include "settings/axis_prop.h"
#include "settings/channel_settings_array.h"
#include "settings/overlay_settings.h"
#include "settings/reference_record.h"

class CEngineCaptureClient;
class CEngineChannelAnalyser;
class CEngineFilterBankSet;
class CEngineStreamSender;
class CEngineWaterfallWindow;
class CSweepGenerator;
class CEngineGeneratorLevelDialog;
class CEngineGeneratorMatrix;
class CEngineGeneratorWindow;
class CEngineMultithreadAnalyser;
class CEngineParamView;
class CEngineReportChart;
class CEngineSTIPAAnalyser;
class CEngineWizardRecords;
class CArchive;
class CRefCurve;
class CSynth;

// Measurement-mode codes.
enum {
    MEASURE_SPECTRUM = 0,
    MEASURE_SCOPE = 1,
    MEASURE_SWEEP_FREQUENCY = 2,
    MEASURE_SWEEP_PHASE = 3,
    MEASURE_SWEEP_IMPULSE = 4,
    MEASURE_IMPEDANCE = 5,
    MEASURE_MODE6 = 6,
    MEASURE_CORRELATION = 7,
    MEASURE_FFT_PHASE = 8,
    MEASURE_REVERB = 36,
    MEASURE_PLOT_IMPULSE = 256,
    MEASURE_PLOT_FREQ_RESPONSE = 257
};

// Capture-mode codes.
enum {
    CAPTURE_WAVE_IN = 0,
    CAPTURE_WAVE_FILE = 1,
    INPUT_COPYDATA = 2,
    CAPTURE_TEST_TONE = 3,
    CAPTURE_INPUT_DLL = 4,
    CAPTURE_ASIO_DLL = 5,
    CAPTURE_DIRECTSOUND = 6,
    CAPTURE_WAVE_IN_THREADED = 7,
    CAPTURE_SERVER_FIRST = 13,
    CAPTURE_SERVER_MMF = 14,
    CAPTURE_SERVER_LAST = 16
};

// Channel-mode codes.
enum { CHANNEL_MONO = 0, CHANNEL_LEFT = 1, CHANNEL_RIGHT = 2, CHANNEL_DUAL = 3, CHANNEL_TWO_DEVICE = 4 };

// Run states.
enum { RUN_STOPPING = 0, RUN_OPENED = 1, RUN_RUNNING = 2, RUN_STOPPED = 3, RUN_CLOSED = 4 };

class CSoundIn : public CObject, public CAudioInputSink {
    DECLARE_SERIAL(CSoundIn)
public:
    static constexpr int kChannels = 64;
    static constexpr int kAxisPresets = 23;
    static constexpr int kLineStyles = 128;
    static constexpr int kFreeFilters = 10;
    static constexpr int kGenerators = 11;
    static constexpr int kBandCentres = 256;
    static constexpr int kScratchSamples = 65536;
    static constexpr int kMaxFFTSize = 1 << 20;
    static constexpr unsigned kMaxSampleRate = 10000000;

    CSoundIn();
    ~CSoundIn() override;
    CSoundIn(const CSoundIn&) = delete;
    CSoundIn& operator=(const CSoundIn&) = delete;

    // Neighbours that need more than their pointer: the matrix links the generators (its count set to
    // 10), the wizard records get their configuration sections.
    void InstallGeneratorMatrix(CEngineGeneratorMatrix* matrix);
    void InstallWizardRecords(CEngineWizardRecords* wizards);

    // Spectrum path and impulse-response path of one analysis block; the work thread calls them.
    virtual void ComputeFFT();
    virtual void ComputeMLS();

    // Modes and defaults.
    int GetMeasureMode() const;
    void SetMeasureMode(int mode);
    BOOL IsStandardMode() const;
    void SetDefaults();
    void SetAxisDefaults();
    // Four display arrays of channels in use x FFT size: allocated anew only when they are smaller,
    // then cleared. Ends the program when the memory cannot be had.
    void SizeDisplayBuffers(const char* where = "init");

    // Configuration files.
    int ReadSettings(const CString& path);
    void WriteChannelCalibration(const CString& path, int channel, int enable, double offset_dB);
    void ReadChannelCalibration(const CString& path, int channel, int* enable, float* offset_dB);

    // Queries and the channel analysers.
    int IsOpen() const { return m_bOpen.load(); }
    BOOL IsRunning() const { return m_nRunState.load() == RUN_RUNNING; }
    int SetSampleRate(double sampleRate);
    BOOL IsCaptureServerMode() const;
    BOOL HasHighResolutionInput() const;
    int PassFileToInputDLL();
    int GetNumberOfBands(int channel);
    float GetBandCenter(int channel, int band);
    float GetBandValue(int channel, int band, int quantity);
    void PrepareChannelAnalysers();

    // Trigger and running-state resets.
    BOOL IsTriggerActive() const;
    CString GetTriggerModeName() const;
    void SetDefaultLevelUnit();
    void UpdateLevelReference();
    void ResetMeasurement();
    // From any thread, the capture thread's trigger included: the statistics at once; the work thread
    // clears its averages and level monitors before its next block (ResetWorkState).
    void ResetRunningStatistics();
    // The work thread's averages and level monitors, under the FFT size lock (a pending request to the
    // work thread is cleared with them).
    void ResetWorkState();
    // The band analysers' running values, on the thread that runs them (see m_Expert).
    void ResetAnalysers();
    std::atomic<int> m_bWorkResetRequest{0};
    // Refuses (and returns FALSE for) a length that is not a power of two or exceeds the FFT length
    // the work buffers were prepared for; the current size then stays.
    BOOL SetFFTSize(int n);
    void ApplyDecimalComma(CString& text) const;

    // The block road: the two entries (interleaved device samples), the hand-over, the analysis blocks
    // and the signal chain. The back-ends' threads call the entries.
    void ComputeSamples(short* samples) override;
    void ComputeSamplesFloat(float* samples, int frames) override;
    void SetBlockLength(int frames) override { m_NbMaxSamples = frames; }
    int GetBitsPerSample() const override { return m_nBitsPerSample; }
    void PassBlock();
    void QueueBlock(float* block, int frames);
    void ProcessBlock(float* block, int stride, int frames, int channels);
    // Channel e's calibrated acceleration block into the quantity and unit of the vibration settings.
    void ProcessVibration(int e, float* x, int frames, double fs);
    // One channel's sum of squares and extremes over a block, as FloatArrayEnergyExtremes gives them.
    struct BlockStatistics {
        double energy = 0.0;
        float min = 0.0f, max = 0.0f, absMin = 0.0f, absMax = 0.0f;
        void Compute(const float* x, int samples);
        // Compute, and in the same pass x to copy (when not null) and, times factors (when not null), to
        // products (FloatArrayCopyEnergyExtremes).
        void ComputeWhileCopying(const float* x, int samples, float* copy, float* products,
                                 const float* factors);
    };
    // The work thread's result stage and its deferred channel analysers. Statistics the caller
    // computed from the same samples (one per channel) save a second pass over the block; a channel
    // that an analyser rewrites has its statistics taken afresh.
    void ProcessResults(float* block, int stride, int samples, const BlockStatistics* known = nullptr);
    // The result stage's block statistics and its count of processed blocks, alone: what ProcessResults
    // does when ResultsUseTimeBlock() is false. A channel marked in rewritten (when given) or without
    // known statistics is measured from the block.
    void CommitBlockStatistics(const float* block, int stride, int samples, const BlockStatistics* known,
                               const bool* rewritten = nullptr);
    // Whether anything of the result stage but its statistics reads or changes the time block (the
    // deferred channel analysers, stations, pulse histogram, speech transmission, channel operations).
    bool ResultsUseTimeBlock() const;
    // Sets rewritten[c] (when given) for each channel whose samples an analyser replaced.
    void ProcessChannelAnalysers(float* block, int stride, int frames, int channels,
                                 bool* rewritten = nullptr);
    // One channel's analyser on a scratch copy of its samples, piece by piece, written back when the
    // analyser gives its output.
    void AnalyseChannel(CEngineChannelAnalyser* analyser, float* x, int frames, float* scratch, int piece);
    bool AnalysesChannelsDirectly() const {
        return !m_Expert.analyserMultithreaded || m_bAnalyserRunnerFailed;
    }
    // Display post-processing of a published spectrum, under the display lock.
    void ComputeDisplayResults();
    void AllocateLevelMonitors();
    void UpdateLevelMonitors();
    // Block lengths, FFT and display buffers, the input ring, window and weighting for the current
    // settings; Open runs it before the back-end starts. 0.
    int PrepareBlockPath();
    // Whole analysis blocks handed over and not yet taken by the work thread; called under the input
    // lock.
    int GetHandedOverBlocks() const;
    // The chirp measurement's inverse sweep spectrum (in the sweep generator's buffer, split order of
    // mls_size + 1 values) and its impulse-response filters.
    void PrepareChirp();

    // Level monitor.
    void ClearLevelMonitors();
    void ResetLevelMonitors();

    // Opening, starting, stopping and closing the input of the capture mode. Open: 0, or -1 after an
    // error box; a failed Open leaves the engine closed. Close returns the engine.
    int Open();
    void Start();
    void Stop();
    CSoundIn* Close();
    int StartFileInputThread();
    // One stream message from a peer (capture mode 2 only): its samples into the block path. 0 when
    // taken, -1 when ignored or malformed.
    int PassStreamMessage(const unsigned char* bytes, size_t length);

    // Input plug-in and ASIO links.
    // Every generator at the engine's rate, re-applied, 32-bit output for the engine as its owner.
    void PrepareOutputGenerators();
    int LoadASIOInput();
    int StartASIOInput();
    int StopASIOInput();
    int CloseASIOInput();
    int ConfigureASIOInput(void* parent);
    void ShowASIOGeneratorWindow(int n);
    // The output side of a plug-in: F frames of every output channel, channel-planar. F, or 0 without
    // output channels.
    int FillOutput(int32_t* buffer, int frames);

    // The input recorder.
    int StartRecorder(const CString& fileName);
    int StopRecorder();

    // The file input's pause after a block in ms: the lead of the audio fed (processing timer's samples)
    // over the real time passed (wall-clock timer), at least 0 and at most two nominal blocks.
    static double FileInputPause(const CPerformanceTimer& processing, const CPerformanceTimer& wall,
                                 double sampleRate, double blockMs);
    // One pass of the stream thread: 1 when a message was built (and sent when the sender is open), 0 when
    // fewer than four messages' samples are stored or the input closes.
    int StreamPass();
    // Creates the dialogs of the generator windows that have none.
    void CreateGeneratorWindows();

    // The generator program link. CheckSigGen: TRUE when the generator program's window ("Tonvale") is
    // known after the call; launch 1 starts the program from the program folder when it is missing.
    BOOL CheckSigGen(int launch);
    // Sends the record to the generator program (as given, then with SG_CMD_START, which the record
    // keeps) and applies it to the engine's generators; the second send's result (0 without a program).
    LRESULT SetSigGen(CSigGen_settings& settings, HWND hWndReply);
    LRESULT SendSigGenSettings(CSigGen_settings& settings);
    // The engine's generator settings to a running generator program, then every generator reset.
    void UpdateSigGen();

    // The engine block of the settings document, stored or loaded as the archive says. A load that is
    // refused part-way (archive exception) leaves the engine as it was and passes the exception on.
    void Serialize(CArchive& ar) override;

    // The bar type of the view that started the measurement (0 none, 1 octave, 3 third-octave).
    int m_nBarType = 0;
    // Above 0 while the link to the capture server works.
    int m_nCaptureLinkStatus = 0;
    // 1 while the file input reads a file of one channel.
    int m_bMonoFile = 0;

    // --- display defaults
    double m_dDisplayFreqMin = 20.0;
    double m_dDisplayFreqMax = 20000.0;
    double m_dDisplayLevelMin_dB = -100.0;
    double m_dDisplayLevelMax_dB = 10.0;
    double m_dDisplayLevelMinLin = 0.0;
    double m_dDisplayLevelMaxLin = 1.0;
    double m_dDefaultSampleRate = 44100.0;
    int m_nLanguageCode = -1;

    // --- wizard records, read by the view's timer, the production-test station (neighbours)
    CEngineWizardRecords* m_pWizards = nullptr;
    int m_nTimerInts[2] = {0, 1};
    // The sweeps' external function generator, built with the engine (its start-up lines go out then;
    // without the chip library nothing is sent).
    CExtFuncGen_USB m_ExtFuncGen;
    // The production test's limit folder, its list of tests and their active flags.
    CProductionTest_settings m_ProductionTest_settings;
    // The directivity runs' turntable (a stepper table on the parallel port until a run picks its device).
    CTurntable m_Turntable;

    // --- the two-device station: one evaluator per input channel, built with the engine (on the heap,
    // so that an engine on the stack stays small). The station window's control block is their owner.
    std::unique_ptr<CHarvelDSPevaluation[]> m_HarvelDSPevaluation{new CHarvelDSPevaluation[kChannels]};
    // The station's test cycle on one processed block of all channels (channel n at n * stride).
    void ProcessHarvelStations(float* block, int stride, int count);
    // The same cycle under the result stage's older name.
    void RunHarvelTest(float* block, int stride, int count) { ProcessHarvelStations(block, stride, count); }
    // Takes the control block's settings into every evaluator when no write of the window was under way.
    void TakeHarvelSettings(CHarvelDSPcontrol& control);
    int64_t HarvelSamples(int ms) const;

    // --- settings of the views' sweeps and data logger, one set for the program. The workers poll the
    // two stop values: a negative sweep start stops a sweep, a negative interval the data logger.
    int m_datalog_steps = 10;
    int m_sweep_flags = 1; // bit 0 logarithmic steps; bits 1..3 level unit (0 dB, 1 V, 2 W)
    double m_level_sweep_frequency = 1000.0;
    std::atomic<double> m_sweep_start{100.0};
    double m_sweep_stop = 10000.0;
    double m_level_sweep_start = -40.0; // dB re 1 V
    double m_level_sweep_stop = 0.0;
    std::atomic<double> m_sweep_interval{500.0}; // ms
    double m_datalog_rate = 60.0;                // per minute
    double m_datalog_minutes = 1.0;
    double m_sweep_level = -20.0; // dB re 1 V
    // The linear frequency step (stop - start) / (steps - 1) of these settings, in Hz, as a production
    // run stored it when it prepared its sweep; 0 until then and for one step. Only kept: the workers
    // step by their own.
    double m_sweep_linear_step = 0.0;
    double m_load_impedance = 8.0; // ohms

    // --- axis presets, line styles, colours, spectrum weighting
    CAxisProp m_AxisProp[kAxisPresets];
    int m_nLineStyleWord = 1;
    CLineStyle m_LineStyle[kLineStyles];
    int m_nBackgroundColorMode = 0;
    int m_nColorWord = 1;
    CPlotColors m_PlotColors;
    CSpectralWeighting m_SpectralWeighting;

    // --- capture-device identity
    int m_nCaptureDevice = 0;
    CString m_strCaptureDeviceName;
    CDeviceName m_InputDevice;
    CString m_strDeviceText2;

    // --- measurement-mode flags: set by the user-interface thread, read by the work, capture and
    // report threads, so each is atomic; SetMeasureMode and GetMeasureMode hold m_ModeLock so that a
    // reader never sees the set half changed (for one block, the spectrum mode between two others).
    std::atomic<int> m_bScope{0};
    std::atomic<int> m_bSweep{0};
    std::atomic<int> m_nSweepSubMode{0}; // 0 frequency, 1 phase, 2 impulse response
    int m_bChirp = 0;
    std::atomic<int> m_bImpedance{0};
    std::atomic<int> m_bMode6{0};
    std::atomic<int> m_bCorrelation{0};
    // The analysis commands' FFT switch (spectrum computation on): the time correlation sets it to 0,
    // the tonality and phonetogram views to 1. Kept as set; the block path chooses its spectra by the
    // measurement mode (the correlation mode computes none), not by this switch.
    int m_bFFTSwitch = 1;
    std::atomic<int> m_nFFTSubMode{0}; // 0 magnitude, 1 phase
    std::atomic<int> m_bReverb{0};
    std::atomic<int> m_bFlag256{0};
    std::atomic<int> m_bFlag257{0};
    mutable std::mutex m_ModeLock;

    // --- measurement settings
    unsigned m_nSampleRate = 44100;
    int m_nBitsPerSample = 16;
    int m_nCaptureMode = CAPTURE_WAVE_IN;
    int m_nChannelMode = CHANNEL_LEFT;
    int m_nChannels = 1; // channels in use, 1..64
    int m_nPlaybackDevice = 0;
    int m_nDeviceIndex2 = -1;
    int m_nDeviceIndex3 = -1;
    int fft_size = 512;
    int input_buf_size = 512;
    int mls_size = 1023;
    int m_nHalfFFT = 256;
    int m_nAverage = 1;
    int m_bRecursiveAverage = 0;
    int m_bFFT64 = 0;
    int m_nWindowType = 2;
    int m_nWeightType = 0;
    double m_dMLSPreGap = -0.005;
    double m_dMLSLength = 0.0;
    int m_nDualTimeOp = 0;
    int m_nDualFreqOp = 0;
    int m_nDualPostProcessing = 0;
    int m_bExchangeRL = 0;
    int m_bDisplayReference = 0;
    int m_nMinBufferSize = 1024;
    int m_bContinuousSampling = 0;
    int m_bSRC = 0;
    double m_dSRCFactor = 1.0;
    double m_dSRCPendingPos = 0.0;
    int m_bSRCPending = 1;
    // Sample-rate conversion: the sync switch and the whole-sample shift of its dialog.
    int m_bSRCSync = 0;
    int m_nSRCSampleShift = 0;
    // Counters of the state dump: input frames skipped and the MME input's largest packet backlog.
    int m_nSkippedFrames = 0;
    int m_nMMEMaxPackets = 0;
    int m_bDCBlock = 1;
    int m_bNotch1kHz = 0;
    int m_bThirdOctaveFilter = 0;
    int m_nThirdOctaveTable = 20;
    int m_nThirdOctaveBand = 0;
    int m_bOctaveFilter = 0;
    int m_nOctaveTable = 5;
    int m_nOctaveBand = 0;
    int m_bFilterEQ = 0;
    double m_dLinScaleR = 1.0;
    double m_dLinScaleL = 1.0;
    int m_bLinScale = 0;
    float m_fLevelOffset_dB = 0.0f;
    int m_bLevelOffset = 0;
    float m_fCalibrationFactor = 1.0f;
    double m_dCalibratorLevel_dB = 94.0;
    double m_dResistor = 22.0;
    // Trigger.
    double m_dTriggerLevel = 0.01;
    int m_nTriggerRepeat = 1; // negative: off, 0 single, above 0 re-arm
    int m_nTriggerMode = 1;   // 0 off, 1 level, 2 slope, 3 RMS
    int m_nTriggerSlope = 1;
    int m_nTriggerBelow = 0; // polarity
    std::atomic<int> m_nTriggerState{0};
    int m_nTriggerChannel = 0;
    int m_bTriggerScopeOnly = 1;
    int m_nSlopeCounter = 0;
    double m_dTriggerRMS = 0.0;
    double m_dTriggerRMSWeight = 0.125;
    int m_nTriggeredBlocks = 0;
    // Sweep.
    int m_nSweepLogStep = 3;
    int m_nSweepSteps = 10;
    double m_dSweepStart = 100.0;
    double m_dSweepStop = 10000.0;
    double m_dSweepFrequency = 1000.0;
    double m_dSweepStartLevel = -90.0;
    double m_dSweepStopLevel = 0.0;
    int m_nSweepTimePerStep = 700;
    double m_dSweepLevelStep = -3.0;
    double m_dSweepReport[2] = {10.0, 0.5};
    // Smoothing.
    int m_bSmoothing = 0;
    int m_bSmoothSweep = 0;
    double m_dSmoothingOctaves = 3.0;
    int m_bPeakInterpolate = 1;
    // Recorder.
    int m_bRawRecorder = 0;
    int m_nRecorderBits = 16;
    double m_dMeasurementDistance = 1.0;
    // Debug switches and the decimal comma, filled by the full configuration reader.
    int m_bDumpIO = 0;
    int m_bDataInject = 0;
    int m_bDecimalComma = 0;
    // Further settings.
    int m_nViewUpdateRequest = 0;
    // Hand-over flags between the engine and the views. Drawing runs only while the display-update
    // flag is 1; whoever rebuilds the engine's buffers clears it and sets it again afterwards. The
    // settings-changed flag asks the views for one full update; the invalidate request makes that update
    // erase and repaint the windows; the redraw flag asks the views to draw their plots again. With the
    // close-before-change switch set, a change of the block layout closes the input first.
    int m_bDisplayUpdate = 1;
    int m_bSettingsChanged = 0;
    int m_bInvalidateRequest = 0;
    int m_bRedraw = 0;
    // Set after a change of the time markers: the evaluated levels are stale.
    int m_bResultsChanged = 0;
    int m_bCloseBeforeChange = 1;
    // While the display lock is 1 the views remove the main window's menu bar; the stream-state word is
    // copied into the views' plots before they draw; the two bar-peak reset flags ask the views to clear
    // their plots' peak holds.
    int m_bDisplayLock = 0;
    int m_nStreamState = 0;
    int m_bBarPeakReset[2] = {0, 0};
    // The building-acoustics room role: 0 none, 1 sending room, 2 receiving room.
    int m_nRoomRole = 0;
    // The recorder's series: the files written so far (the newest is still being written), the index of
    // the last one converted to MP3 (set by the recorder when a series starts) and "Convert to MP3".
    CStringArray m_RecorderFiles;
    int m_nLastConvertedFile = 0;
    int m_bConvertToMp3 = 0;
    // The interface's re-initialisation: how often it happened in this run and the record of the last one.
    struct InterfaceReinit {
        int count = 0;
        double startTime = 0.0; // s
        double endTime = 0.0;   // s
        int blockSize = 0;
        double sampleRate = 0.0;
        int averagedBlocks = 0;
        double meanDeviation = 0.0;
    } m_InterfaceReinit;
    int m_nInputBuffers = 20;
    int m_bRefCompensation = 0;
    int m_nWorkThreadPriority = 1;
    int m_bWavePlayback = 1;
    int m_bVibration = 0;
    double m_dToneMin = 50.0;
    double m_dToneMax = 800.0;
    int m_nAnalyserInterval = 3;
    double m_dChirpStart = 200.0;
    double m_dChirpStop = 20000.0;
    // Decay evaluation levels.
    double m_dEvalUpper_dB = -5.0;
    double m_dEvalLower_dB = -25.0;
    int m_nEvalWord = 40;
    double m_dExtrapolation_dB = -60.0;
    // Bands shown by the band plots.
    int m_nBandMode = 0;
    int m_nBandCount = 0;
    double m_dBandCentre[kBandCentres];
    // Decay evaluation of the reverberation mode: broadband time (s), band times (ms), an impulse the view
    // hands in instead of the display data (used while its length is positive), and the energy buffers
    // (grown, never shrunk; freed by Close).
    double m_dReverbTime = 0.0;
    float m_fBandReverbTime[kBandCentres] = {};
    const float* m_pExternalImpulse = nullptr;
    int m_nExternalImpulseLength = 0;
    float* m_pDecayEnergy = nullptr;
    float* m_pDecayWork = nullptr;
    int m_nDecayAllocated = 0;
    // The band-centre table of the band mode: 32 third-octave or 8 octave centres.
    void SetBandCenterFrequencies();

    // Level-monitor settings ("Level Monitor").
    struct LevelMonitorSettings {
        int enable = 0;
        double averageTime = 0.125;
        double fMin = 20.0;
        double fMax = 20000.0;
        int fullSpan = 1;
        int weightType = 0;
        int samples = 1000;
    } m_LevelMonitor;

    // --- the view's level commands: loudness analysis values, the level-measurement wizard's place
    // names, the long-term run (SPL channel count, busy flag while a start or stop is in progress,
    // delayed-start time in s) and the input calibration of the measuring ranges
    int m_bSpecificLoudness = 0;
    double m_dLoudnessValues[2] = {0.0, 130.0};
    CString m_strWizardRoom;
    CString m_strWizardSection;
    int m_nSPLChannels = 1;
    int m_bLongtermBusy = 0;
    double m_dDelayedStart = 0.0;
    // The calibration flag and offset the views, wizards and remote commands name are the level
    // offset's enable and value ("Calibration", "Calibration offset"), which the signal chain applies.
    int& m_bCalibrated = m_bLevelOffset;
    float& m_fCalibrationOffset_dB = m_fLevelOffset_dB;
    // The enveloping surface of the sound-power report.
    CEnvelopingSurface_settings m_EnvelopingSurface;
    float m_fChannelCalibration_dB[kChannels] = {};

    // --- vibration settings and their integrators; m_bVibration switches the vibration input on.
    // Channel 0 integrates in m_VibroProcessor, every other channel in its own processor that runs with
    // the same settings, so that no channel's running sum carries into another's.
    CVibroProcessor m_VibroProcessor;
    CVibroProcessor m_VibroChannel[kChannels];

    // --- the duty-cycle and the silence measurement as the views show them
    CDutyCycleState m_DutyCycle;
    CSilenceMeasurement m_Silence;

    // --- window functions, expert performance settings
    CFFTwindow m_FFTWindow[2];
    struct ExpertSettings {
        int analyserDisabled = 0;
        int analyserMultithreaded = 0;
        int analyserSwitch3 = 0;
        int analyserInWorkThread = 1;
        int simpleScope = 0; // "simple scope (disable FFT)"
        double delay = 0.0;
        double values[4] = {0.1, 0.05, 1000.0, 2000.0};
    } m_Expert;
    CPerformanceMonitor m_PerformanceMonitor;

    // --- recorder file, channel records, band-centre filters, report threads, overlays
    CString m_strRecorderFile = "recorder.wav";
    Cchannel_settings_array m_ChannelSettings;
    COctaveBandFilter m_OctaveCentres;
    CThirdOctaveBandFilter m_ThirdOctaveCentres;
    int m_nReportInt = 3;
    double m_dReportValue = 10.0;
    COverlay_settings m_Overlay;
    // The curve clipboard of all views: Copy fills it, Paste reads it.
    COverlay_settings m_curveClipboard;

    // --- the per-channel signal chain
    CFixedRateFilterA m_FixedRateA[2]; // channel 0, the other channels
    CFixedRateFilterB m_FixedRateB[2];
    CIIRfilter m_FreeFilter[kChannels][kFreeFilters];
    CBiquadBilinear m_UserSection[kChannels][kFreeFilters];
    CIIRfilter m_IRFilter[kChannels];
    CIIRfilter m_IRPathFilter;
    CRIAAfilter m_RIAA[kChannels];
    CDirectFormFilter m_DirectForm[kChannels];
    CBiquadBilinear m_ChannelSection[kChannels];
    CThirdOctaveBandFilter m_ThirdOctaveFilter[2];
    COctaveBandFilter m_OctaveFilter[2];
    CWeightingC m_WeightingC[kChannels];
    CSectionCascadeBlock m_SectionCascade[kChannels];
    CSectionGainBlockB m_SectionGainB[kChannels];
    CSectionGainBlockA m_SectionGainA[kChannels];
    CReverbEffect m_Reverb[kChannels];
    CDualRangeCombiner m_DualRange;
    // Filter states of the channels after 0: each channel its own, with the settings of the second object.
    CFixedRateFilterA m_FixedRateAChannel[kChannels];
    CFixedRateFilterB m_FixedRateBChannel[kChannels];
    CThirdOctaveBandFilter m_ThirdOctaveChannel[kChannels];
    int m_bFixedRateB = 0; // the 200 Hz - 4 kHz band-pass; off unless switched on here
    CEngineChannelAnalyser* m_pAnalyser[kChannels] = {};
    CEngineMultithreadAnalyser* m_pMultithreadAnalyser = nullptr;
    CBlockDetector m_BlockDetector[kChannels];
    CInputClockCheck m_ClockCheck;
    CVSTHost m_VSTHost;
    CFMDemodulator m_FMDemodulator[2];
    CPulseHistogram m_PulseHistogram[2]; // channels 0 and 1
    CToneAnalyzer m_ToneAnalyzer;        // fed with channel 0 by the display post-processing
    CEngineSTIPAAnalyser* m_pSTIPA = nullptr;
    CStringArray m_DeviceList;
    CSpectralWeighting m_ResultWeighting[3];

    // --- display buffers and results
    float* m_pDisplayBuffer[4] = {};
    int m_nDisplayBufferSize = 0;
    CRefCurve* m_pRefCurve[kChannels] = {};
    // The reference spectrum of the reference dialog and its file (shown with m_bDisplayReference,
    // subtracted with m_bRefCompensation); it holds at most one spectrum of the largest FFT.
    CReferenceRecord m_Reference;
    CString m_strReferenceFile;
    static constexpr int kMaxReferencePoints = kMaxFFTSize / 2;
    // Running statistics per channel, and the block values of ProcessResults: written by the capture
    // and work threads and reset from either or from the user-interface thread, so all of them hold
    // m_StatisticsLock for it, as do readers that want one block's values together. A leaf lock:
    // nothing else is taken while it is held.
    mutable std::mutex m_StatisticsLock;
    double m_dMaxHold[kChannels];
    double m_dPeakHold[kChannels];
    double m_dRunMax[kChannels];
    double m_dMinHold[kChannels];
    double m_dRunMin[kChannels];
    double m_dEnergy[kChannels];
    double m_dPeakHoldC[kChannels];
    double m_dPowerSum[kChannels];
    double m_dPowerSumCopy[kChannels];
    long long m_nBlocksSignalled = 0;
    // Advances on the work thread once a block's levels and peaks are computed (never reset): who sees
    // it change reads that block's values. The signalled count runs ahead of them.
    long long m_nBlocksProcessed = 0;
    long long m_nSamplesSignalled = 0;
    int64_t m_nTotalSamples = 0;
    int m_nBlockCounter[2] = {0, 0};
    int m_nSpectrumBlockCounter = 0;
    // Level monitor: per-channel histories of RMS values and their averages.
    struct LevelMonitorChannel {
        float* history = nullptr;
        double pending = 0.0;
        long long points = 0;
        double sum = 0.0;
        double mean = 0.0;
        double average[2] = {0.0, 0.0};
        double display[2] = {0.0, 0.0};
        double elapsed[2] = {0.0, 0.0};
        double minimum = 1e39;
        double maximum = -1e39;
        double statistics[3][4] = {};
    } m_LevelHistory[kChannels];
    long long m_nLevelHistoryLength = 0;
    long long m_nLevelHistoryAllocated = 0;
    int m_nLevelWritePos = 0;
    double m_dLevelTau[2] = {5.0, 1800.0};
    long long m_nLevelPoints = 0;
    double m_dLevelTotalTime = 0.0;
    // Block-path scratch and FFT work buffers (sized when the input is prepared).
    float* m_pScratch[2] = {};
    int m_nScratchSize = 0;
    float* m_pFFTBuffer[3] = {};
    float* m_pFFTWindowBuffer = nullptr;
    int m_nFFTAllocated = 0;     // FFT length the work buffers were prepared for
    int m_nFFTInputChannels = 0; // input channels they were prepared for
    CString m_strWindowName;
    int m_nFFTBufferLength = 0; // frames per channel of each FFT work buffer
    int m_FFT_buf_ptr = 0;

    // --- block road
    int m_NbMaxSamples = 1024; // frames of one callback block
    int m_nDeviceChannels = 2; // channels interleaved in the device's blocks
    int m_bBlockInProgress = 0;
    int m_bStreamRing = 0; // interleaved frames of all channels into m_InterleavedRing
    int m_bMonoRing = 0;   // channel 0 into m_MonoRing
    int m_bMLSFilter = 0;  // impulse-response filters in the chain
    // D: the first block handed over at a trigger ends D samples before the trigger sample, the
    // second starts there, so the capture keeps D samples ahead of the trigger point.
    int m_nTriggerOffset = 0;
    // Frames written into the input ring since the last hand-over. The work thread leaves them
    // alone: a waiting or finished trigger hands no block over, however long the input runs on.
    int m_nFramesNotHandedOver = 0;
    double m_dArmedValue = 0.0;
    int m_bTriggerActive = 0;
    long long m_nDroppedBlocks = 0;
    long long m_nLostSamples = 0;
    float m_fLinearGain = 1.0f;
    double m_dDCx[kChannels] = {};
    double m_dDCy[kChannels] = {};
    CRand15Generator m_Dither;

    // --- spectrum path and result stage
    std::atomic<int> m_bInComputeFFT{0};
    int m_nSyncAverage = 0; // blocks of time-domain averaging; 0 off
    int m_nSyncCountdown = -1;
    int m_bApplyWindow = 1;
    // Non-zero: the work thread feeds no channel analyser; the analysers sleep this many milliseconds
    // before each block they analyse (set while view commands rebuild analyser data).
    std::atomic<int> m_bAnalyserPause{0};
    double* m_pDoubleScratch = nullptr;     // N doubles of the 64-bit spectrum
    float* m_pCorrelationScratch = nullptr; // 2 N floats of the cross spectrum
    int m_nPeakBin[kChannels] = {};
    double m_dPeakPower[kChannels] = {};
    double m_dPeakPhase[kChannels] = {};
    // These three are written by the work thread for each block and read by the views, wizards and
    // runs on their own threads.
    std::atomic<double> m_dEstimatedFrequency{0.0};
    double m_dPhaseDiffFrequency = 1000.0;
    double m_dPhaseDifference = 0.0;
    int m_nDisplayUpdates = 0;
    std::atomic<int> m_nPublished{0};
    std::atomic<double> m_dBlockMeanSquare[kChannels] = {};
    double m_dBlockMax[kChannels] = {};
    double m_dBlockMin[kChannels] = {};
    double m_dBlockPeak[kChannels] = {};

    // --- display post-processing (the two-channel operation is m_nDualFreqOp)
    int m_bHumRemoval = 0;
    double m_dHumFundamental = 50.0;
    double m_dHumUpperFrequency = 1000.0;
    int m_bUnwrapPhase = 0;
    int m_nUnwrapStartFrequency = 0; // Hz
    int m_bFrequencyCorrection = 0;  // divides channel 0 by the correction curve
    const float* m_pCorrectionCurve = nullptr;
    int m_nCorrectionCount = 0;
    int m_nCorrectionSpan = 0; // Hz
    std::vector<float> m_CorrectionCache;
    int m_nCorrectionCacheBins = 0;
    double m_dCorrectionCacheRate = 0.0;
    int m_bVibrationAmplitude = 0;
    int m_nCurveConversion = 0; // 1 running sum, 2 difference of neighbours
    double m_dMode5Factor = 1.0;
    int m_bLoudness = 0;
    float m_fLoudness[kChannels] = {};
    float m_fSpecificLoudness[kChannels][CEngineLoudnessModel::kSpecificPoints] = {};
    CStationaryLoudnessModel m_StationaryLoudness;
    CEngineLoudnessModel* m_pLoudnessModel = &m_StationaryLoudness; // null: no loudness model
    std::atomic<int> m_bLongTermAverage{0}; // set by the views' mode change, read by the work thread
    int m_nLongTermBlocks = 0;
    std::vector<float> m_LongTermAverage;  // channels x D
    std::vector<float> m_LongTermSmoothed; // channels x D
    std::vector<float> m_SmoothScratch;
    // Post-processing steps of ComputeDisplayResults; public for the view's own curves.
    void CombineDisplayChannels(float* display, int stride, int D);
    float ComputeLoudness(const float* display, int D, float* specific, double sampleRate);

    // --- input ring, recorder, parameter window, wave reader, resampler
    CRingBufferInterleaved m_InputRing;
    // The recorder is set up, opened and closed by the user-interface thread and written by the
    // feeding thread; both hold m_RecorderLock for it (and for m_RecordScratch), the feeder for one
    // block's write.
    Cwavwrite m_WaveWriter;
    std::mutex m_RecorderLock;
    CEngineParamView* m_pParamView = nullptr;
    Cwavread m_WaveReader;
    CPolyphaseResampler m_Resampler;

    // --- remote control: the sender's buffer fill of the last sample packet, the open-loop state word
    // and chirp size a master sets over the LAN
    float m_fRemoteBufferFill = 0.0f;
    int m_nOpenLoopState = 0;
    int m_nOpenLoopChirpSize = 0;

    // --- run-time state; the words several threads touch are atomic
    std::atomic<int> m_nRunState{RUN_CLOSED};
    std::atomic<int> m_bOpen{0};
    std::atomic<int> m_nTransition{0}; // 0 idle, 1 Open, 2 Start, 3 Stop, 4 Close
    std::atomic<int> m_bClosing{0};
    std::atomic<int> m_bStopRequest{0};
    std::atomic<int> m_bWorkIdle{0};
    std::atomic<int> m_bWorkAlive{0};
    std::atomic<int> m_sema{0}; // > 0 while a feeding thread is inside a block
    int m_nBlockExitTimeoutMs = 30000;
    int m_bCopyDataInput = 0;
    HANDLE m_hWorkEvent = nullptr;
    CRITICAL_SECTION m_csInput;
    CRITICAL_SECTION m_csDisplay;
    CRITICAL_SECTION m_csFFTSize;
    int m_nWaveInDevices = 0;
    int m_nWaveOutDevices = 0;
    CString m_strInputDLL;
    CString m_strInputDLL2;
    int m_bLANReceiverEnabled = 0;
    int m_bReportFlag = 0;

    // --- generators
    CSigGen_settings m_SigGenSettings;
    CSynth* m_pSynth[kGenerators + 1] = {};
    CEngineGeneratorMatrix* m_pGeneratorMatrix = nullptr;
    CEngineGeneratorLevelDialog* m_pGeneratorLevelDlg = nullptr;
    CPhasor m_Phasor[2];

    // --- input back-ends, LAN, plug-ins, rings
    CAudioIn_MME m_AudioInMME;
    CAudioIn_DX m_AudioInDX;
    CSocketRX m_SocketRX;
    CInputDLL m_InputDLL;
    CInputDLL m_ASIOInputDLL;
    CSocketTX m_SocketTX;
    CRingBufferMulti m_MonoRing;
    CSocketRX m_SlaveRX[2];
    CRingBufferMulti m_InterleavedRing;
    CString m_strProgramFolder;

    // --- generator program link and the document block's fields without another home
    HWND m_hWndGenerator = nullptr;
    double m_dGeneratorFrequency = 1000.0; // of the record last sent
    static constexpr int kDocumentGenerators = 10;
    static constexpr int kMarkers = 256;
    // Records of the generators that have no synthesizer (stored and loaded in their place).
    CSigGen_settings m_DocumentGenerators[kDocumentGenerators];
    // The generator matrix's part of the document while no matrix is installed.
    struct GeneratorMatrixStream {
        double masterVolume = 0.0;
        double masterFrequency = 0.0;
        int32_t linkMode = 0;
        int32_t reserved = 0;
        int32_t masterIndex = 0;
        int32_t generatorCount = 0;
    } m_GeneratorMatrixStream;
    int m_bDisplayEnabled = 1;
    int m_nDualPlotOption[2] = {0, 0};
    int m_nReserved43 = 0;
    int m_bMarkers = 0;
    int m_nMarkerCount = 0;
    double m_dMarker[kMarkers] = {};
    int m_nViewFlags = 0x640000C2;
    // Stored and loaded with the document block, read by nothing else; the reverberation statistics
    // job sets it to 1, and it stays so.
    int m_nReserved91 = 0;
    int m_nDataExportOption = 0;
    // Set by the report threads around their pictures while the view's paint reads it.
    std::atomic<int> m_nDisplayOption{0};
    // The corners (x1, y1, x2, y2) of the view's measure rectangle while it is active in the reverberation
    // and Schroeder plots.
    double m_dMeasureRect[4] = {0.0, 0.0, 0.0, 0.0};

    // --- what the views' mode change reads besides the settings above
    // The two averaging words; the long-term average command sets them to 2, and a second word of 2
    // switches the long-term average (m_bLongTermAverage) on at the next mode change.
    int m_nAverageType[2] = {0, 0};
    // Two display option words, a second sample buffer (not owned) and a smoothing table (not owned)
    // that the views hand on to their plots; the engine itself reads none of them.
    int m_nDisplayOptions[2] = {0, 0};
    float* m_pSecondSamples = nullptr;
    const float* m_pSmoothingTable = nullptr;
    // Above 0: the averaging time (s) of the plots' read-outs in place of the views' refresh interval.
    double m_dAveragingTime = 0.0;
    // The spectrogram's colour map: 1 coloured, 0 grey scale (the display sheet's "greyscale").
    int m_nSpectrogramColor = 1;

    // --- generator windows (installed by the generator windows); the table is valid once a document has
    // placed them
    CEngineGeneratorWindow* m_pSigGenDlg[kGenerators + 1] = {};
    int m_bSigGenDlgValid = 0;
    // The views' band fraction of the first view of the last loaded document.
    int m_nBandFraction = 0;

    // The application's fields; the application fills them at start-up.
    CEngineAppFields m_App;

    // --- outputs, threaded and loop-back inputs, impulse-response helpers
    CAudioIn_MMEthreaded m_AudioInMMEthreaded;
    CTestToneInput m_TestToneInput;
    CAudioOut_MME m_AudioOutMME;
    // The FFT settings of the range evaluations (the application keeps a copy of them), and the flag
    // that is set before the file output renders a range.
    CAnalysisBlock_settings m_FFTSettings;
    int m_bFileOutputBusy = 0;
    CAudioOut_FILE m_AudioOutFile;
    CSweepGenerator* m_pSweepGenerator = nullptr;
    // The equaliser files' filter bank and the spectrogram of the analysis results.
    CIIRfilterBank m_FilterBank;
    CSpectrogram m_Spectrogram;
    CMLSTransform* m_pMLSTransform = nullptr;
    int m_nMLSOrder = 0;
    // Impulse responses of the MLS and sweep measurements: channel c at c x mls_size in an area of
    // channels x (mls_size + 1) samples (a sweep's impulse is one sample longer). Open sizes it.
    float* m_pImpulse = nullptr;
    long long m_nImpulseAllocated = 0;
    int m_nMLSPeakIndex = -1;       // impulse peak of channel 0; -1 = search in the next block
    int m_bMLSPeakRedetect = 0;     // 1: search the peak in every block
    int m_mls_peak_time_offset = 0; // samples taken off the peak index before the alignment

    // --- the input's derived counts and flags
    int m_nOutputChannels = 0;
    int m_bFileInput = 0;
    int m_bNoSweep = 1;
    double m_dTestToneFrequency[2] = {1000.0, 1000.0};
    int m_bMultithreadAnalysers = 0;
    // Set when the analyser runner could not open: the channels are then analysed on this thread.
    int m_bAnalyserRunnerFailed = 0;
    std::atomic<int> m_bStopped{1};

    // --- engine threads
    HANDLE m_hWorkThread = nullptr;
    HANDLE m_hFileInputThread = nullptr;
    HANDLE m_hFileInputEvent = nullptr;
    HANDLE m_hFileInputGate = nullptr; // open (signalled) while the file input runs
    HANDLE m_hStreamThread = nullptr;
    std::atomic<int> m_nFileInputBlocks{0};
    CPerformanceTimer m_FileTimer[2]; // processing P, wall clock W
    float* m_pFileBuffer = nullptr;
    int m_nFileBufferFrames = 0;
    int m_bStreamSender = 0; // channel 0 goes to a LAN peer
    CEngineStreamSender* m_pStreamSender = nullptr;
    CSocketStreamSender m_SocketSender{&m_SocketTX};
    float m_fStreamFill = 0.0f;
    long long m_nStreamMessages = 0;
    std::vector<float> m_StreamInput;
    std::vector<float> m_RecordScratch; // 16-bit blocks as floats for the recorder

    // --- plug-in output side: 11 generators x F x C samples
    static constexpr int kOutputScratchSamples = 131072;
    std::unique_ptr<int32_t[]> m_pOutputScratch{
        new int32_t[static_cast<size_t>(kGenerators) * kOutputScratchSamples]};

    // --- microphone correction filters of the channels' inputs: channel 0's enable flags and the sample
    // rate are copied to every channel before each block; the parameters stay per channel
    CMicCorrectionGRAS40HL m_MicCorrectionGRAS40HL[kChannels];
    CMicCorrectionMTG m_MicCorrectionMTG[kChannels];
    // 1 while the view's StartRecording has started the recorder (the "Audio recorder" check mark).
    int m_bRecorderRunning = 0;
    // The impulse waterfall's 3-D switch and the waterfall's axes (x in Hz).
    int m_bImpulse3D = 0;
    struct WaterfallAxes {
        int xLog = 1;
        float yMin = -100.0f;
        float yMax = 0.0f;
        float xMin = 20.0f;
        float xMax = 20000.0f;
    } m_WaterfallAxes;

    // --- neighbours of the run
    CEngineCaptureClient* m_pCaptureClient = nullptr;
    CEngineFilterBankSet* m_pFilterBankSet = nullptr;
    CEngineWaterfallWindow* m_pWaterfall = nullptr;
    int m_bWaterfallInUse = 0;
    // The raw-data injection file of the debug switches, open from Open to Close.
    FILE* m_pDataIn = nullptr;

private:
    void FreeDisplayBuffers();
    // What an Open had set up, released when it fails or the input closes.
    // Ends the run's threads and frees its buffers; false (nothing freed) while a feeding thread is
    // still inside a block after m_nBlockExitTimeoutMs.
    bool ReleaseRun();
    void WaitForWorkIdle();
    int OpenFail();
    // The capture-server input's limits from the application's measuring-range settings.
    void ApplyRangeLimits();
    void ComputeSpectrumBlock();
    void ComputeMLSBlock();
    // Energy decay curve and reverberation times of the impulse in display channel 0 (or the external one).
    void EvaluateDecay();
    void FreeDecayBuffers();
    // Averages a computed block (channel c at c x stride, scaled by g) and publishes it with the display
    // post-processing under the display lock when the average is complete.
    // averaged[c] true: channel c's block is in the average already (AverageChannel).
    void PublishBlock(const float* buffer, int stride, int channels, float g, const bool* averaged = nullptr);
    // Adds channel c's block x, scaled by g, to the running average.
    void AverageChannel(const float* x, int c, float g);
    void ComputeSamplesFloatPiece(float* samples, int frames, int deviceChannels);
    // Scans the trigger channel from index from; true when it fired, at *index. *stopped is where the
    // scan ended (the state no longer lets it go on, or frames).
    bool ScanTrigger(const float* channel, int from, int frames, int* index, int* stopped);
    // Writes into the input ring, counting lost samples. After an overrun the reader keeps the whole
    // blocks that still fit behind the current block's blockFill frames.
    void WriteToRing(const float* block, int frames, int blockFill);
    int CalibrationChannel() const;
};

// The engine's threads; each takes the engine (the playback fill thread its output, whose owner is the
// engine) and returns 0.
DWORD WaveInWorkThreadProc(LPVOID parameter);
DWORD FileInputThreadProc(LPVOID parameter);
DWORD PlaybackFillThreadProc(LPVOID parameter);
DWORD StreamTX_ThreadProc(LPVOID parameter);
// The callbacks given to the plug-ins, the loop-back input and the capture-server client; they reach the
// program's engine.
int32_t InputBlockCallback(float* samples, int32_t frames);
int32_t OutputFillCallback(int32_t* buffer, uint32_t frames, void* context);

// The view's global drawing switch.
extern int g_bViewDrawing;
