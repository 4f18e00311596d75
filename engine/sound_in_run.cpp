// CSoundIn: opening the input of the capture mode, starting, stopping and closing it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/spl_range_settings.h"
#include "common/debug_printf.h"
#include "common/file_helpers.h"
#include "dsp/fft.h"
#include "engine/engine_capture_client.h"
#include "engine/engine_filter_bank_set.h"
#include "engine/engine_generator_matrix.h"
#include "engine/engine_multithread_analyser.h"
#include "engine/engine_stipa_analyser.h"
#include "engine/engine_stream_sender.h"
#include "engine/engine_waterfall_window.h"
#include "engine/sound_in.h"
#include "generator/synth.h"
#include "platform/system/clock.h"
#include "platform/system/cursor_shape.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/threads.h"

namespace {

// Takes the engine from opening through starting and stopping to closing, for whichever capture
// mode is set. Open settles the rate and channel counts, prepares the buffers, creates the work
// thread suspended, configures the inputs and then lets the thread run. Start and Stop act on the
// input of the mode and leave buffers and threads in place. ReleaseRun gives back what a run holds
// and serves both Close and a failed Open. Threads share the closing flags, the events and m_sema,
// so the order of flag, wake-up, wait and free matters throughout.
constexpr int kStrideLimit = 262144; // frames of one channel's block area
// Length of both the interleaved and the mono ring; at 48000 Hz a million frames last about 21
// seconds.
constexpr int kRingFrames = 1000000;

bool IsCaptureServer(int mode) {
    return mode >= CAPTURE_SERVER_FIRST && mode <= CAPTURE_SERVER_LAST;
}

void ShowError(const CString& text) {
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

// Debug dump files the block path appends to; created empty for every run.
const char* const kDumpFiles[] = {"samplein", "SRCout", "in", "mlsout", "fftin", "fftout", "DisplayOut"};

} // namespace

// Undoes an Open that got only part of the way. ReleaseRun tests each handle before it uses it, so
// this can be called at any step, and the -1 lets Open return the call directly.
int CSoundIn::OpenFail() {
    ReleaseRun();
    m_bOpen = 0;
    m_nRunState = RUN_CLOSED;
    return -1;
}

// Fits the channel count and the rate to the device in the range settings. Without range settings
// both stay as they are.
void CSoundIn::ApplyRangeLimits() {
    const CSPL_Range_settings* ranges = m_App.m_pRangeSettings;
    if (!ranges)
        return;
    const CAudioDeviceInfo& device = ranges->m_deviceInfo;
    // A count of 0 means no limit is given; otherwise the count is only lowered.
    if (device.m_nChannels > 0)
        m_nDeviceChannels = std::min(m_nDeviceChannels, device.m_nChannels);
    // The settings may come from the server's file: a rate the engine cannot run at is left out.
    auto usable = [](double rate) { return rate >= 1.0 && rate <= kMaxSampleRate; };
    // A single supported rate is taken even when it is higher than the current one: 44100 becomes
    // 48000 on a device that lists only 48000.
    if (device.m_supportedSampleRates.GetSize() == 1 && usable(device.m_supportedSampleRates[0]))
        m_nSampleRate = static_cast<unsigned>(device.m_supportedSampleRates[0]);
    // The maximum only lowers the rate: 96000 becomes 51200 when the device ends there.
    if (usable(device.m_dMaxSampleRate) && device.m_dMaxSampleRate < m_nSampleRate)
        m_nSampleRate = static_cast<unsigned>(device.m_dMaxSampleRate);
}

int CSoundIn::Open() {
    // The set-up can take a while (plug-ins, buffers): the wait cursor shows for all of it.
    CWaitCursor waiting;
    // Re-running the set-up over a running input would free its buffers under its threads.
    if (m_bOpen.load() && Close()->m_bOpen.load())
        return -1; // a block of the last run is still in progress: its buffers stay

    // Set before the channel counts below, which are derived from the mode.
    if (m_App.m_nInterfaceType == 11)
        m_nChannelMode = CHANNEL_MONO;
    m_bClosing = 0;
    m_nTransition = 1;
    m_ClockCheck.Reset();
    CreateGeneratorWindows();

    // Channel defaults; a multi-channel interface driven as master brings its own channel count.
    int inputChannels = m_nChannelMode == CHANNEL_DUAL ? 2 : 1;
    // An interface with 8 channels gives 8 here; as a slave it leaves the 1 or 2 that the channel
    // mode gave.
    if (m_App.m_nInterfaceChannels >= 2 && !m_App.m_bSlave)
        inputChannels = std::min(m_App.m_nInterfaceChannels, static_cast<int>(kChannels));
    // Two-device mode processes two channels whatever inputChannels says, so the two counts can
    // differ from here on.
    int processed = m_nChannelMode == CHANNEL_TWO_DEVICE ? 2 : inputChannels;
    m_bFileInput = 0;
    m_nOutputChannels = 0;
    m_bMultithreadAnalysers = m_Expert.analyserMultithreaded;
    const int deviceChannels = m_nChannelMode != CHANNEL_MONO ? 2 : 1;

    if (m_nCaptureMode == CAPTURE_WAVE_FILE) {
        m_WaveReader.readHeader();
        const int channels = m_WaveReader.m_info.m_channels;
        // Written as a negated comparison so that a NaN rate is refused as well.
        if (channels <= 0 || channels > kChannels || !(m_WaveReader.m_info.m_sampleRate > 0.0) ||
            m_WaveReader.m_info.m_sampleRate > kMaxSampleRate) {
            m_WaveReader.close();
            ShowError("WaveOpen: Unsupported Filetype");
            return OpenFail();
        }
        // The channel mode follows the file: one channel forces mono, and a file with more moves a
        // mono setting to the left channel.
        if (channels == 1)
            m_nChannelMode = CHANNEL_MONO;
        else if (m_nChannelMode == CHANNEL_MONO)
            m_nChannelMode = CHANNEL_LEFT;
        m_nSampleRate = static_cast<unsigned>(m_WaveReader.m_info.m_sampleRate);
        m_bFileInput = 1;
        inputChannels = processed = channels;
    }

    if (m_nCaptureMode == CAPTURE_ASIO_DLL) {
        if (!m_ASIOInputDLL.isASIOLoaded())
            return OpenFail();
        if (LoadASIOInput() <= 0)
            return OpenFail();
        // The configuration is read first, so that the channel tables are changed inside the
        // driver's own values before it is handed back.
        if (m_ASIOInputDLL.DLL_input_getConfig)
            m_ASIOInputDLL.DLL_input_getConfig(m_ASIOInputDLL.m_config);
        const int channels = m_ASIOInputDLL.getInt(input_dll::kChannels);
        const int outputs = m_ASIOInputDLL.getInt(input_dll::kOutputChannels);
        for (int i = 0; i < kChannels; ++i) {
            // Table entries lie 4 apart: channel 3 is at kChannelMap + 12.
            m_ASIOInputDLL.setInt(input_dll::kChannelMap + 4 * i, i);
            m_ASIOInputDLL.setInt(input_dll::kInputChannelTable + 4 * i,
                                  m_ChannelSettings.get(i).inputChannel);
        }
        if (m_ASIOInputDLL.DLL_input_setConfig)
            m_ASIOInputDLL.DLL_input_setConfig(m_ASIOInputDLL.m_config);
        // This first load only asks for the channel counts. Closing before they are checked leaves
        // the driver closed on the failure path too; it is loaded again near the end of Open, once
        // the block length is known.
        m_ASIOInputDLL.close();
        if (channels < 1 || channels > kChannels || outputs < 0 || outputs > kChannels) {
            ShowError("Failed to load ASIO Driver.\nDevice reports an invalid number of channels");
            return OpenFail();
        }
        inputChannels = processed = channels;
        m_nOutputChannels = outputs;
    }

    if (m_nCaptureMode == CAPTURE_INPUT_DLL) {
        CString text;
        text.Format("Failed to load driver DLL %s\n", m_InputDLL.m_strDLLname.GetString());
        if (m_InputDLL.load(m_strProgramFolder) != 0) {
            ShowError(text);
            return OpenFail();
        }
        m_InputDLL.setPointer(input_dll::kOutputCallback, reinterpret_cast<void*>(&OutputFillCallback));
        m_InputDLL.setPointer(input_dll::kOutputContext, this);
        m_InputDLL.setFloat(input_dll::kSampleRate, static_cast<float>(m_nSampleRate));
        if (m_InputDLL.DLL_input_setConfig)
            m_InputDLL.DLL_input_setConfig(m_InputDLL.m_config);
        // The wanted rate goes out and the configuration comes back, since the driver has the last
        // word: if it answers 44100 to a request for 48000, the engine runs at 44100.
        if (m_InputDLL.DLL_input_getConfig)
            m_InputDLL.DLL_input_getConfig(m_InputDLL.m_config);
        const double rate = m_InputDLL.getFloat(input_dll::kSampleRate);
        const int channels = m_InputDLL.getInt(input_dll::kChannels);
        const int outputs = m_InputDLL.getInt(input_dll::kOutputChannels);
        // The negated test also refuses NaN. The channel counts are checked because later loops
        // and arrays go by kChannels.
        if (!(rate >= 1.0) || rate > kMaxSampleRate || channels < 1 || channels > kChannels || outputs < 0 ||
            outputs > kChannels) {
            text.Format("Failed to load driver DLL %s\nDevice reports an invalid configuration",
                        m_InputDLL.m_strDLLname.GetString());
            ShowError(text);
            return OpenFail();
        }
        m_nSampleRate = static_cast<unsigned>(rate);
        inputChannels = processed = channels;
        m_nOutputChannels = outputs;
        if (inputChannels > 4)
            m_bMultithreadAnalysers = 1;
        PrepareOutputGenerators();
    }

    // Both counts have to be final here, because the analysers, the rings and the block buffers
    // below are sized from them.
    m_nChannels = inputChannels;
    m_nDeviceChannels = processed;

    if (m_pGeneratorMatrix)
        m_pGeneratorMatrix->m_nOutputChannels = m_nOutputChannels;
    m_bAnalyserRunnerFailed = 0;
    // A negative result only sets the failure flag; Open goes on.
    if (m_pMultithreadAnalyser && m_bMultithreadAnalysers)
        m_bAnalyserRunnerFailed = m_pMultithreadAnalyser->open(m_nChannels, m_nSampleRate, m_pAnalyser,
                                                               m_Expert.analyserSwitch3, 0) < 0;

    if (m_bStreamRing)
        m_InterleavedRing.Allocate(kRingFrames, m_nChannels);
    if (m_bStreamSender) {
        m_MonoRing.AllocateMono(kRingFrames);
        m_bMonoRing = 1;
        // A sender that was installed from outside takes precedence; the socket is opened only for
        // the built-in one.
        CEngineStreamSender* sender = m_pStreamSender ? m_pStreamSender : &m_SocketSender;
        if (sender == &m_SocketSender && !m_SocketTX.m_bOpen)
            m_SocketTX.open();
        if (!sender->IsConnected())
            sender->Connect();
        // A thread that cannot be created is not reported; nothing is sent then.
        m_hStreamThread = CreateThread(nullptr, 500000, &StreamTX_ThreadProc, this, 0, nullptr);
    }

    m_bNoSweep = !m_bSweep && GetMeasureMode() != MEASURE_SCOPE ? 1 : 0;
    if (m_bDumpIO)
        for (const char* name : kDumpFiles)
            if (FILE* f = std::fopen(name, "w"))
                std::fclose(f);
    if (m_bDataInject && !m_pDataIn)
        m_pDataIn = std::fopen("datain", "rb");

    // Finds the smallest order whose power of two reaches mls_size: 65535 and 65536 both give 16,
    // 65537 gives 17. The limit of 31 ends the loop for larger sizes.
    m_nMLSOrder = 0;
    while ((1L << m_nMLSOrder) < mls_size && m_nMLSOrder < 31)
        ++m_nMLSOrder;

    // Block lengths, work buffers, ring, window, weighting and the analysers' preparation.
    PrepareBlockPath();

    // Second round with the driver: the block lengths are known only after PrepareBlockPath, so
    // they could not be sent the first time.
    if (m_nCaptureMode == CAPTURE_INPUT_DLL) {
        // A device block longer than the analysis block rules out continuous sampling; the
        // driver's answer below may set it again.
        if (m_NbMaxSamples > input_buf_size)
            m_bContinuousSampling = 0;
        m_InputDLL.setInt(input_dll::kChannels, deviceChannels);
        m_InputDLL.setInt(input_dll::kBlockSize, m_NbMaxSamples);
        m_InputDLL.setFloat(input_dll::kSampleRate, static_cast<float>(m_nSampleRate));
        m_InputDLL.setInt(input_dll::kEnable, 1);
        m_InputDLL.setPointer(input_dll::kInputCallback, reinterpret_cast<void*>(&InputBlockCallback));
        m_InputDLL.setInt(input_dll::kProcessingBlock, input_buf_size);
        if (m_InputDLL.DLL_input_setConfig && m_InputDLL.DLL_input_getConfig) {
            m_InputDLL.DLL_input_setConfig(m_InputDLL.m_config);
            m_InputDLL.DLL_input_getConfig(m_InputDLL.m_config);
            const int block = m_InputDLL.getInt(input_dll::kDeviceBlock);
            // The driver's block length becomes m_NbMaxSamples, so it has to fit the area of one
            // channel.
            if (block < 1 || block > kStrideLimit) {
                CString text;
                text.Format("Failed to load driver DLL %s\nDevice reports an invalid configuration",
                            m_InputDLL.m_strDLLname.GetString());
                ShowError(text);
                return OpenFail();
            }
            m_NbMaxSamples = block;
            m_bContinuousSampling = m_InputDLL.getInt(input_dll::kContinuous);
            // Without continuous sampling one device block has to fill a whole analysis block:
            // 4096 samples against a need of 16384 are refused, while with continuous sampling
            // they are accepted.
            if (m_bContinuousSampling == 0 && block < input_buf_size) {
                CString text;
                text.Format(
                    "Your configuration requires a input buffer size of %i.\nYour device supports only "
                    "%i samples",
                    input_buf_size, block);
                ShowError(text);
                return OpenFail();
            }
        }
    }

    delete m_pMLSTransform;
    m_pMLSTransform = new CMLSTransform;
    // Orders above 20 leave the transform without its set-up.
    if (m_nMLSOrder <= 20)
        m_pMLSTransform->setup(m_nMLSOrder);
    if (m_pGeneratorMatrix)
        m_pGeneratorMatrix->SetSampleRate(m_nSampleRate);
    if (m_pSTIPA)
        m_pSTIPA->m_dSampleRate = m_nSampleRate;

    // The work thread, suspended until the back-ends are configured.
    m_nBlockCounter[0] = 0;
    m_bStopped = 0;
    // The last ReleaseRun left this at 1, so it is cleared before a new work thread can run.
    m_bStopRequest = 0;
    if (!m_hWorkEvent)
        m_hWorkEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // The event may be left from before; a signal still pending in it would wake the new thread
    // without a block.
    ResetEvent(m_hWorkEvent);
    m_nWorkThreadPriority = m_nSampleRate == 192000 ? THREAD_PRIORITY_TIME_CRITICAL : THREAD_PRIORITY_HIGHEST;
    // Idle and not alive are the values WaitForWorkIdle needs to return at once if Open fails
    // before the thread has run.
    m_bWorkIdle = 1;
    m_bWorkAlive = 0;
    m_hWorkThread = CreateThread(nullptr, 1000000, &WaveInWorkThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!m_hWorkThread) {
        ShowError("Failed to create the work thread.");
        return OpenFail();
    }
    SetThreadPriority(m_hWorkThread, m_nWorkThreadPriority);
    m_sema = 0;

    // The capture thread sets the callback block length of each block it passes once an input runs.
    const int callbackBlock = m_NbMaxSamples;
    // Back-end configurations, all three whatever the mode.
    AudioBasic* inputs[3] = {&m_AudioInMME, &m_AudioInDX, &m_AudioInMMEthreaded};
    for (AudioBasic* input : inputs) {
        input->m_Channels = deviceChannels;
        input->m_DeviceId = m_nCaptureDevice;
        input->m_SampleRate = static_cast<int>(m_nSampleRate);
        input->m_BlockSize = callbackBlock;
        input->m_NumBuffers = m_nInputBuffers;
        // CAPTURE_WAVE_IN is fixed to 16 bits, which HasHighResolutionInput relies on; the other
        // two follow the setting.
        input->m_BitsPerSample = input == &m_AudioInMME ? 16 : m_nBitsPerSample;
    }
    m_AudioInMME.m_pEngine = this;
    m_AudioInMME.m_BlockCallback = &CAudioIn_MME::PassBlock;
    m_AudioInDX.m_CallbackContext = static_cast<CAudioInputSink*>(this);
    m_AudioInDX.m_BlockCallback = &CAudioIn_DX::PassBlock;
    m_AudioInMMEthreaded.m_pEngine = this;
    m_AudioInMMEthreaded.m_BlockCallback = &CAudioIn_MMEthreaded::PassBlock;
    // The modes named here keep the count they got from the file, the driver or the defaults; the
    // rest deliver one or two channels according to the channel mode.
    if (m_nCaptureMode != CAPTURE_WAVE_FILE && m_nCaptureMode != CAPTURE_INPUT_DLL &&
        m_nCaptureMode != CAPTURE_ASIO_DLL && m_nCaptureMode != INPUT_COPYDATA)
        m_nDeviceChannels = deviceChannels;

    // Started before any input is opened, so the writer is ready when the first block arrives.
    if (m_bRawRecorder)
        StartRecorder(m_strRecorderFile);
    switch (m_nCaptureMode) {
    case CAPTURE_DIRECTSOUND:
        m_AudioInDX.open();
        break;
    case CAPTURE_WAVE_IN_THREADED:
        m_AudioInMMEthreaded.open();
        break;
    case CAPTURE_WAVE_FILE:
        StartFileInputThread();
        break;
    case CAPTURE_WAVE_IN:
        m_AudioInMME.open();
        break;
    default:
        break;
    }

    // The test-tone input gets pointers to these phasors below, so their frequency is set first.
    for (int i = 0; i < 2; ++i)
        m_Phasor[i].setFrequency(m_dTestToneFrequency[i], m_nSampleRate);

    if (IsCaptureServer(m_nCaptureMode)) {
        // A link that does not open (or no link at all) leaves the status at 0 for the view to report;
        // the input goes on.
        m_nCaptureLinkStatus = 0;
        // The client is configured before it is opened, and an Open result of 0 becomes status 1.
        if (m_pCaptureClient) {
            m_pCaptureClient->Configure(static_cast<int>(m_nSampleRate), deviceChannels, callbackBlock,
                                        &InputBlockCallback);
            m_nCaptureLinkStatus = m_pCaptureClient->Open() == 0 ? 1 : 0;
        }
        m_nDeviceChannels = deviceChannels;
        ApplyRangeLimits();
        if (m_pCaptureClient) {
            // A server on this machine shares the application's range settings: keep its selection.
            if (m_App.m_pRangeSettings && m_pCaptureClient->GetHost() == "127.0.0.1")
                m_App.m_pRangeSettings->selectRange(m_App.m_nSPLRange);
            m_pCaptureClient->Start();
        }
    }

    if (m_nCaptureMode == CAPTURE_TEST_TONE) {
        m_TestToneInput.m_nBlockSize = callbackBlock;
        m_TestToneInput.m_fSampleRate = static_cast<float>(m_nSampleRate);
        m_TestToneInput.m_nChannels = deviceChannels;
        m_TestToneInput.m_bStop = 0;
        m_TestToneInput.m_pCallback = &InputBlockCallback;
        m_TestToneInput.m_pPhasor[0] = &m_Phasor[0];
        m_TestToneInput.m_pPhasor[1] = &m_Phasor[1];
        // Only a thread that was really created (result 0) is resumed.
        if (m_TestToneInput.startThread() == 0)
            m_TestToneInput.resume();
    }

    // Blocks may arrive through the callback from here on, so this comes after the buffers, the
    // work event and the work thread exist.
    if (m_nCaptureMode == CAPTURE_INPUT_DLL)
        m_InputDLL.open(m_strProgramFolder);

    if (m_nCaptureMode == CAPTURE_ASIO_DLL) {
        // The driver was closed after the channel query, so the full configuration is written
        // before it is loaded again and started.
        m_ASIOInputDLL.setInt(input_dll::kChannels, deviceChannels);
        m_ASIOInputDLL.setInt(input_dll::kBlockSize, callbackBlock);
        m_ASIOInputDLL.setFloat(input_dll::kSampleRate, static_cast<float>(m_nSampleRate));
        m_ASIOInputDLL.setInt(input_dll::kEnable, 1);
        m_ASIOInputDLL.setPointer(input_dll::kInputCallback, reinterpret_cast<void*>(&InputBlockCallback));
        m_ASIOInputDLL.setPointer(input_dll::kOutputCallback, nullptr);
        LoadASIOInput();
        StartASIOInput();
    }

    ResumeThread(m_hWorkThread);

    if (m_bWavePlayback) {
        m_AudioOutMME.m_DeviceId = m_nPlaybackDevice;
        m_AudioOutMME.m_SampleRate = static_cast<int>(m_nSampleRate);
        m_AudioOutMME.m_Channels = deviceChannels;
        m_AudioOutMME.m_BlockSize = callbackBlock;
        m_AudioOutMME.m_pOwner = this;
        m_AudioOutMME.m_FileName = m_WaveReader.m_info.m_fileName;
        m_AudioOutMME.m_FillThreadProc = &PlaybackFillThreadProc;
        // Playback is configured in each mode but opened only for a wave file, the one mode in
        // which Start and Stop drive it.
        if (m_nCaptureMode == CAPTURE_WAVE_FILE)
            m_AudioOutMME.open();
    }

    m_nRunState = RUN_OPENED;
    m_nTransition = 0;
    // Written last: Start tests m_bOpen, so it cannot pass before the whole set-up is done.
    m_bOpen = 1;
    return 0;
}

// Needs an open engine. Stop leaves m_bOpen at 1, so Start can follow it without another Open, and
// it begins with cleared buffers and counters.
void CSoundIn::Start() {
    if (m_bOpen.load() != 1)
        return;
    m_nTransition = 2;
    if (m_pFilterBankSet) {
        const CString path = m_App.m_strFolder0 + "/test1.eq1";
        if (FileExistsLong(path)) {
            m_pFilterBankSet->m_bEnable = 1;
            m_pFilterBankSet->start(path);
        }
    }
    // An input opened before may already hand blocks to the work thread: its buffers are cleared
    // between two of them (the FFT size lock, then the display and input locks, in the work thread's
    // order).
    EnterCriticalSection(&m_csFFTSize);
    EnterCriticalSection(&m_csDisplay);
    EnterCriticalSection(&m_csInput);
    // The products are formed in 64 bits, and each fill below is cut to the allocated length, so a
    // size setting larger than the buffers cannot carry the clearing past their end.
    const long long displayFloats = static_cast<long long>(fft_size) * m_nFFTInputChannels;
    const long long blockFloats = static_cast<long long>(input_buf_size) * m_nFFTInputChannels;
    const long long allocated = static_cast<long long>(m_nFFTBufferLength) * m_nFFTInputChannels;
    if (m_pDisplayBuffer[0])
        std::fill(m_pDisplayBuffer[0],
                  m_pDisplayBuffer[0] + std::min(displayFloats, static_cast<long long>(m_nDisplayBufferSize)),
                  0.0f);
    if (m_pFFTBuffer[2])
        std::fill(m_pFFTBuffer[2], m_pFFTBuffer[2] + std::min(displayFloats, allocated), 0.0f);
    for (int i = 0; i < 2; ++i)
        if (m_pFFTBuffer[i])
            std::fill(m_pFFTBuffer[i], m_pFFTBuffer[i] + std::min(blockFloats, allocated), 0.0f);
    UpdateLevelReference();
    m_sema = 0;
    m_nSpectrumBlockCounter = 0;
    m_nFileInputBlocks = 0;
    LeaveCriticalSection(&m_csInput);
    LeaveCriticalSection(&m_csDisplay);
    LeaveCriticalSection(&m_csFFTSize);
    if (m_bWaterfallInUse && m_pWaterfall)
        m_pWaterfall->Pause(FALSE);
    // Cleared before the switch below, so that the first block of the started input does not meet
    // the flag of the last Stop.
    m_bStopped = 0;

    switch (m_nCaptureMode) {
    case CAPTURE_WAVE_IN:
        m_AudioInMME.start();
        break;
    case CAPTURE_WAVE_FILE:
        // Opens the gate at which the file-input thread waits; Stop closes it again.
        if (m_hFileInputGate)
            SetEvent(m_hFileInputGate);
        if (m_bWavePlayback)
            m_AudioOutMME.start();
        break;
    case CAPTURE_TEST_TONE:
        m_TestToneInput.resume();
        break;
    case CAPTURE_INPUT_DLL:
        m_InputDLL.start();
        break;
    case CAPTURE_ASIO_DLL:
        StartASIOInput();
        break;
    case CAPTURE_DIRECTSOUND:
        m_AudioInDX.start();
        break;
    case CAPTURE_WAVE_IN_THREADED:
        m_AudioInMMEthreaded.start();
        break;
    default:
        // The server modes are a range and not a single value, so they are handled in the default
        // branch.
        if (IsCaptureServer(m_nCaptureMode) && m_pCaptureClient) {
            m_pCaptureClient->Start();
            m_pCaptureClient->m_bStreaming = 1;
        }
        break;
    }
    m_nTransition = 0;
    m_nRunState = RUN_RUNNING;
}

// Acts only on a running engine, so a second call does nothing. Threads, buffers and devices stay
// in place; Close gives them back.
void CSoundIn::Stop() {
    if (m_nRunState.load() != RUN_RUNNING)
        return;
    m_nRunState = RUN_STOPPING;
    m_nTransition = 3;
    // Set before the input is told to stop, so a block that arrives during the switch already
    // meets the flag.
    m_bStopped = 1;
    switch (m_nCaptureMode) {
    case CAPTURE_WAVE_IN:
        m_AudioInMME.stop();
        break;
    case CAPTURE_WAVE_FILE:
        // The file-input thread waits at its gate before its next block.
        if (m_hFileInputGate)
            ResetEvent(m_hFileInputGate);
        if (m_bWavePlayback)
            m_AudioOutMME.stop();
        break;
    case CAPTURE_TEST_TONE:
        m_TestToneInput.suspend();
        break;
    case CAPTURE_INPUT_DLL:
        m_InputDLL.stop();
        break;
    case CAPTURE_ASIO_DLL:
        StopASIOInput();
        break;
    case CAPTURE_DIRECTSOUND:
        m_AudioInDX.stop();
        break;
    case CAPTURE_WAVE_IN_THREADED:
        m_AudioInMMEthreaded.stop();
        break;
    default:
        break;
    }
    m_nRunState = RUN_STOPPED;
    m_nTransition = 0;
}

// Polls every 50 ms until the work thread reports idle. A thread that is not alive ends the loop
// too, which keeps one that was never resumed from blocking the caller. The last Sleep adds 50 ms
// in either case.
void CSoundIn::WaitForWorkIdle() {
    if (!m_hWorkThread)
        return;
    while (m_bWorkIdle.load() != 1 && m_bWorkAlive.load() == 1)
        Sleep(50);
    Sleep(50);
}

// Returns the engine itself so that a caller can read m_bOpen at once, as Open does: still 1 means
// that a block was in progress and the buffers were kept. Calling it on a closed engine changes
// nothing.
CSoundIn* CSoundIn::Close() {
    if (m_nRunState.load() == RUN_CLOSED)
        return this;
    m_nTransition = 4;
    if (m_bOpen.load() == 0)
        return this;
    m_bClosing = 1;
    if (m_bWaterfallInUse && m_pWaterfall)
        m_pWaterfall->Pause(TRUE);
    // The request is set before the events are signalled, so a thread that wakes up finds it.
    m_bStopRequest = 1;
    if (m_hWorkEvent) {
        if (m_hFileInputEvent)
            SetEvent(m_hFileInputEvent);
        SetEvent(m_hWorkEvent);
    }
    WaitForWorkIdle();

    switch (m_nCaptureMode) {
    case CAPTURE_WAVE_IN:
        m_AudioInMME.close();
        break;
    // Only playback ends here; the file-input thread and its reader are ended in ReleaseRun, in
    // that order.
    case CAPTURE_WAVE_FILE:
        if (m_bWavePlayback)
            m_AudioOutMME.close();
        break;
    case CAPTURE_TEST_TONE:
        m_TestToneInput.stopThread();
        break;
    case CAPTURE_INPUT_DLL:
        m_InputDLL.close();
        break;
    case CAPTURE_ASIO_DLL:
        CloseASIOInput();
        break;
    case CAPTURE_DIRECTSOUND:
        m_AudioInDX.close();
        break;
    case CAPTURE_WAVE_IN_THREADED:
        m_AudioInMMEthreaded.close();
        break;
    default:
        break;
    }
    // Outside the switch, so the client is closed whatever the mode is now.
    if (m_pCaptureClient)
        m_pCaptureClient->Close();
    // On failure m_bOpen and the run state keep their values, so that a later Close gets past the
    // tests at its top and tries again.
    if (!ReleaseRun()) {
        m_nTransition = 0;
        return this;
    }
    m_bOpen = 0;
    m_nRunState = RUN_CLOSED;
    m_nTransition = 0;
    m_bStopped = 1;
    return this;
}

// Ends the feeding threads first, then the work thread, waits for the last block, and only then
// frees the buffers. Handles are set to null and pointers cleared as they go, so a second call
// after a false result skips what is already gone.
bool CSoundIn::ReleaseRun() {
    m_bClosing = 1;
    m_bStopRequest = 1;
    // The file-input thread ends at its gate or between blocks, before its reader is closed.
    if (m_hFileInputThread) {
        // The thread may be waiting at its gate or for its event, so both are signalled before the
        // wait without a time limit.
        if (m_hFileInputGate)
            SetEvent(m_hFileInputGate);
        if (m_hFileInputEvent)
            SetEvent(m_hFileInputEvent);
        WaitForSingleObject(m_hFileInputThread, INFINITE);
        CloseHandle(m_hFileInputThread);
        m_hFileInputThread = nullptr;
    }
    // Closed only after the file-input thread has ended, since it waits on them.
    for (HANDLE* h : {&m_hFileInputEvent, &m_hFileInputGate})
        if (*h) {
            CloseHandle(*h);
            *h = nullptr;
        }
    if (m_nCaptureMode == CAPTURE_WAVE_FILE || m_WaveReader.isOpen())
        m_WaveReader.close();
    if (m_TestToneInput.isRunning())
        m_TestToneInput.stopThread();

    if (m_hWorkThread) {
        // The event is signalled before the thread is resumed, so its first wait returns at once.
        if (m_hWorkEvent)
            SetEvent(m_hWorkEvent);
        // A thread created suspended and never resumed ends at its first wait.
        ResumeThread(m_hWorkThread);
        WaitForWorkIdle();
    }
    if (m_WaveWriter.isOpen())
        StopRecorder();
    if (m_hWorkThread) {
        // The alive flag is polled first; the wait on the handle then covers the rest of the
        // thread's exit before the handle is closed.
        while (m_bWorkAlive.load() == 1)
            Sleep(50);
        WaitForSingleObject(m_hWorkThread, INFINITE);
        CloseHandle(m_hWorkThread);
        m_hWorkThread = nullptr;
    }
    if (m_hWorkEvent) {
        CloseHandle(m_hWorkEvent);
        m_hWorkEvent = nullptr;
    }
    // A feeding thread that entered a block before it saw m_bClosing leaves it (clearing m_sema)
    // before the buffers go. A block that does not end in time keeps everything it may touch: the
    // engine stays open and a later Close tries again.
    for (int waited = 0; m_sema.load() > 0; waited += 5) {
        // waited grows by 5 for each 5 ms sleep: a limit of 500 allows 100 sleeps before giving
        // up. With no block in progress the loop is not entered.
        if (waited >= m_nBlockExitTimeoutMs) {
            DebugPrintf("engine: a block is still being processed after %d ms; the input stays open\n",
                        waited);
            return false;
        }
        Sleep(5);
    }

    // The thread is joined before its sender is closed and the rings are freed, so it cannot find
    // either of them gone.
    if (m_hStreamThread) {
        WaitForSingleObject(m_hStreamThread, INFINITE);
        CloseHandle(m_hStreamThread);
        m_hStreamThread = nullptr;
    }
    if (m_bStreamSender) {
        // The same choice as in Open, so the sender closed is the one that was connected, provided
        // m_pStreamSender has not changed since.
        CEngineStreamSender* sender = m_pStreamSender ? m_pStreamSender : &m_SocketSender;
        if (sender->IsOpen())
            sender->Close();
    }
    m_MonoRing.FreeFrames();
    m_bMonoRing = 0;
    m_InterleavedRing.FreeFrames();

    // Readers of the work buffers on other threads (report runs copying the last block) hold the
    // FFT-size lock and check the lengths under it.
    EnterCriticalSection(&m_csFFTSize);
    FreeFFTTables();
    // The lengths go to 0 in the same hold of the lock in which the buffers are deleted, so a
    // reader that takes the lock later does not find an old length with a freed buffer.
    m_nFFTAllocated = 0;
    m_nFFTBufferLength = 0;
    for (float*& buffer : m_pFFTBuffer) {
        delete[] buffer;
        buffer = nullptr;
    }
    delete[] m_pFFTWindowBuffer;
    m_pFFTWindowBuffer = nullptr;
    delete m_pMLSTransform;
    m_pMLSTransform = nullptr;
    delete[] m_pImpulse;
    m_pImpulse = nullptr;
    // Reset together with its pointer, so the recorded size does not outlive the buffer.
    m_nImpulseAllocated = 0;
    LeaveCriticalSection(&m_csFFTSize);
    FreeDecayBuffers();
    if (m_pDataIn) {
        std::fclose(m_pDataIn);
        m_pDataIn = nullptr;
    }
    // The condition matches the one under which Open opened it, so m_bMultithreadAnalysers must
    // keep its value for the whole run.
    if (m_pMultithreadAnalyser && m_bMultithreadAnalysers)
        m_pMultithreadAnalyser->close();
    m_InputRing.Free();
    delete[] m_pFileBuffer;
    m_pFileBuffer = nullptr;
    m_nFileBufferFrames = 0;
    // Reached only when everything was given back; Close marks the engine closed on this result
    // alone.
    return true;
}
