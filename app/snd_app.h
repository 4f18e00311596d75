#pragma once
// The application object of Vexmora: its settings records, its start-up and its shut-down.
#include <atomic>
#include <functional>
#include <memory>

#include "app/app_dsp_dialogs.h"
#include "app/app_generator_window.h"
#include "app/app_view_neighbour.h"
#include "app/app_waterfall_link.h"
#include "app/app_windows_neighbour.h"
#include "app/front_panel_app.h"
#include "app/input_mixer_settings.h"
#include "audio/dsound_device_list.h"
#include "audio/interface_info_sheet.h"
#include "audio/mic_cal_sheet.h"
#include "audio/spl_range_settings.h"
#include "common/cmd_line_options.h"
#include "common/folder_tree.h"
#include "common/window_layout.h"
#include "dialogs/loudness_rating.h"
#include "dsp/analysis_block_settings.h"
#include "file_evaluation/file_evaluation_logger_link.h"
#include "file_evaluation/settings/audio_file_report_settings.h"
#include "file_evaluation/view_file_evaluation.h"
#include "noise_reports/logger_report_link.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "noise_reports/view_report_link.h"
#include "platform/base/geometry.h"
#include "platform/framework/win_app.h"
#include "production/windows/sweep_features.h"
#include "remote/remote_instance_table.h"
#include "settings/axis_range_presets.h"
#include "view/engine_recorder_display.h"
#include "view/view_app_neighbour.h"
#include "view/view_windows_neighbour.h"

class CAudioPipeCaptureClient;
class CAudioPipe_server;
class CMicCalRecord;
struct CCalibrationEntryRequest;
class CWnd;
class CChannelAnalyserSet;
class CDocument;
class CSoundIn;
class CCmdUI;
class CMenu;
class CSndView;
class CDIN15905_protocol;
class CSndDoc;

// The random table: 1024 values in 0 .. 1, filled once at start-up.
constexpr int kRandomTableSize = 1024;
extern float g_randomTable[kRandomTableSize];

class CSndApp : public CWinApp, public CFrontPanelApp {
public:
    // Builds the members, ends stray generator and capture-server processes of this instance and
    // reads the layout files.
    CSndApp();
    ~CSndApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd);

    int SetSPL_range(int index);
    // The start-up device detection over this object's and the engine's values; may end the process
    // (an uncalibrated microphone was reprogrammed).
    void initDevices();
    // A calibration database record into the measuring ranges in use; the calibration offset in dB.
    double applyMicCalibration(const CMicCalRecord& record);
    // The detection's one-number entry through the value-entry dialog: caption, label, unit and range
    // from the request; on IDOK the request holds the accepted value.
    static int AskCalibrationEntry(CCalibrationEntryRequest& request, CWnd* pParent = nullptr);
    void SelectLowestRange();
    void SelectHighestRange();
    void ApplyMixerSettings(double volume, int mute, int agc, double volumeCh2);
    void SetSpeakerMixer(int value);
    // Selects the default measuring range of the interface file (range 0 when it lies outside).
    void SelectDefaultRange(const CString& interfaceFile);
    // The start-up values under the "config" registry key (which document to open, the frequency and
    // level defaults and the sample rate of the engine), written back as taken.
    void ReadStartupValues();
    void Pause3DView(int pause);
    int StopInput();
    int RestartInput();
    void Restart();
    // The language dialog (command 32955): OK stores the chosen code and restarts the program, also when
    // the language is unchanged; Cancel changes nothing.
    void OnLanguage();
    // The About box (command 57664); the engine does not refresh the views while it is open.
    void OnAppAbout();
    CDocument* GetFirstDocument() const;

    // Application commands of the program as a whole (menu ids in the command table).
    void OnSaveLayout();            // 33144
    void OnResetLayout();           // 33149
    void OnSaveDefaultRange();      // 33152
    void OnSaveClipLevel();         // 33242
    void OnExpertMode();            // 33105
    void OnServiceOptions();        // 33222
    void OnFactoryReset();          // 33221
    void OnReverbSim6s();           // 33195
    void OnReverbSim1s4();          // 33196
    void OnStopWaveAnalyzer();      // 32872
    void OnNewKeepCalibration();    // 33094
    void OnCreateOverlays();        // 33235
    void OnShowFrontPanel();        // 33252
    void OnRequestUpdate();         // 32929
    void OnMakerWebSite();          // 32930
    void OnOpenRecentFile(UINT id); // 57616 .. 57631
    void OnUpdateServiceItem(CCmdUI* pCmdUI);
    void OnUpdateExpertMode(CCmdUI* pCmdUI);
    void OnUpdateReverbSim6s(CCmdUI* pCmdUI);
    void OnUpdateReverbSim1s4(CCmdUI* pCmdUI);
    void OnUpdateStopWaveAnalyzer(CCmdUI* pCmdUI);

    // Presets and start-up preferences.
    // Flag 0 shows the Config Presets dialog first; then the preset popup (the one whose first item is
    // 32848) of the menu, or of the main frame's menu without one, is rebuilt from the stored names.
    void UpdatePresetMenu(int flag, CMenu* menu);
    void OnLoadPreset(UINT id); // 32848 .. 32857
    void OnPresetsSetup();      // 33050
    void OnPreferences();       // 32845
    // Settings commands of the Options and File menus: each edits engine settings through its dialog.
    void OnSettings();          // 32768 FFT properties
    void OnExpertPerformance(); // 33219
    void OnImpedanceSettings(); // 32780
    void OnTriggerSettings();   // 32834
    void OnAnalyzeWaveFile();   // 32800
    void OnUpdateAnalyzeWaveFile(CCmdUI* pCmdUI);
    void OnMicCalibration();      // 32803
    void OnReference();           // 32770
    void OnAudioMixer();          // 33104
    void OnDirectories();         // 33161
    void OnProductionTestSetup(); // 32989: the production test's settings dialog
    void OnWriteEEPROM();         // 33231
    void OnSaveAxisRanges();      // 33147
    void OnAudioMonitor();        // 33070
    void OnSvantekControl();      // 33218
    void OnSaveParamViews();      // 33159: every view of the first document into Config/paramView.cfg
    void OnLoadParamViews();      // 33160: and back
    void OnSpectrogramOptions();  // 32781
    void OnNothing();             // 32772, 32782
    // File Open (57601): the file-open dialog with the template's filter; the chosen file is opened as a
    // document.
    void OnFileOpen();
    static constexpr UINT kSpectrogramOptionsTemplate = 32;

    // The device and channel settings commands, and the neighbours of the view and the logger that the
    // application installs while it exists.
    void OnAdvancedSettings();  // 32769
    void OnSynchronize();       // 32773
    void OnDualSettings();      // 32904
    void OnVibroRangePresets(); // 33244
    void OnUsbDeviceInfo();     // 33173
    // The LAN server slave (33198): the slave receivers (TCP and UDP on the net port) stopped, then
    // started again with the dialog's values when it is on.
    void OnLanServerSlave();
    // The engine's two slave receivers (TCP, then UDP) on the port, with the LAN command dispatcher.
    void StartSlaveReceivers(int port);
    // The network transmitter (33167) and receiver (33166) of the measured signal, on the ports entered
    // in their dialogs.
    void OnNetTransmitter();
    void OnNetReceiver();
    // The 20-byte commands to the network receiver's peer (reset, noise off, noise on); the bytes sent,
    // 0 while the receiver has no peer.
    int SendPeerReset();
    int SendPeerNoiseOff();
    int SendPeerNoiseOn();
    // The peer's noise generator as the view's noise command drives it: reset, then with the toggle set
    // noise on and off; the toggle is inverted every time.
    void ToggleLANNoiseGenerator();
    int m_lanNoiseToggle = 0;
    // Waits until the partner in remote slot 1 answers its version and then its run state 3: 1, or -1
    // after its message (100 tries each, m_twoChannelPollMs apart).
    int WaitForTwoChannelStart();
    // The two-channel start-up of a room pair: wait, send the current view's level-monitor settings to
    // the partner, wait again. Run on a thread of its own by the room-pair set-up.
    void StartTwoChannelPartner();
    int m_twoChannelPollMs = 100;
    // Set by the shut-down: a waiting two-channel start-up gives up at once (-1, no message). The count of
    // start-up threads running, which the shut-down waits for.
    std::atomic<int> m_twoChannelCancel{0};
    std::atomic<int> m_twoChannelRunning{0};
    // Asks the two-channel start-up to give up and waits until its threads have ended.
    void EndTwoChannelStart();
    CAppDspDialogs m_dspDialogs; // the view's channel processing dialogs
    // The engine's recorder status window, handed to the engine while this object exists.
    CEngineRecorderDisplay m_recorderDisplay;
    // The 3-D waterfall window as the engine pauses and resumes it, handed over like the recorder's.
    CAppWaterfallLink m_waterfallLink{[this](int pause) { Pause3DView(pause); }};
    // The engine's generator windows, one per synthesizer (its eleven generators and one of its own),
    // handed to the engine for the time this object exists.
    static constexpr int kGeneratorWindows = 12;
    std::unique_ptr<CAppGeneratorWindow> m_generatorWindows[kGeneratorWindows];
    void InstallGeneratorWindows();
    void RemoveGeneratorWindows();
    CLoggerReportLink m_loggerReportLink; // the noise reports' rows of the logger's tables
    CViewReportLink m_viewReportLink;     // the report commands of the measurement view
    // With MLS or chirp on, the FFT size doubled from the chosen one (at least 128) until it holds the time
    // window at the sample rate, but never beyond 16777216.
    static int GrowFFTSizeForMLS(int fftSize, double sampleRate, double windowSeconds);
    int m_mixerSave = 0; // the mixer dialog's save switch and mute, kept for the run
    int m_mixerMute = 0;

    // Loads a configuration file (*.ini) into a measurement view; installed by the configuration
    // loader. Without one a configuration preset gives a fresh document with its defaults.
    static std::function<void(CSndView& view, const CString& file)>& ConfigurationLoader();

    // Where the installation keeps the hash of the service access code (section "Service", value
    // "Access code hash"): the program folder's default.cal unless a test points it elsewhere.
    CString m_serviceCodeFile;
    int IsNerixMaster() const;
    int GetDtChannelCount() const;
    // Batch analysis of the switch WAV; 0 when there is none or its files were written, else the exit
    // code of the failure (the message is shown).
    int RunBatchAnalysis();
    static constexpr int kBatchNoFile = 2;   // the wave file does not exist
    static constexpr int kBatchFailed = 3;   // no values, an unreadable file or a result not written
    static constexpr int kBatchTooShort = 4; // the file is too short for the analysis
    // Whatever follows "vexmora" in the program file's name ("" for the plain program); for a program
    // file of another name, "-" and that name.
    static CString InstanceSuffix();
    // Seeds the random generators (the C library's and the program's own, which draws the measurement
    // ids) and fills the random table with values in 0 .. 1.
    static void FillRandomTable(unsigned seed);
    // A seed from the system clock in 100 ns steps, so that two starts within one second differ.
    static unsigned SeedFromClock(const FILETIME& now);

    // Where the program's restart and its help requests go; tests install their own.
    static std::function<void(const CString& program)>& RestartHook();
    struct HelpRequest {
        CString file;
        UINT command;
        DWORD topic;
    };
    static std::function<void(const HelpRequest&)>& HelpHook();

    // What the document and the views read of this object; installed while the object exists.
    CAppViewNeighbour m_viewNeighbour;
    // Makes the views' own small windows (splash, Measurements, progress, cancel, countdown) and the
    // station's signal-statistics window; installed unless another one is.
    CAppWindowsNeighbour m_windowsNeighbour{m_taLaermServer, m_channelAnalysers};
    CCmdLineOptions m_cmdLine;
    // The views set these two at their first initial update and first refresh; one record, kept in the
    // neighbour they read.
    int& m_splashShown = m_viewNeighbour.m_bSplashShown;
    int& m_startupActionsDone = m_viewNeighbour.m_bStartupActionsDone;
    // Set by the document when it is opened from a file; the views' start-up actions clear it.
    int& m_openedFromFile = m_viewNeighbour.m_bDocumentOpened;
    std::atomic<int> m_slaveReleased{0}; // set on the pipe server's client thread
    CRemoteInstanceTable m_remote;       // the LAN slots of the remote (slave) instances
    int m_pipeServerPort = 50029;
    int m_pipeServerEnabled = 1;
    int m_nerixCount = 0;
    int m_nerixChannels = 0;
    int m_guiMode = 0;
    double m_clipLevelUser_dB = 10000.0;
    // The front panel's placement as the views' refresh remembers it, and whether the panel is to be
    // visible: one record with what the first view of the next set-up restores, so a panel that hid
    // itself after its button stays hidden.
    WINDOWPLACEMENT& m_frontPanelPlacement = m_viewNeighbour.m_frontPanelPlacement;
    int& m_frontPanelShown = m_viewNeighbour.m_bFrontPanelVisible;
    CListLayout m_layoutPresetsMain, m_layoutTaLaerm, m_layoutParamView;
    CListLayout m_layoutViews[256];
    CRect m_mainFrameRect{-1, -1, -1, -1};
    CAxisRangePresets m_axisPresets;
    int m_selectedDeviceIndex = -1;
    CString m_selectedDeviceName;
    int m_selectedDeviceType = -1;
    CAnalysisBlock_settings m_analysisBlock;
    // The settings of the audio-file analyses (their settings dialog edits this copy).
    CAudioFileReport_settings m_audioFileReportSettings;
    // The recorded-file evaluation as the view and the long-term logger reach it.
    CViewFileEvaluation m_fileEvaluation;
    CFileEvaluationLoggerLink m_fileEvaluationLoggerLink;
    // The views' sweeps, data logger, their result files and plots.
    CSweepFeatures m_sweepFeatures;
    int m_colorMode = 0;
    int m_dcBlockDefault = 0;
    CFolderTree m_folders;
    int m_viewSwitches[3] = {1, 1, 1};
    // The telephone loudness-rating data of the run (the views' rating commands fill and store it).
    CLoudnessRating m_loudnessRating;
    TA_Laerm_Server_settings m_taLaermServer;
    // Measuring-range settings; the first is the one in use (the engine reaches it through its
    // application fields).
    CSPL_Range_settings m_ranges[64];
    CInputMixerSettings m_mixer;
    CDSoundDeviceList m_dsDevices;
    CMicCalSheet m_micCalSheet;
    CInterfaceInfoSheet m_interfaceInfo;
    CString m_newWindowPath;
    int m_exitCode = 0; // the process's exit code when start-up ends it

    // Start-up values of the "config" registry key.
    int m_loadLastSaved = 0;
    CString m_loadFile;
    int m_disableCursor = 0;
    int m_disableMeter = 0;
    int m_defaultLanguageCode = -1;
    // The language of the user interface for the run, taken once start-up has read its values.
    int m_uiLanguage = 0;

    // The channel analysers the start-up installs in the engine; removed again by ExitInstance.
    std::unique_ptr<CChannelAnalyserSet> m_channelAnalysers;
    // The engine's link to the capture server, installed at start-up, and this program's audio pipe
    // server (started at the end of the start-up when enabled, closed first at shut-down).
    std::unique_ptr<CAudioPipeCaptureClient> m_captureClient;
    std::unique_ptr<CAudioPipe_server> m_pipeServer;

    // --- predefined measurement set-ups: one command makes a new document with ready views, and the
    // main frame's timers carry the chain set-up, start (33089), calibration or completion (33072).
    enum SetupType {
        kSetupLive = 0,
        kSetupFFT = 1,
        kSetupUltrasonic = 2,
        kSetupDIN45680 = 3,
        kSetupDIN15905 = 4,
        kSetupScope = 5
    };
    void SetupLiveMonitor(int type, int bandVariant, int roomVariant);
    void SetupFFTMonitor(); // 33071
    void SetupScope();      // 33118
    // The slave instance of the second room: remote slot 1 on 127.0.0.1, the program started from its
    // own file unless another instance's Measurements window exists.
    void StartSlaveInstance();
    // The slave instance started, then the wait until slave 1 answers a version of at least 0.09 and
    // run state 3: 1, or -1 after a timeout (with its message).
    int StartSlavesAndWait();
    void OnStartSetup();                                       // 33089
    void OnSetupComplete();                                    // 33072
    void OnClearPendingMessage();                              // 33119
    void OnPredefinedMeasurements();                           // 33095
    void OnSetupStandard() { SetupLiveMonitor(0, 0, 0); }      // 33001
    void OnSetupOctave() { SetupLiveMonitor(0, 1, 0); }        // 33093
    void OnSetupRecording() { SetupLiveMonitor(0, 2, 0); }     // 33100
    void OnSetupAudioMonitor() { SetupLiveMonitor(0, 3, 0); }  // 33106
    void OnSetupSourceRoom() { SetupLiveMonitor(0, 0, 1); }    // 33165
    void OnSetupReceivingRoom() { SetupLiveMonitor(0, 0, 2); } // 33164
    void OnSetupBothRooms();                                   // 33199
    void OnSetupUltrasonic() { SetupLiveMonitor(2, 0, 0); }    // 33081
    void OnSetupUltrasonic96() { SetupLiveMonitor(2, 1, 0); }  // 33088
    void OnSetupLowFrequency() { SetupLiveMonitor(3, 0, 0); }  // 33082
    void OnSetupEventLevels() { SetupLiveMonitor(4, 0, 0); }   // 33084
    int m_setupType = 0;
    int m_setupPending = 0;
    int m_rangesPending = 0;
    int m_roomPair = 0;
    int m_roomPairReady = 0;
    int m_setupStarted = 0;
    UINT m_pendingMessage = 0; // posted to the main frame by the completion; 0: none
    WPARAM m_pendingWParam = 0;
    LPARAM m_pendingLParam = 0;
    CString m_pendingText;
    // Where the slave instance is started; tests install their own (program file, command line).
    static std::function<void(const CString& program, const CString& commandLine)>& SlaveStartHook();
    // What the front panels use of this object.
    bool IsSlaveInstance() const override { return m_cmdLine.m_slave != 0; }
    bool HasSecondRoom() const override { return IsNerixMaster() != 0; }
    void SetFrontPanelShown(int shown) override { m_frontPanelShown = shown; }
    void KeepFrontPanelPlacement(CWnd& panel) override;
    // The pending text is emptied with it.
    void SetPendingMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The two DIN 15905-5 protocol dialogs (event, then measurement) on a copy of the protocol; IDOK or
    // IDCANCEL. The application installs the logging's dialogs; without them the set-up goes on as after
    // Cancel.
    std::function<int(CDIN15905_protocol&)> m_din15905EventDialog;
    std::function<int(CDIN15905_protocol&)> m_din15905MeasurementDialog;
    // The two-channel start-up of a room pair, run on its own thread; none installed: nothing starts.
    std::function<void()> m_twoChannelPartnerStart;

    DECLARE_MESSAGE_MAP()

private:
    // Steps of the set-ups.
    CSndDoc* BeginSetup(int type, int views);
    void SetupLevelAxis(double& minimum, double& maximum) const;
    void EndSetup();
    void ApplyLevelLoggerSettings(int type, int bandVariant, int roomVariant, CSndDoc* doc);
    void SetupEventProtocol(CSndDoc* doc);
    static void AddLowFrequencyOverlays(CSndView* view);
    static void SetLevelMeterRange(CSndView* view, double minimum, double maximum);
    void ReadLayoutFile(const CString& path);
    void SelectReverbModel(int model);
    CString ReadLinkSetting(const char* key) const;
    void OpenStartupDocument();
    void StartPipeServer();
    void ClosePipeServer();
    CSoundIn* Engine() const;
};

// The service menus: locked until the service access code was entered once in this run.
int GetServiceMenuFlag();
void SetServiceMenuFlag();
// The year of this release ("2021").
CString GetReleaseYear();
constexpr const char* kServiceCodeSection = "Service";
constexpr const char* kServiceCodeValue = "Access code hash";

// The application object while it exists.
CSndApp* GetSndApp();
