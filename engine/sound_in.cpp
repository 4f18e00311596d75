#include "engine/sound_in.h"

#include "audio/wave_device_names.h"
#include "dsp/sweep_generator.h"
#include "common/path_helpers.h"
#include "dsp/fft.h"
#include "engine/engine_generator_level_dialog.h"
#include "engine/engine_generator_matrix.h"
#include "engine/engine_wizard_records.h"
#include "generator/synth.h"
#include "platform/audio/wave_api.h"
#include "platform/system/special_folders.h"
#include "settings/ref_curve.h"

IMPLEMENT_SERIAL(CSoundIn, CObject, 1)

int g_bViewDrawing = 1;

CSoundIn::CSoundIn() {
    for (double& centre : m_dBandCentre)
        centre = 1.0;

    CStringArray names;
    m_nWaveInDevices = GetWaveInDeviceNames(names);
    m_nWaveOutDevices = static_cast<int>(waveOutGetNumDevs());
    m_nCaptureDevice = 0;
    m_strCaptureDeviceName.Empty();
    m_nPlaybackDevice = 0;
    m_nDeviceIndex2 = -1;
    m_nDeviceIndex3 = -1;

    // The FFT tables are built on first use of each size; the folder is kept for the plug-ins.
    m_strProgramFolder = GetModuleFolder();

    m_strInputDLL = "dll_input.dll";
    m_InputDLL.m_strDLLname = m_strInputDLL;
    m_strInputDLL2.Empty();

    for (int i = 0; i <= kGenerators; ++i) {
        m_pSynth[i] = new CSynth;
        m_pSynth[i]->m_settings.m_samplerate = 44100;
        m_pSynth[i]->Init();
    }

    m_nRunState = RUN_CLOSED;
    m_bOpen = 0;
    m_nTransition = 0;
    m_nBandMode = 0;
    m_nBandCount = 0;
    m_dEvalUpper_dB = -5.0;
    m_dEvalLower_dB = -25.0;
    m_nEvalWord = 40;
    m_dExtrapolation_dB = -60.0;

    m_dDisplayFreqMin = 20.0;
    m_dDisplayFreqMax = 20000.0;
    m_dDisplayLevelMin_dB = -100.0;
    m_dDisplayLevelMax_dB = 10.0;
    m_dDefaultSampleRate = 44100.0;
    m_nLanguageCode = -1;
    m_dChirpStart = 200.0;
    m_dChirpStop = 20000.0;

    // The critical sections are members and usable from here on; SetDefaults takes none of them.
    SetDefaults();
    InitializeCriticalSection(&m_csInput);
    InitializeCriticalSection(&m_csDisplay);
    InitializeCriticalSection(&m_csFFTSize);
    m_hWorkEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);

    m_bLANReceiverEnabled = 0;
    m_SocketTX.m_nPort = 5022;
    m_SocketTX.m_bTCP = 1;
    m_SocketTX.m_pUserData = this;
    m_SocketRX.m_nPort = 50022;
    m_SocketRX.m_bTCP = 1;
    m_SocketRX.m_pUserData = this;

    m_dLevelTau[0] = 5.0;
    m_dLevelTau[1] = 1800.0;
    m_bReportFlag = 0;
}

void CSoundIn::InstallGeneratorMatrix(CEngineGeneratorMatrix* matrix) {
    m_pGeneratorMatrix = matrix;
    if (!matrix)
        return;
    for (int i = 0; i < kGenerators; ++i)
        matrix->Link(i, m_pSynth[i], m_pSigGenDlg[i]);
    matrix->m_nGenerators = 10;
}

void CSoundIn::InstallWizardRecords(CEngineWizardRecords* wizards) {
    m_pWizards = wizards;
    if (!wizards)
        return;
    wizards->SetLevelSection();
    wizards->SetSTIPASection();
}

CSoundIn::~CSoundIn() {
    // No thread of the input may outlive the object.
    Close();
    ReleaseRun();
    delete m_pSweepGenerator;
    m_pSweepGenerator = nullptr;
    FreeDisplayBuffers();
    for (float*& buffer : m_pFFTBuffer) {
        delete[] buffer;
        buffer = nullptr;
    }
    delete[] m_pFFTWindowBuffer;
    m_pFFTWindowBuffer = nullptr;
    delete[] m_pDoubleScratch;
    m_pDoubleScratch = nullptr;
    delete[] m_pCorrelationScratch;
    m_pCorrelationScratch = nullptr;
    for (CRefCurve*& curve : m_pRefCurve) {
        delete curve;
        curve = nullptr;
    }
    for (LevelMonitorChannel& channel : m_LevelHistory) {
        delete[] channel.history;
        channel.history = nullptr;
    }

    if (m_hWorkEvent)
        CloseHandle(m_hWorkEvent);
    m_hWorkEvent = nullptr;
    DeleteCriticalSection(&m_csInput);
    DeleteCriticalSection(&m_csDisplay);
    DeleteCriticalSection(&m_csFFTSize);
    FreeFFTTables();

    for (CSynth*& synth : m_pSynth) {
        delete synth;
        synth = nullptr;
    }
    if (m_pGeneratorLevelDlg)
        m_pGeneratorLevelDlg->DestroyWindow();

    for (float*& scratch : m_pScratch) {
        delete[] scratch;
        scratch = nullptr;
    }
    m_nScratchSize = 0;

    if (m_bLANReceiverEnabled)
        m_SocketRX.stop();
}

void CSoundIn::FreeDisplayBuffers() {
    for (float*& buffer : m_pDisplayBuffer) {
        delete[] buffer;
        buffer = nullptr;
    }
    m_nDisplayBufferSize = 0;
}
