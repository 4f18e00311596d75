/*
 * Starts, wires together and ends the measuring program. The constructor publishes the application
 * object, hands pointers to its members and callbacks into it to the views, loggers, reports and
 * engine, and loads the layout files; the destructor takes the links back before those members go.
 * InitInstance depends on its order: range files, command line, device detection, main window with
 * its first document, stored start-up values, default range, and the pipe server last. The range
 * settings m_ranges[0] are shared by the engine, the views, the pipe server and the capture
 * client, and SetSPL_range keeps level offset, channel mode and mixer in step with the range
 * chosen there. The engine may be absent, so the code asks for it anew and checks it before use.
 */
#include "app/snd_app.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/channel_analyser_set.h"
#include "app/child_frame.h"
#include "app/din15905_protocol_dialogs.h"
#include "app/generator_matrix_install.h"
#include "app/level_calibration_hook.h"
#include "app/longterm_commands_link.h"
#include "app/main_frame.h"
#include "app/measurement_export_link.h"
#include "app/reverb_report_blocks_install.h"
#include "app/room_manager_install.h"
#include "app/room_report_runs_install.h"
#include "app/room_series_install.h"
#include "app/socket_rx_handler.h"
#include "app/view_command_menus.h"
#include "audio/audio_file_info.h"
#include "audio/audio_mixer.h"
#include "audio/device_detection.h"
#include "audio/device_detection_context.h"
#include "audio/input_device.h"
#include "audio/nerix_settings.h"
#include "audio/sensor_calibration.h"
#include "audio/spl_range_settings.h"
#include "audio/wavread.h"
#include "building/building_view_commands.h"
#include "common/controls/application_gui_mode.h"
#include "common/fast_log.h"
#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/folder_tree_functions.h"
#include "common/ini_reader.h"
#include "common/process_helpers.h"
#include "common/random_numbers.h"
#include "common/registry_values.h"
#include "dialogs/about_dlg.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "dialogs/language_dlg.h"
#include "engine/audio_pipe_capture_client.h"
#include "engine/audio_stream_input_sound_in.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/settings/app_audio_file_report_settings.h"
#include "generator/windows/generator_dialogs_install.h"
#include "logging/logger_file_evaluation_link.h"
#include "logging/spl_report_entry.h"
#include "logging/spl_report_thread_param.h"
#include "noise_reports/open_plan_chart_link.h"
#include "noise_reports/room_chart_link.h"
#include "noise_reports/spectrum_chart_link.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/main_window.h"
#include "platform/framework/menu.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/registry.h"
#include "platform/system/special_folders.h"
#include "platform/system/time_locale.h"
#include "platform/system/window_api.h"
#include "plot/app_form.h"
#include "production/production_test_settings.h"
#include "remote/audio_pipe_server.h"
#include "room/windows/room_windows_install.h"
#include "settings/views_ready.h"
#include "texts/lang_string.h"
#include "texts/ui_language.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_file_evaluation_neighbour.h"
#include "view/view_sweep_neighbour.h"

// All zeros until InitInstance has called FillRandomTable; from then on each value lies between 0
// and 1, both ends included.
float g_randomTable[kRandomTableSize];

namespace {

// Set at the start of the constructor and cleared in the destructor, there only if it still names
// the object that is going. The pointer does not own the application.
CSndApp* g_sndApp = nullptr;
// Below HKEY_CURRENT_USER. ReadStartupValues creates the key when it is missing and writes the
// display limits it settled on back into it.
constexpr const char* kConfigKey = "SOFTWARE\\Quorvex\\Vexmora\\config";
constexpr const char* kAppName = "Tessavo.";
// One number ties together the menu, the document strings, the document template and the frame's
// LoadFrame call. Changing it in one place alone would leave the frame without its menu or the
// template without its strings.
constexpr UINT kTemplateId = 11;

// The help topics of the commands that have one.
const struct {
    // Compared with the low word of the data that WinHelp receives, so an entry here must fit into
    // 16 bits.
    WORD id;
    // The topic number passed on in the help request; a command without an entry gets the request
    // for the help file's start instead.
    DWORD topic;
} kHelpTopics[] = {{57600, 1}, {57601, 2}, {57603, 3}, {57635, 4}, {57634, 5}, {57637, 6},
                   {57607, 7}, {57664, 8}, {57609, 9}, {100, 100}, {14, 101},  {103, 103}};

// The one help command WinHelp acts on; it returns without a request for others.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_HELP_CONTEXT = 0x000F;

// The ISO 639 name of the user's locale: LC_ALL, LC_MESSAGES, then LANG.
CString LocaleIso639() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable that is set but empty counts as not set, and the next one is asked.
        if (v && *v) {
            CString name = v;
            // The name ends at the first underscore, dot or at sign: "de_DE.UTF-8" gives "de",
            // while "C" contains none of them and is returned whole.
            int end = name.FindOneOf("_.@");
            return end < 0 ? name : name.Left(end);
        }
    }
    return CString();
}

// Menu 11 of the main window: the commands this program has so far.
void BuildMainMenu(CMenu& menu) {
    CMenu file, options, window, help;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 57600, "&New");
    file.AppendMenu(MF_STRING, 57601, "&Open...");
    file.AppendMenu(MF_STRING, 57603, "&Save");
    file.AppendMenu(MF_STRING, 32800, "Analyze wave file");
    file.AppendMenu(MF_STRING, 32872, "Stop wave file analyzer");
    file.AppendMenu(MF_STRING, 32803, "Mic. calibration");
    file.AppendMenu(MF_STRING, 32770, "Load/Save Reference ");
    // Captions given by number come from the language table, so this function may run only after
    // CreateLangTable. InitInstance registers it after that call.
    file.AppendMenu(MF_STRING, 32916, GetLangString(1000403));
    file.AppendMenu(MF_STRING, 32917, GetLangString(1000404));
    file.AppendMenu(MF_SEPARATOR, 0, nullptr);
    file.AppendMenu(MF_STRING, ID_APP_EXIT, GetLangString(1000538));
    CMenu view, viewConfig, viewLoad;
    view.CreatePopupMenu();
    view.AppendMenu(MF_STRING, 32811, "Measurements curve 1");
    view.AppendMenu(MF_STRING, 32830, "Measurements curve 2");
    view.AppendMenu(MF_STRING, 32875, "Add ParamView");
    view.AppendMenu(MF_STRING, 32957, "Align ParamViews");
    view.AppendMenu(MF_SEPARATOR, 0, nullptr);
    view.AppendMenu(MF_STRING, 33144, "Save Layout");
    viewConfig.CreatePopupMenu();
    viewConfig.AppendMenu(MF_STRING, 33147, "save X/Y ranges");
    viewConfig.AppendMenu(MF_STRING, 33159, "save parameter viewer");
    viewConfig.AppendMenu(MF_STRING, 33149, "Reset");
    viewConfig.AppendMenu(MF_STRING, 33244, "Save Vibro ranges");
    // Detach takes the handle out of the local object, which would otherwise destroy the popup at
    // the end of this function. From here on the parent menu owns it. The same holds for the other
    // popups below.
    view.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(viewConfig.Detach()), "Save Configuration");
    viewLoad.CreatePopupMenu();
    viewLoad.AppendMenu(MF_STRING, 33160, "Messfenster laden");
    view.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(viewLoad.Detach()), "Konfiguration laden");
    view.AppendMenu(MF_STRING, 33252, "Presets");
    // The preset popup: rebuilt with the stored names once the frame exists.
    CMenu presets;
    presets.CreatePopupMenu();
    // The first identifier of the range 32848 to 32857 that the message map sends to OnLoadPreset,
    // which leaves room for ten presets.
    presets.AppendMenu(MF_STRING, 32848, "Preset 1");
    options.CreatePopupMenu();
    options.AppendMenu(MF_STRING, 32768, "Settings");
    options.AppendMenu(MF_STRING, 32769, "Adv. Settings");
    options.AppendMenu(MF_STRING, 32780, "Impedance Settings");
    options.AppendMenu(MF_STRING, 32834, "Trigger Settings");
    options.AppendMenu(MF_STRING, 32773, "Synchronize");
    options.AppendMenu(MF_STRING, 33104, "Audio Mixer");
    options.AppendMenu(MF_STRING, 33161, "Directories");
    options.AppendMenu(MF_STRING, 32955, "Language");
    options.AppendMenu(MF_STRING, 32845, "Preferences");
    options.AppendMenu(MF_STRING, 32998, "Calibrate levels");
    options.AppendMenu(MF_STRING, 33173, "USB device Info");
    CMenu device;
    device.CreatePopupMenu();
    device.AppendMenu(MF_STRING, 33218, "Svantek 979");
    options.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(device.Detach()), "Device control");
    options.AppendMenu(MF_STRING, 33105, "Expert Mode");
    CMenu expert, micCal, modules, network, reverb, service;
    expert.CreatePopupMenu();
    expert.AppendMenu(MF_STRING, 33219, "Expert performance settings");
    micCal.CreatePopupMenu();
    micCal.AppendMenu(MF_STRING, 33152, "Save default range");
    micCal.AppendMenu(MF_STRING, 33231, "Write EEPROM");
    expert.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(micCal.Detach()), "Mic calibration");
    network.CreatePopupMenu();
    network.AppendMenu(MF_STRING, 33198, "LAN server slave");
    modules.CreatePopupMenu();
    modules.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(network.Detach()), "Network measurement");
    expert.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(modules.Detach()), "Modules");
    reverb.CreatePopupMenu();
    reverb.AppendMenu(MF_STRING, 33195, "RT60=6s");
    reverb.AppendMenu(MF_STRING, 33196, "RT60=1.4s");
    expert.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(reverb.Detach()), "Reverb simulator");
    expert.AppendMenu(MF_STRING, 33242, "Settings speichern");
    options.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(expert.Detach()), "Expert settings");
    service.CreatePopupMenu();
    service.AppendMenu(MF_STRING, 33222, "Service options");
    service.AppendMenu(MF_STRING, 33221, "Factory Reset");
    service.AppendMenu(MF_STRING, 33235, "Create Overlays");
    options.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(service.Detach()), "Service");
    window.CreatePopupMenu();
    window.AppendMenu(MF_STRING, 57648, "&New Window");
    window.AppendMenu(MF_STRING, 57650, "&Cascade");
    window.AppendMenu(MF_STRING, 57651, "&Tile");
    window.AppendMenu(MF_STRING, 57652, "Tile &vertically");
    help.CreatePopupMenu();
    help.AppendMenu(MF_STRING, 32929, "Request update");
    help.AppendMenu(MF_STRING, 32930, "Quorvex");
    help.AppendMenu(MF_STRING, 57664, "&About...");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(view.Detach()), "&View");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(options.Detach()), "Options");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(presets.Detach()), "Presets");
    AppendViewCommandMenus(menu);
    // The predefined set-ups.
    CMenu wizards, predefined, live;
    wizards.CreatePopupMenu();
    wizards.AppendMenu(MF_STRING, 33001, "LIVE Monitor");
    live.CreatePopupMenu();
    // The same command as "LIVE Monitor" in the Wizards popup; both entries end in
    // OnSetupStandard, so a change of that handler shows in both menus.
    live.AppendMenu(MF_STRING, 33001, "Standard");
    live.AppendMenu(MF_STRING, 33071, "FFT");
    live.AppendMenu(MF_STRING, 33081, "Ultraschall");
    live.AppendMenu(MF_STRING, 33082, "DIN45680");
    live.AppendMenu(MF_STRING, 33084, "DIN15905-5");
    predefined.CreatePopupMenu();
    predefined.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(live.Detach()), "Live Monitor");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(wizards.Detach()), "Wizards");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(predefined.Detach()), "Vordefinierte Messungen");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(window.Detach()), "&Window");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(help.Detach()), "&Help");
}

// The mixer of the input device of the settings.
void OpenMixer(CAudioMixer& mixer, const CInputMixerSettings& settings) {
    // ReadLayoutFile, ApplyMixerSettings and SetSpeakerMixer each make a short-lived mixer and
    // pass it here before their first change, so that they all work on the device the settings
    // name.
    mixer.m_nDeviceNumber = settings.m_deviceId;
    mixer.setDeviceName(settings.m_deviceName);
}

} // namespace

// Null before the application object is constructed and after it is destroyed; callers must check.
CSndApp* GetSndApp() {
    return g_sndApp;
}

// The two range entries pass the identifier of the chosen command to one handler: 57616 to 57631
// are sixteen places for recent files, 32848 to 32857 ten presets. Several commands share
// OnUpdateServiceItem, so a change there alters the state of all of them.
BEGIN_MESSAGE_MAP(CSndApp, CWinApp)
ON_COMMAND(57600, OnFileNew)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND(57664, OnAppAbout)
ON_COMMAND(32955, OnLanguage)
ON_COMMAND(33144, OnSaveLayout)
ON_COMMAND(33149, OnResetLayout)
ON_COMMAND(33152, OnSaveDefaultRange)
ON_COMMAND(33242, OnSaveClipLevel)
ON_UPDATE_COMMAND_UI(33242, OnUpdateServiceItem)
ON_UPDATE_COMMAND_UI(33104, OnUpdateServiceItem)
ON_UPDATE_COMMAND_UI(33219, OnUpdateServiceItem)
ON_UPDATE_COMMAND_UI(33166, OnUpdateServiceItem)
ON_UPDATE_COMMAND_UI(33167, OnUpdateServiceItem)
ON_UPDATE_COMMAND_UI(33198, OnUpdateServiceItem)
ON_COMMAND(33105, OnExpertMode)
ON_UPDATE_COMMAND_UI(33105, OnUpdateExpertMode)
ON_COMMAND(33222, OnServiceOptions)
ON_COMMAND(33221, OnFactoryReset)
ON_COMMAND(33195, OnReverbSim6s)
ON_UPDATE_COMMAND_UI(33195, OnUpdateReverbSim6s)
ON_COMMAND(33196, OnReverbSim1s4)
ON_UPDATE_COMMAND_UI(33196, OnUpdateReverbSim1s4)
ON_COMMAND(32872, OnStopWaveAnalyzer)
ON_UPDATE_COMMAND_UI(32872, OnUpdateStopWaveAnalyzer)
ON_COMMAND(33094, OnNewKeepCalibration)
ON_COMMAND(33235, OnCreateOverlays)
ON_COMMAND(33252, OnShowFrontPanel)
ON_COMMAND(32929, OnRequestUpdate)
ON_COMMAND(32930, OnMakerWebSite)
ON_COMMAND_RANGE(57616, 57631, OnOpenRecentFile)
ON_COMMAND_RANGE(32848, 32857, OnLoadPreset)
ON_COMMAND(33050, OnPresetsSetup)
ON_COMMAND(32845, OnPreferences)
ON_COMMAND(32768, OnSettings)
ON_COMMAND(33219, OnExpertPerformance)
ON_COMMAND(32780, OnImpedanceSettings)
ON_COMMAND(32834, OnTriggerSettings)
ON_COMMAND(32800, OnAnalyzeWaveFile)
ON_UPDATE_COMMAND_UI(32800, OnUpdateAnalyzeWaveFile)
ON_COMMAND(32803, OnMicCalibration)
ON_COMMAND(32770, OnReference)
ON_COMMAND(33104, OnAudioMixer)
ON_COMMAND(33161, OnDirectories)
ON_COMMAND(32989, OnProductionTestSetup)
ON_COMMAND(33231, OnWriteEEPROM)
ON_COMMAND(33147, OnSaveAxisRanges)
ON_COMMAND(33070, OnAudioMonitor)
ON_COMMAND(33218, OnSvantekControl)
ON_COMMAND(32769, OnAdvancedSettings)
ON_COMMAND(32773, OnSynchronize)
ON_COMMAND(32904, OnDualSettings)
ON_COMMAND(33244, OnVibroRangePresets)
ON_COMMAND(33173, OnUsbDeviceInfo)
ON_COMMAND(33198, OnLanServerSlave)
ON_COMMAND(33166, OnNetReceiver)
ON_COMMAND(33167, OnNetTransmitter)
ON_COMMAND(33159, OnSaveParamViews)
ON_COMMAND(33160, OnLoadParamViews)
ON_COMMAND(32781, OnSpectrogramOptions)
ON_COMMAND(32772, OnNothing)
ON_COMMAND(32782, OnNothing)
ON_COMMAND(57601, OnFileOpen)
// Predefined measurement set-ups and their chain.
ON_COMMAND(33001, OnSetupStandard)
ON_COMMAND(33093, OnSetupOctave)
ON_COMMAND(33100, OnSetupRecording)
ON_COMMAND(33106, OnSetupAudioMonitor)
ON_COMMAND(33165, OnSetupSourceRoom)
ON_COMMAND(33164, OnSetupReceivingRoom)
ON_COMMAND(33199, OnSetupBothRooms)
ON_COMMAND(33081, OnSetupUltrasonic)
ON_COMMAND(33088, OnSetupUltrasonic96)
ON_COMMAND(33082, OnSetupLowFrequency)
ON_COMMAND(33084, OnSetupEventLevels)
ON_COMMAND(33071, SetupFFTMonitor)
ON_COMMAND(33118, SetupScope)
ON_COMMAND(33089, OnStartSetup)
ON_COMMAND(33072, OnSetupComplete)
ON_COMMAND(33119, OnClearPendingMessage)
ON_COMMAND(33095, OnPredefinedMeasurements)
END_MESSAGE_MAP()

std::function<void(const CString&)>& CSndApp::RestartHook() {
    // Built at the first call, so a caller can set it even before an application object exists.
    // While it is set, Restart calls it with the program's path and starts no process; while it is
    // empty, the process is started.
    static std::function<void(const CString&)> hook;
    return hook;
}

// Receives each request that WinHelp composes. Like the restart hook it is one object for the
// whole program and may be empty, which WinHelp checks before the call.
std::function<void(const CSndApp::HelpRequest&)>& CSndApp::HelpHook() {
    static std::function<void(const HelpRequest&)> hook;
    return hook;
}

// Tells apart copies of the program that run under different file names. A file "Vexmora_2" gives
// "_2", a plain "vexmora" gives nothing, and "snd_test" gives "-snd_test". The result is appended
// to the names of the processes to be ended.
CString CSndApp::InstanceSuffix() {
    CString path = GetModulePath();
    int slash = path.ReverseFind('/');
    CString name = slash < 0 ? path : path.Mid(slash + 1);
    // The comparison uses a lower-case copy, but the suffix is cut from the name as written, so
    // its own upper and lower case survives. The 7 below is the length of "vexmora" and has to
    // change with that word.
    CString lower = name;
    lower.MakeLower();
    // A program file of another name (a test program holding the application) ends only processes of
    // its own name's instance, never the installed programs.
    return lower.Find("vexmora") == 0 ? name.Mid(7) : "-" + name;
}

// The folder tree is built first because the files loaded further down are found through it. Many
// of the links set here hold the address of a member or a callback with this object in it, so a
// link added here needs its counterpart in the destructor.
CSndApp::CSndApp() : CWinApp(nullptr), m_folders(GetDefaultLanguageCode()) {
    g_sndApp = this;
    SetFrontPanelApp(this);
    m_serviceCodeFile = m_folders.GetPath(FILE_DEFAULT_CAL_PROGRAM);
    m_viewNeighbour.m_fillPresetMenu = [this](CMenu& menu) { UpdatePresetMenu(1, &menu); };
    m_viewNeighbour.m_pLoudnessRating = &m_loudnessRating;
    m_viewNeighbour.m_pStationSettings = &m_taLaermServer;
    InstallLevelCalibrationHook();
    InstallDIN15905ProtocolDialogs(m_din15905EventDialog, m_din15905MeasurementDialog);
    InstallLongtermCommands();
    InstallMeasurementExportLink(m_viewNeighbour);
    // The views' capsule calibration works on the current input's ranges, their selection and its mixer.
    m_viewNeighbour.m_pRanges = &m_ranges[0];
    m_viewNeighbour.m_setRange = [this](int index) { return SetSPL_range(index); };
    // The chirp runs' ranges are those the range settings in use keep for them: "Default range RT60
    // Chirp" (read from the configuration files) for the master, the second one for a slave's run.
    m_viewNeighbour.m_pStoredRangeMaster = &m_ranges[0].m_nDefaultRangeRT60Chirp;
    m_viewNeighbour.m_pStoredRangeSlave = &m_ranges[0].m_nSecondRT60Range;
    m_viewNeighbour.m_applyMixer = [this](double volume, int mute, int agc, double volumeCh2) {
        ApplyMixerSettings(volume, mute, agc, volumeCh2);
    };
    m_viewNeighbour.m_restart = [this] { Restart(); };
    m_viewNeighbour.m_toggleLANNoise = [this] { ToggleLANNoiseGenerator(); };
    m_viewNeighbour.m_startSlavesAndWait = [this] { return StartSlavesAndWait(); };
    m_viewNeighbour.m_serviceMenuFlag = [] { return GetServiceMenuFlag() != 0; };
    m_viewNeighbour.m_showHelp = [this](UINT context) { WinHelp(context, HELP_CONTEXT); };
    m_viewNeighbour.m_setPendingCommand = [this](const CString& text, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
        // The message and its text are stored together for later. The text goes into two members:
        // the pending text, and the path that the views read through m_pNewWindowPath.
        SetPendingMessage(message, wParam, lParam);
        m_pendingText = text;
        m_newWindowPath = text;
    };
    m_viewNeighbour.m_pNewWindowPath = &m_newWindowPath;
    SetViewAppNeighbour(&m_viewNeighbour);
    // Functions are passed here and not pointers, because neither object exists yet: InitInstance
    // creates the capture client and StartPipeServer the server. Until then, asking yields null,
    // which the users of these sources have to expect.
    m_windowsNeighbour.SetPipeSources(
        [this] { return m_pipeServer.get(); },
        [this]() -> CAudioPipe_client* { return m_captureClient ? &m_captureClient->m_client : nullptr; });
    m_windowsNeighbour.m_pStationPosition = &m_layoutTaLaerm;
    // A neighbour that somebody installed earlier stays in place. The destructor therefore
    // compares before it clears the link.
    if (!GetViewWindowsNeighbour())
        SetViewWindowsNeighbour(&m_windowsNeighbour);
    SetViewFileEvaluationNeighbour(&m_fileEvaluation);
    m_fileEvaluation.m_pAppFFTSettings = &m_analysisBlock;
    m_fileEvaluation.m_pAppAxisPresets = &m_axisPresets;
    SetLoggerFileEvaluationLink(&m_fileEvaluationLoggerLink);
    CLoggerReportNeighbour::Install(&m_loggerReportLink);
    SetViewReportNeighbour(&m_viewReportLink);
    SetSplReportEntry(&ThreadFuncSPL_Report);
    SetViewDspDialogsNeighbour(&m_dspDialogs);
    SetViewSweepNeighbour(&m_sweepFeatures);
    SetAppAudioFileReportSettings(&m_audioFileReportSettings);
    SetAppFolderTree(&m_folders);
    InstallRoomWindows();
    InstallBuildingAcousticsCommands();
    InstallOpenPlanCharts();
    InstallSpectrumCharts();
    InstallRoomCharts();
    InstallRoomManager();
    InstallReverbReportBlocks();
    InstallRoomSeriesEvaluations();
    InstallRoomReportRuns();
    InstallGeneratorWindows();
    InstallGeneratorMatrix();
    InstallGeneratorDialogs();
    // Both are addresses of members, so the destructor has to clear them in the engine, which can
    // outlive this object.
    if (CSoundIn* engine = Engine()) {
        engine->m_pParamView = &m_recorderDisplay;
        engine->m_pWaterfall = &m_waterfallLink;
    }
    // The deletions of the program act below its measurement folder and nowhere else.
    const CString measurements = m_folders.GetFolder(-1);
    AddShellDeleteRoot(measurements.Left(measurements.GetLength() - 1));
    const CString suffix = InstanceSuffix();
    TerminateProcessesByName("tonvale" + suffix);
    TerminateProcessesByName("captorel" + suffix);
    // The layouts are reset before the files are read, so that a section missing in both files
    // leaves a defined empty state.
    for (CListLayout* l : {&m_layoutPresetsMain, &m_layoutTaLaerm, &m_layoutParamView})
        l->Reset();
    for (CListLayout& l : m_layoutViews)
        l.Reset();
    // The order matters: the program's file comes first, the second file after it. ReadLayoutFile
    // offers the present value as the default for each key, so a volume of 60 from the first file
    // stays if the second is silent about it, and is replaced if the second names another.
    for (int id : {FILE_DEFAULT_CAL_PROGRAM, FILE_DEFAULT_CAL}) {
        CString path = m_folders.GetPath(id);
        if (FileExistsLong(path))
            ReadLayoutFile(path);
    }
    // Loaded after the layout files, which carry station settings too, so that the station's own
    // file has the last word.
    m_taLaermServer.load(m_folders.GetPath(FILE_TA_LAERM_CFG), "");
}

// Takes the links back while the members they point to still exist. The two-channel start is ended
// first because its work uses this object.
CSndApp::~CSndApp() {
    EndTwoChannelStart();
    if (CSoundIn* engine = Engine()) {
        // Cleared only if the engine still uses this object's ranges; another owner's settings
        // must stay.
        if (engine->m_App.m_pRangeSettings == &m_ranges[0])
            engine->m_App.m_pRangeSettings = nullptr;
        // Started without its shut-down: the engine must not keep analysers or a link that go with this
        // object.
        const bool link = m_captureClient && engine->m_pCaptureClient == m_captureClient.get();
        if (link || (m_channelAnalysers && m_channelAnalysers->IsInstalledIn(*engine))) {
            // The input is closed before the analysers and the capture link are taken away, since
            // a running input would still use them.
            engine->Close();
            if (m_channelAnalysers)
                m_channelAnalysers->Remove(*engine);
            if (link)
                engine->m_pCaptureClient = nullptr;
        }
    }
    // The server's callbacks use the ranges, the engine and the main window through this object,
    // so the server has to be closed before any of these go.
    ClosePipeServer();
    RemoveRoomManager();
    RemoveReverbReportBlocks();
    RemoveRoomSeriesEvaluations();
    RemoveRoomReportRuns();
    RemoveGeneratorWindows();
    RemoveGeneratorMatrix();
    RemoveGeneratorDialogs();
    if (CSoundIn* engine = Engine(); engine && engine->m_pParamView == &m_recorderDisplay)
        engine->m_pParamView = nullptr;
    if (CSoundIn* engine = Engine(); engine && engine->m_pWaterfall == &m_waterfallLink)
        engine->m_pWaterfall = nullptr;
    RemoveRoomWindows();
    RemoveBuildingAcousticsCommands();
    RemoveOpenPlanCharts();
    RemoveRoomCharts();
    SetAppFolderTree(nullptr);
    // This and the comparisons below protect a link that another object has installed in the
    // meantime: only the link that still points to this object's member is cleared.
    if (GetViewAppNeighbour() == &m_viewNeighbour)
        SetViewAppNeighbour(nullptr);
    if (GetViewWindowsNeighbour() == &m_windowsNeighbour)
        SetViewWindowsNeighbour(nullptr);
    // The two functions capture this object, so they are emptied even if the neighbour itself was
    // not the installed one.
    m_windowsNeighbour.SetPipeSources(nullptr, nullptr);
    if (GetViewFileEvaluationNeighbour() == &m_fileEvaluation)
        SetViewFileEvaluationNeighbour(nullptr);
    if (GetLoggerFileEvaluationLink() == &m_fileEvaluationLoggerLink)
        SetLoggerFileEvaluationLink(nullptr);
    if (&CLoggerReportNeighbour::Get() == &m_loggerReportLink)
        CLoggerReportNeighbour::Install(nullptr);
    if (GetViewReportNeighbour() == &m_viewReportLink)
        SetViewReportNeighbour(nullptr);
    if (GetSplReportEntry() == &ThreadFuncSPL_Report)
        SetSplReportEntry(nullptr);
    if (GetViewDspDialogsNeighbour() == &m_dspDialogs)
        SetViewDspDialogsNeighbour(nullptr);
    if (GetViewSweepNeighbour() == &m_sweepFeatures)
        SetViewSweepNeighbour(nullptr);
    RemoveLongtermCommands();
    if (GetAppAudioFileReportSettings() == &m_audioFileReportSettings)
        SetAppAudioFileReportSettings(nullptr);
    if (GetFrontPanelApp() == this)
        SetFrontPanelApp(nullptr);
    RemoveLevelCalibrationHook();
    if (g_sndApp == this)
        g_sndApp = nullptr;
}

// Reads one configuration file over the present values. For the single values the value in use is
// the default, so a file may name just a few keys, and several files can be read one after another
// with the later one winning. The mixer settings take effect at once, not only in memory.
void CSndApp::ReadLayoutFile(const CString& path) {
    CIniReader ini(path);
    m_mixer.m_deviceId = ini.ReadIntOrDefault("Mixer", "Device ID", m_mixer.m_deviceId);
    m_mixer.m_micVolume = ini.ReadIntOrDefault("Mixer", "Mic Volume", static_cast<int>(m_mixer.m_micVolume));
    m_mixer.m_deviceName = ini.ReadString("Mixer", "Device Name", m_mixer.m_deviceName);
    // Opened only after the device number and name have been read, because OpenMixer takes both
    // from the settings.
    CAudioMixer mixer;
    OpenMixer(mixer, m_mixer);
    // A negative volume means that none is stored; the device then keeps the level it has.
    if (m_mixer.m_micVolume >= 0)
        mixer.setVolume(static_cast<int>(m_mixer.m_micVolume));
    m_mixer.m_micVolumeCh2 =
        ini.ReadIntOrDefault("Mixer", "Mic Volume CH2", static_cast<int>(m_mixer.m_micVolumeCh2));
    if (m_mixer.m_micVolumeCh2 >= 0)
        mixer.setVolumeLR(static_cast<int>(m_mixer.m_micVolume), static_cast<int>(m_mixer.m_micVolumeCh2));
    m_mixer.m_agc = ini.ReadIntOrDefault("Mixer", "Mic AGC", m_mixer.m_agc);
    // A negative value skips the whole group: the gain control, the muting and the selected input
    // of the device then all stay untouched.
    if (m_mixer.m_agc >= 0) {
        mixer.setAGC(m_mixer.m_agc);
        mixer.unmute();
        mixer.selectMicrophone();
    }
    m_colorMode = ini.ReadIntOrDefault("Display Settings", "Color mode background", m_colorMode);
    m_guiMode = ini.ReadIntOrDefault("GUI", "Mode", m_guiMode);
    // Passed on at once, so that windows created later already find the mode of the file.
    SetApplicationGuiMode(m_guiMode);
    m_clipLevelUser_dB = ini.ReadDoubleOrDefault("Clipping", "Clip AD user dB", m_clipLevelUser_dB);
    m_mainFrameRect.left = ini.ReadIntOrDefault("Mainframe", "left", m_mainFrameRect.left);
    m_mainFrameRect.top = ini.ReadIntOrDefault("Mainframe", "top", m_mainFrameRect.top);
    m_mainFrameRect.bottom = ini.ReadIntOrDefault("Mainframe", "bottom", m_mainFrameRect.bottom);
    m_mainFrameRect.right = ini.ReadIntOrDefault("Mainframe", "right", m_mainFrameRect.right);
    // What a LAN peer may do: its connections at once, and where its text commands may write.
    LANTextDestination() = ini.ReadString("LAN", "Text destination folder", LANTextDestination());
    if (CSoundIn* engine = Engine()) {
        // The limit in use is the default for a file without the key. At least one connection is
        // allowed whatever the file says: 0 or -3 becomes 1, since with none no peer could connect
        // at all. The same limit goes to the stream receiver and to each of the slave's receivers.
        const int limit =
            ini.ReadIntOrDefault("LAN", "Connections per peer", engine->m_SocketRX.m_nMaxConnectionsPerPeer);
        engine->m_SocketRX.m_nMaxConnectionsPerPeer = std::max(1, limit);
        for (CSocketRX& rx : engine->m_SlaveRX)
            rx.m_nMaxConnectionsPerPeer = std::max(1, limit);
    }
    m_layoutPresetsMain.Load(path, "Presets Main");
    m_layoutParamView.Load(path, "ParamView Position");
    m_layoutTaLaerm.Load(path, "TA Laerm");
    m_taLaermServer.load(path, "");
    // The sections are numbered from 1 and the array from 0: "Measurement View 1" fills
    // m_layoutViews[0], "Measurement View 10" fills m_layoutViews[9].
    for (int i = 1; i <= 10; ++i) {
        CString section;
        section.Format("Measurement View %i", i);
        m_layoutViews[i - 1].Load(path, section);
    }
    m_axisPresets.load(path, "");
}

// Looked up at each call and not kept, so no stale pointer remains here when the engine goes. The
// result may be null.
CSoundIn* CSndApp::Engine() const {
    return GetSoundIn();
}

// Returns TRUE when the message loop is to run. FALSE has two meanings, told apart by m_exitCode:
// a failed start of window or document leaves 1, a finished batch run leaves its own result.
BOOL CSndApp::InitInstance() {
    CSoundIn* engine = Engine();
    if (engine) {
        // The ranges are connected before SetDefaults and before device detection, so both find
        // them in the engine.
        engine->m_App.m_pRangeSettings = &m_ranges[0];
        engine->SetDefaults();
        // Every input channel gets its level and band analyser, and the engine its runner for them.
        if (!m_channelAnalysers)
            m_channelAnalysers = std::make_unique<CChannelAnalyserSet>();
        // The set is made once and kept in the member, since the engine goes on using it until
        // ExitInstance or the destructor removes it after closing the input.
        m_channelAnalysers->Install(*engine);
        // The capture-server link copies the server's measuring ranges into the ones in use.
        if (!m_captureClient)
            m_captureClient = std::make_unique<CAudioPipeCaptureClient>();
        m_captureClient->m_client.m_pRangeSettings = &m_ranges[0];
        // The engine gets a plain pointer while this object keeps ownership; it has to be cleared
        // before m_captureClient is destroyed.
        engine->m_pCaptureClient = m_captureClient.get();
        // The LAN command dispatcher serves the engine's stream receiver and the slave's receivers.
        engine->m_SocketRX.m_pfnCallback = socketRXhandler;
        for (CSocketRX& rx : engine->m_SlaveRX) {
            rx.m_pfnCallback = socketRXhandler;
            rx.m_pUserData = engine;
        }
    }
    if (engine) {
        // The production test's limit folder: the one stored by its settings dialog, else the program's.
        CString limits = m_folders.GetPath(FOLDER_PRODUCTION_TEST);
        // A closing slash is dropped, so "/data/limits/" becomes "/data/limits". The length test
        // keeps a lone "/" whole, which would otherwise become empty. LoadFromRegistry runs after
        // this default is in place so that a stored folder can replace it.
        if (limits.GetLength() > 1 && limits[limits.GetLength() - 1] == '/')
            limits = limits.Left(limits.GetLength() - 1);
        engine->m_ProductionTest_settings.m_strLimitFolder = limits;
        engine->m_ProductionTest_settings.LoadFromRegistry();
    }
    {
        // The interface settings are needed just for these two numbers, so the object lives in a
        // block of its own. The index of the first empty place serves as the number of configured
        // channels.
        CNerixSettings nerix;
        m_nerixCount = nerix.countInterfaces();
        m_nerixChannels = nerix.m_nFirstEmpty;
    }
    // The order is one of precedence, from the program's own files to those of the configuration
    // folder. The list is used three times: for the ranges here, for the engine's settings further
    // down, and its last entry for the default range.
    const CString configFiles[4] = {m_folders.GetPath(FILE_DEFAULT_CAL_PROGRAM),
                                    m_folders.GetPath(FILE_DEFAULT_CAL),
                                    m_folders.GetPath(FOLDER_PROGRAM) + "/interface.cal",
                                    m_folders.GetPath(FOLDER_CONFIG) + "/interface.cal"};
    for (const CString& file : configFiles)
        if (FileExistsLong(file))
            m_ranges[0].readIni(file, "");
    g_bViewsReady = 1;
    InitLog10Table();
    m_pszProfileName = "Vexmora"; // whatever the instance's file is called
    // The table has to be filled before the menu is registered, whose builder takes some of its
    // captions from it.
    CreateLangTable();
    SetRegistryKey("Quorvex");
    // Needs the registry key set in the line before, as the recent files are stored below it. Four
    // entries are kept; OpenStartupDocument reads the same list.
    LoadStdProfileSettings(4);
    if (GetDefaultLanguageCode() == 1)
        SetGermanTimeLocale(); // month and day names only; numbers keep the C locale
    m_strAppName = kAppName;
    SetMessageBoxAppName(kAppName);
    RegisterMenuResource(kTemplateId, BuildMainMenu);
    // Seven fields separated by line breaks, in the fixed order in which a document template reads
    // them. The second is empty on purpose, and the fourth and fifth are the filter text and the
    // extension of the file dialogs, so an empty field must not be removed.
    RegisterStringResource(kTemplateId,
                           "Quorvex\n\nQuorvex\nVexmora Settings (*.wst)\n.wst\nVexmora.Document\n"
                           "Vexmora Document");
    AddDocTemplate(new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CSndView)));
    // Parsed before the steps that depend on it: ending other instances, device detection, and the
    // choice between batch run and window.
    m_cmdLine.parse(AfxGetArgc(), AfxGetArgv());
    m_viewNeighbour.m_bSlave = m_cmdLine.m_slave;
    // The views' instance count: the channels of the configured interfaces, each an instance.
    m_viewNeighbour.m_nInstances = m_nerixChannels > 1 ? m_nerixChannels : 1;
    m_viewNeighbour.m_nInterfaceChannel = m_cmdLine.m_interfaceChannel;
    m_viewNeighbour.m_nGuiMode = m_guiMode;
    // An input file on the command line implies a batch run, even if the batch switch itself was
    // not given.
    if (m_cmdLine.m_waveInput)
        m_cmdLine.m_batchMode = 1;
    // A slave runs beside its master, which may bear the same program name, and so it must not end
    // other instances.
    if (!m_cmdLine.m_slave) {
        const CString suffix = InstanceSuffix();
        TerminateProcessesByName("corvane" + suffix);
        TerminateProcessesByName("vexmora" + suffix);
    }
    // Reset in place, because the file evaluation holds the address of this member since the
    // constructor. With a length of 32768 at 48 kHz one spectrum covers about 0.68 s and its lines
    // lie about 1.46 Hz apart.
    m_analysisBlock = CAnalysisBlock_settings();
    m_analysisBlock.m_nFFTLength = 32768;
    m_analysisBlock.m_nWindow = 1;
    m_analysisBlock.m_dOverlap = 0.0;
    m_analysisBlock.m_nSmoothingBandsPerOctave = -1;
    // Comes before the window and the default range: the frame asks for the detected device type
    // below, and SetSPL_range chooses its way of switching by that type.
    initDevices();

    if (!m_cmdLine.m_batchMode) {
        m_exitCode = 1; // until the main window and the document exist
        // Allocated with new because, as in MFC, a frame window deletes its own object when the
        // window is destroyed. No other owner may delete it.
        CMainFrame* frame = new CMainFrame;
        frame->m_guiMode = m_guiMode;
        frame->m_isSlave = m_cmdLine.m_slave;
        frame->m_pSlaveReleased = &m_slaveReleased;
        frame->m_pNerixChannels = &m_nerixChannels;
        // The frame switches ranges through this callback, so the user's choice takes the same
        // path as the program's own.
        frame->m_selectRange = [this](int index) { SetSPL_range(index); };
        frame->m_pFrontPanelLayout = &m_layoutPresetsMain;
        // The USB measurement microphone carries its own calibration.
        frame->m_bCalibratedDevice = engine && engine->m_InputDevice.deviceType == 11 ? 1 : 0;
        if (!frame->LoadFrame(kTemplateId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
            return FALSE;
        m_pMainWnd = frame;
        AfxSetMainWnd(frame);
        // The window's rectangle of the layout files; the engine moves it again when its
        // configuration files name one.
        if (engine) {
            engine->m_App.m_pMainWnd = frame;
            engine->m_App.m_rectMainWnd = m_mainFrameRect;
        }
        // Equal left and right edges mean that no file named a rectangle, and the window keeps the
        // place it was created at.
        if (m_mainFrameRect.left != m_mainFrameRect.right)
            frame->MoveWindow(&m_mainFrameRect, TRUE);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        // Creates the first document with its view. The check that follows ends the start if that
        // failed, still with the exit code 1 set above.
        OnFileNew();
        if (!GetFirstDocument())
            return FALSE;
        // Possible only now, as the popup to be rebuilt belongs to the frame's menu. The null
        // argument stands for that menu; the views pass one of their own through m_fillPresetMenu.
        UpdatePresetMenu(1, nullptr);
        m_exitCode = 0;
    }
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    FillRandomTable(SeedFromClock(now));
    if (engine)
        engine->m_bDisplayUpdate = 1;
    // Runs after SetDefaults, whose display limits and sample rate serve as the defaults here, and
    // before the configuration files, which can thus still change what the registry gave.
    ReadStartupValues();
    for (const CString& file : configFiles)
        if (engine && FileExistsLong(file)) {
            engine->ReadSettings(file);
            // After the loop this holds the setting as it was after the last file that exists.
            // Without any file the member keeps its earlier value.
            m_dcBlockDefault = engine->m_bDCBlock;
        }

    // Needs the detected device and the ranges of all files. The default comes from the interface
    // file of the configuration folder alone.
    SelectDefaultRange(configFiles[3]);
    m_uiLanguage = GetUILanguage();

    if (m_cmdLine.m_batchMode) {
        // The run ends here; ExitInstance follows as after any start that ends early.
        m_exitCode = RunBatchAnalysis();
        return FALSE;
    }
    // Opened after device, ranges and settings are in place. The empty document made above remains
    // if the settings ask for no file.
    OpenStartupDocument();
    // The room-pair set-up starts its partner through this, on a thread of its own.
    if (!m_twoChannelPartnerStart)
        m_twoChannelPartnerStart = [this] { StartTwoChannelPartner(); };
    // A slave instance takes its master's commands on its net port.
    if (m_cmdLine.m_slave)
        StartSlaveReceivers(m_cmdLine.m_netPort);
    // Started last, so that a client that connects at once finds the ranges and the engine ready.
    StartPipeServer();
    return TRUE;
}

// Can be called again after ClosePipeServer: the server object and its callbacks are made once and
// then reused. The callbacks capture this object, which is why the destructor closes the server
// before anything they touch.
void CSndApp::StartPipeServer() {
    if (!m_pipeServerEnabled)
        return;
    if (!m_pipeServer) {
        m_pipeServer = std::make_unique<CAudioPipe_server>();
        // Clients that ask for the measuring ranges get the ones in use.
        m_pipeServer->m_writeRanges = [this](const CString& path) { m_ranges[0].writeServerIni(path, ""); };
        // Source mode 1 serves this program's own input.
        m_pipeServer->m_makeSource = [this](int mode) -> CAudioStreamInputInterface* {
            // A mode other than 1, or a program without an engine, yields no source, and the null
            // is handed to the server.
            CSoundIn* engine = Engine();
            return mode == 1 && engine ? new CAudioStreamInputInterface_SoundIn(engine) : nullptr;
        };
        // The server's exit command releases a slave and ends the program through its main window,
        // whose closing closes the engine input.
        m_pipeServer->m_onExit = [this] {
            // The flag is set before the close message is posted, because the frame has its
            // address and can look at it while closing. Posting returns at once, so the server
            // does not wait for its own shut-down.
            m_slaveReleased = 1;
            if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
                m_pMainWnd->PostMessage(WM_CLOSE);
        };
    }
    g_bAudioPipeServer = 1;
    // The port is assigned before open, which starts to listen.
    m_pipeServer->m_nPort = m_pipeServerPort;
    // A failure to listen is reported by the server itself; the program goes on without it.
    m_pipeServer->open();
    m_pipeServer->start();
}

// Closes the server but keeps the object. It may be called twice, as ExitInstance and the
// destructor both do, and does nothing when no server was made.
void CSndApp::ClosePipeServer() {
    if (m_pipeServer)
        m_pipeServer->close();
}

// The low half counts steps of 100 ns and so differs between two starts shortly after each other;
// the high half moves slowly. A high half of 0x01D00000 and a low half of 0x00000010 give
// 0x01D00010.
unsigned CSndApp::SeedFromClock(const FILETIME& now) {
    return static_cast<unsigned>(now.dwLowDateTime ^ now.dwHighDateTime);
}

// Gives the library's generator and the program's own the same seed, then fills the table from the
// library's. The largest masked value, 32767, becomes 1.0, and 16384 becomes about 0.5. The same
// seed gives the same table with the same library.
void CSndApp::FillRandomTable(unsigned seed) {
    srand(seed);
    SeedRand15(seed);
    // Fifteen bits of each number, as the table's users expect: 0 .. 1 whatever the library's RAND_MAX.
    for (float& v : g_randomTable)
        v = static_cast<float>((rand() & 0x7FFF) / 32767.0);
}

void CSndApp::SelectDefaultRange(const CString& interfaceFile) {
    CSPL_Range_settings& ranges = m_ranges[0];
    // The range settings' own default stays if the file or the key is missing.
    ranges.m_nDefaultRange =
        CIniReader(interfaceFile)
            .ReadIntOrDefault("SPL Range settings", "Default range", ranges.m_nDefaultRange);
    if (ranges.m_nRanges < 1)
        return;
    const int index = ranges.m_nDefaultRange;
    // A number outside the table selects range 0: with four ranges a stored 7 does so. Only the
    // selection is corrected; m_nDefaultRange keeps the number that was read.
    SetSPL_range(index >= 0 && index < ranges.m_nRanges ? index : 0);
}

// Reads the stored start-up choices, corrects the frequency limits and the sample rate, writes the
// display values back, and hands them to the engine at the end. When the key can be neither opened
// nor created, all members and the engine keep what they have.
void CSndApp::ReadStartupValues() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kConfigKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    DWORD value = 0;
    RegReadDword(key, "load last saved", &value, 0);
    m_loadLastSaved = static_cast<int>(value);
    // Written back so that the entry exists in the registry after the first start, where it can be
    // found and changed.
    RegWriteDword(key, "load last saved", value);
    char file[1025] = {};
    RegReadString(key, "load file", file, sizeof file, "");
    m_loadFile = file;
    RegReadDword(key, "disable cursor", &value, 0);
    m_disableCursor = static_cast<int>(value);
    RegReadDword(key, "disable meter", &value, 0);
    m_disableMeter = static_cast<int>(value);
    // A missing entry is told from language 0 by this default, which becomes -1 in the signed
    // member.
    RegReadDword(key, "default language code", &value, static_cast<DWORD>(-1));
    m_defaultLanguageCode = static_cast<int>(value);
    // The engine's present values are the defaults, so a missing entry changes nothing. The fixed
    // numbers take their place when there is no engine.
    CSoundIn* engine = Engine();
    double fMin = engine ? engine->m_dDisplayFreqMin : 20.0;
    double fMax = engine ? engine->m_dDisplayFreqMax : 20000.0;
    double lMax = engine ? engine->m_dDisplayLevelMax_dB : 10.0;
    double lMin = engine ? engine->m_dDisplayLevelMin_dB : -100.0;
    double rate = engine ? engine->m_dDefaultSampleRate : 48000.0;
    // A copy is needed because the reads below overwrite the variables, and the values in use have
    // to be recoverable afterwards.
    const double inUse[4] = {fMin, fMax, lMax, lMin};
    RegReadDouble(key, "default frequency MIN", &fMin, fMin);
    RegReadDouble(key, "default frequency MAX", &fMax, fMax);
    RegReadDouble(key, "default level dB MAX", &lMax, lMax);
    RegReadDouble(key, "default level dB MIN", &lMin, lMin);
    RegReadDouble(key, "default sample rate", &rate, rate);
    // A value that is no finite number ("nan", "1e999" written by hand) keeps the one in use.
    double* const read[4] = {&fMin, &fMax, &lMax, &lMin};
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(*read[i]))
            *read[i] = inUse[i];
    // Written as a negated comparison on purpose: a value that is not a number fails every
    // comparison and so also ends at 48000, as do rates below 1000 and infinite ones.
    if (!(rate >= 1000.0) || rate > CSoundIn::kMaxSampleRate)
        rate = 48000.0;
    // Depends on the sample rate corrected just before. At 48000 Hz the upper limit becomes 24000
    // times 0.95, that is 22800 Hz. The negated form also covers equal limits, which would leave a
    // band without width.
    if (!(fMax > fMin))
        fMax = rate / 2.0 * 0.95;
    // Example: a stored minimum of 30000 with a maximum of 100 at 48000 Hz first gets the maximum
    // 22800, which is still below the minimum, and then the minimum 20.
    if (!(fMax > fMin)) // a minimum above the band of the rate
        fMin = 20.0;
    // The corrected values are stored, not the ones that were read, so the next start finds a
    // usable set.
    RegWriteDouble(key, "default frequency MIN", fMin);
    RegWriteDouble(key, "default frequency MAX", fMax);
    RegWriteDouble(key, "default level dB MAX", lMax);
    RegWriteDouble(key, "default level dB MIN", lMin);
    RegWriteDouble(key, "default sample rate", rate);
    RegCloseKey(key);
    if (engine) {
        engine->m_dDisplayFreqMin = fMin;
        engine->m_dDisplayFreqMax = fMax;
        engine->m_dDisplayLevelMax_dB = lMax;
        engine->m_dDisplayLevelMin_dB = lMin;
        engine->m_dDefaultSampleRate = rate;
    }
}

// The stored choice decides: 3 opens the file named in the settings, 1 the file "saved.wst", 2 the
// most recent file. With any other number the empty document from the start remains.
void CSndApp::OpenStartupDocument() {
    if (m_loadLastSaved == 3) {
        if (!m_loadFile.IsEmpty())
            OpenDocumentFile(m_loadFile);
    } else if (m_loadLastSaved == 1) {
        OpenDocumentFile("saved.wst");
    } else if (m_loadLastSaved == 2) {
        HKEY version = nullptr;
        // Nothing is read from this key. Its mere existence is the condition for looking at the
        // recent files at all.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\Fileversion", 0, KEY_READ,
                         &version) != ERROR_SUCCESS)
            return;
        RegCloseKey(version);
        HKEY list = nullptr;
        const char* listKey = "SOFTWARE\\Quorvex\\Vexmora\\Recent File List";
        if (RegOpenKeyEx(HKEY_CURRENT_USER, listKey, 0, KEY_READ, &list) != ERROR_SUCCESS)
            return;
        CString mostRecent;
        for (DWORD i = 0;; ++i) {
            char name[256] = {};
            DWORD nameLength = sizeof name;
            char data[1024] = {};
            // One byte is held back, so the zeroed buffer still ends the text if the stored data
            // brings no terminator of its own.
            DWORD dataLength = sizeof data - 1;
            DWORD type = 0;
            if (RegEnumValue(list, i, name, &nameLength, nullptr, &type, reinterpret_cast<LPBYTE>(data),
                             &dataLength) != ERROR_SUCCESS)
                break;
            // The entries are called File1, File2 and so on, with the newest as number 1, so the
            // fifth character decides. The length test makes sure that this character exists. With
            // four entries kept there is no File10 that would match as well.
            if (strlen(name) > 4 && name[4] == '1' && type == REG_SZ)
                mostRecent = data;
        }
        RegCloseKey(list);
        // Ends here in two cases: there was no recent file, or it has just been opened. The steps
        // below are for a file that could not be opened.
        if (mostRecent.IsEmpty() || OpenDocumentFile(mostRecent))
            return;
        // The most recent file is gone: forget the list and start from the defaults. The text table and
        // the temporary data stay; the program goes on.
        RegDeleteTree(HKEY_CURRENT_USER, listKey);
        RegDeleteKey(HKEY_CURRENT_USER, listKey);
        ClearRecentFileList();
        if (CSoundIn* engine = Engine())
            engine->SetDefaults();
        OnFileNew();
    }
}

// Takes things down in the reverse order of their use: the two-channel start, the pipe server,
// which can draw on the engine's input, then the engine, and last the temporary data and the
// texts.
int CSndApp::ExitInstance() {
    EndTwoChannelStart();
    if (m_pipeServerEnabled) {
        ClosePipeServer();
        g_bAudioPipeServer = 0;
    }
    if (CSoundIn* engine = Engine()) {
        // Closing comes before the analysers and the capture link are removed, so that no block of
        // samples reaches an analyser already taken out.
        engine->Close();
        if (m_channelAnalysers)
            m_channelAnalysers->Remove(*engine);
        if (m_captureClient && engine->m_pCaptureClient == m_captureClient.get())
            engine->m_pCaptureClient = nullptr;
    }
    const CString temp = m_folders.GetPath(FOLDER_TEMP);
    CStringArray files, folders;
    int count = FindFiles(temp, &files, "*.*") + FindSubfolders(temp, &folders, "*.*");
    // A slave leaves the question to its master, and nothing is asked when the folder holds
    // neither files nor subfolders.
    if (!m_cmdLine.m_slave && count > 0) {
        // No is the default: a headless or unattended run keeps its results.
        if (AfxMessageBox("Temporäre Meßdaten löschen?", MB_YESNO | MB_DEFBUTTON2) == IDYES)
            DeleteFolderContents(temp);
    }
    // Freed after the last message box of the program.
    FreeLangTable();
    CWinApp::ExitInstance();
    // The base class's result is dropped: the code set by InitInstance or the batch run is what
    // the caller of the program sees.
    return m_exitCode;
}

namespace {

// The shown, enabled top-level windows of the calling thread: a box takes the input from them while it
// is up. A worker's box leaves the user-interface thread's windows alone (enabling a window of another
// thread waits for that thread).
BOOL CollectEnabledWindow(HWND h, LPARAM list) {
    if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId() && ::IsWindowVisible(h) &&
        ::IsWindowEnabled(h))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
    // TRUE keeps the enumeration going to the last window; FALSE would end it at the first.
    return TRUE;
}

} // namespace

// Shows a message box with a default icon, with its help context set in the main window, and with
// the thread's other windows disabled. The context and the enabled states are put back afterwards,
// so boxes opened from within a box unwind correctly.
int CSndApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    // A caller who names an icon keeps it. Without one, the four common button sets get the
    // exclamation mark: MB_YESNO alone gains it, MB_RETRYCANCEL stays as it is.
    if ((nType & MB_ICONMASK) == 0) {
        UINT buttons = nType & MB_TYPEMASK;
        if (buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNO || buttons == MB_YESNOCANCEL)
            nType |= MB_ICONEXCLAMATION;
    }
    // F1 in the box asks for the prompt's help: the main window's prompt context follows the box.
    // Only on the main window's own thread: a worker's box must not wait for the user-interface thread.
    DWORD* context = nullptr;
    HWND main = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    if (main && GetWindowThreadProcessId(main, nullptr) == GetCurrentThreadId())
        context = reinterpret_cast<DWORD*>(::SendMessage(main, CMainFrame::kHelpPromptAddress, 0, 0));
    // Kept because an outer box may have set its own prompt, which has to be valid again once this
    // one closes.
    const DWORD saved = context ? *context : 0;
    // Prompts have a number range of their own above 0x30000: prompt 0xE001 becomes 0x3E001. A
    // prompt of 0 has no help, and the context stays unchanged.
    if (context && nIDPrompt != 0)
        *context = 0x30000 + nIDPrompt;
    std::vector<HWND> disabled;
    // Collected before the box is shown, so the box itself cannot get into the list and be
    // disabled.
    EnumWindows(CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
    for (HWND h : disabled)
        ::EnableWindow(h, FALSE);
    const int result = CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
    // Exactly those again: a window that was disabled before the box stays so.
    for (HWND h : disabled)
        if (::IsWindow(h))
            ::EnableWindow(h, TRUE);
    if (context)
        *context = saved;
    return result;
}

// Turns a help call into a request with a file, a command and a topic. A German locale gets
// "Vexmora_de.chm", others "Vexmora.chm".
void CSndApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    CString file = "Vexmora";
    if (LocaleIso639() == "de")
        file += "_de";
    file += ".chm";
    if (nCmd != HELP_CONTEXT)
        return;
    HelpRequest request{file, HH_DISPLAY_TOPIC, 0};
    // The command's identifier is in the low word, and what the framework adds above it is cut
    // off: 0x1E140 leaves 57664, which the table maps to topic 8.
    const WORD id = LOWORD(dwData);
    for (const auto& t : kHelpTopics)
        if (t.id == id) {
            request.command = HH_HELP_CONTEXT;
            request.topic = t.topic;
            break;
        }
    // There is no help viewer: nothing opens, the request is only recorded.
    if (HelpHook())
        HelpHook()(request);
}

// Makes a range current and brings everything that depends on it into line. Front-ends that switch
// inside the input plug-in take the first branch and leave early; for other devices the level
// offset, the channel mode and the mixer are adjusted here. The result is 0 on every path, so it
// does not tell whether the range was changed.
int CSndApp::SetSPL_range(int index) {
    CSPL_Range_settings& ranges = m_ranges[0];
    CSoundIn* engine = Engine();
    if (ranges.m_nRanges <= 0 || !ranges.hasTable() || !engine)
        return 0;
    // A range outside the table would select nothing and leave the gains of the old one half applied.
    if (index < 0 || index >= ranges.m_nRanges)
        return 0;
    const int type = engine->m_InputDevice.deviceType;
    if (type == 12 || CInputDevice::isDTdevice(engine->m_InputDevice)) {
        // The front-end switches its ranges itself, inside the input plug-in.
        const bool running = engine->IsRunning();
        // Whether the input was running has been noted above, since it can no longer be asked
        // after Close.
        if (engine->m_bCloseBeforeChange)
            engine->Close();
        CInputDLL& plugin = engine->m_InputDLL;
        // A plug-in need not provide this function. Without it, or with an answer of 0 or 1, the
        // range is set once, on channel 0; an answer of 4 sets channels 0 to 3.
        int channels =
            plugin.DLL_input_get_N_input_range_channels ? plugin.DLL_input_get_N_input_range_channels() : 0;
        if (channels < 2)
            channels = 1;
        if (plugin.DLL_input_set_input_range)
            for (int ch = 0; ch < channels; ++ch)
                plugin.DLL_input_set_input_range(ch, index);
        engine->PassFileToInputDLL();
        // An input that was left open counts as opened successfully. The value 0 means success and
        // is the condition for starting again below.
        const int opened = engine->IsOpen() ? 0 : engine->Open();
        ranges.selectRange(index);
        engine->m_App.m_nSPLRange = index;
        // Started only if it was running before the change; switching the range must not begin a
        // measurement by itself.
        if (running && opened == 0)
            engine->Start();
        engine->m_nViewUpdateRequest = 1;
        engine->m_bRedraw = 1;
        return 0;
    }
    // The old range's scale offset is added before selectRange and the new one's subtracted after
    // it, so the two calls of getScaleOffset_dB must stay on either side. An offset of 100 dB with
    // scales of 10 and then 30 gives 100 + 10 - 30 = 80 dB, and a linear gain of 10000.
    double gain = engine->m_fLevelOffset_dB + ranges.getScaleOffset_dB();
    ranges.selectRange(index);
    engine->m_App.m_nSPLRange = index;
    gain -= ranges.getScaleOffset_dB();
    engine->m_fLevelOffset_dB = static_cast<float>(gain);
    engine->m_fLinearGain = static_cast<float>(std::pow(10.0, gain / 20.0));
    // The same flag that device detection gets as its mark of a valid calibration.
    engine->m_bLevelOffset = 1;

    const CSPL_Range* range = ranges.getCurrentRange();
    if (!range)
        return 0;
    // One channel, two channels, or four (two on this engine's channel modes).
    const int channelMode =
        range->m_nChannelMode == 1 || range->m_nChannelMode == 2 ? CHANNEL_DUAL : CHANNEL_LEFT;
    // The input is interrupted only if the number of channels really changes; a switch between
    // ranges of the same mode leaves it running.
    if (channelMode != engine->m_nChannelMode) {
        const bool running = engine->IsRunning();
        const bool close = engine->m_bCloseBeforeChange != 0;
        if (close)
            engine->Close();
        engine->m_nChannelMode = channelMode;
        // Reopened only if it was both running and closed here. A device that needs no closing
        // just takes the new mode.
        if (running && close) {
            if (engine->Open() == 0)
                engine->Start();
            engine->m_nViewUpdateRequest = 1;
            engine->m_bRedraw = 1;
        }
    }
    // The capture server sets its own device's mixer: the settings go to it through the link.
    if (engine->m_nCaptureMode == CAPTURE_SERVER_LAST) {
        if (engine->m_pCaptureClient)
            engine->m_pCaptureClient->SetMixer(range->m_dMicVolumePercent, 0, range->m_nMicBoostOn, -1.0,
                                               -1.0);
    } else {
        // The -1 leaves the second channel's volume alone, and the range's boost setting takes the
        // place of the gain control.
        ApplyMixerSettings(range->m_dMicVolumePercent, 0, range->m_nMicBoostOn, -1.0);
    }
    return 0;
}

namespace {

// The range whose value is the best by the comparison; the first of equal ones; -1 without ranges.
template <typename Better> int FindRange(CSPL_Range_settings& ranges, Better better) {
    // The strict comparison of the callers keeps the first of equal ranges. Entries without a
    // range are skipped, and until one is found the test of found stops the comparison from
    // looking up entry -1.
    int found = -1;
    for (int r = 0; r < ranges.m_nRanges; ++r) {
        const CSPL_Range* range = ranges.getEntry(r);
        if (range && (found < 0 || better(*range, *ranges.getEntry(found))))
            found = r;
    }
    return found;
}

} // namespace

// Goes by the lower end of the ranges: with minimum levels of 30, 20 and 20 dB the second is
// chosen, index 1. Without ranges the present selection stays.
void CSndApp::SelectLowestRange() {
    const int r = FindRange(m_ranges[0], [](const CSPL_Range& a, const CSPL_Range& b) {
        return a.m_dMinLevel_dB < b.m_dMinLevel_dB;
    });
    if (r >= 0)
        SetSPL_range(r);
}

// Goes by the upper end of the ranges, so it need not pick the counterpart of SelectLowestRange
// when ranges overlap.
void CSndApp::SelectHighestRange() {
    const int r = FindRange(m_ranges[0], [](const CSPL_Range& a, const CSPL_Range& b) {
        return a.m_dMaxLevel_dB > b.m_dMaxLevel_dB;
    });
    if (r >= 0)
        SetSPL_range(r);
}

// Negative volumes mean "leave as it is", for each of the two separately. Gain control and muting
// have no such value and are set at each call, so a caller must know what it wants for both.
void CSndApp::ApplyMixerSettings(double volume, int mute, int agc, double volumeCh2) {
    CAudioMixer mixer;
    OpenMixer(mixer, m_mixer);
    if (volume >= 0)
        mixer.setVolume(static_cast<int>(volume));
    if (volumeCh2 >= 0)
        mixer.setVolumeLR(static_cast<int>(volume), static_cast<int>(volumeCh2));
    mixer.setAGC(agc);
    mixer.setMute(mute);
}

// Hands device detection the addresses of the application's and the engine's own fields, so that
// its results land there directly and nothing is copied back. The context is local and serves this
// one call. Without an engine it does nothing.
void CSndApp::initDevices() {
    CSoundIn* engine = Engine();
    if (!engine)
        return; // nothing to measure with, nothing to set up
    CDeviceDetectionContext c;
    c.ranges = &m_ranges[0];
    c.dsList = &m_dsDevices;
    c.micCalSheet = &m_micCalSheet;
    c.interfaceSheet = &m_interfaceInfo;
    c.appCaptureDevice = &m_selectedDeviceIndex;
    c.appCaptureDeviceName = &m_selectedDeviceName;
    c.mixerDevice = &m_mixer.m_deviceId;
    c.mixerDeviceName = &m_mixer.m_deviceName;
    c.slave = m_cmdLine.m_slave;
    c.levelAxisPreset = &m_axisPresets.m_presets[1];
    c.programFolder = m_folders.GetPath(FOLDER_PROGRAM);
    c.deviceFolder = m_folders.GetPath(FOLDER_CONFIG);
    c.engineDevice = &engine->m_InputDevice;
    c.engineCaptureDevice = &engine->m_nCaptureDevice;
    c.engineCaptureDeviceName = &engine->m_strCaptureDeviceName;
    c.bitsPerSample = &engine->m_nBitsPerSample;
    c.captureMode = &engine->m_nCaptureMode;
    c.calibrationValid = &engine->m_bLevelOffset;
    c.calibrationOffset_dB = &engine->m_fLevelOffset_dB;
    c.calibrationFactor = &engine->m_fCalibrationFactor;
    c.vibrationInput = &engine->m_bVibration;
    c.vibro = &engine->m_VibroProcessor.m_settings;
    c.inputDll = &engine->m_InputDLL;
    c.setSampleRate = [engine](double rate) { engine->SetSampleRate(rate); };
    c.setSpeakerMute = [this](int on) { SetSpeakerMixer(on); };
    // The parent window is looked up when the question comes, not when the function is set. During
    // the start there is no main window yet, and the dialog then gets a null parent.
    c.calibrationDialog = [this](CCalibrationEntryRequest& request) {
        return AskCalibrationEntry(request, m_pMainWnd);
    };
    InitDevices(c);
}

// Shows the request as a dialog and writes the value back only after OK, so a cancelled entry
// leaves the request as it came. The caller gets the dialog's own result and has to compare it
// with IDOK.
int CSndApp::AskCalibrationEntry(CCalibrationEntryRequest& request, CWnd* pParent) {
    CCalibrationRefLevelDlg dlg(pParent);
    dlg.m_strCaption = request.title;
    dlg.m_strLabel = request.label;
    dlg.m_strUnit = request.unit;
    dlg.m_dMinimum = request.minimum;
    dlg.m_dMaximum = request.maximum;
    dlg.m_dValue = request.value;
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        request.value = dlg.m_dValue;
    return static_cast<int>(result);
}

double CSndApp::applyMicCalibration(const CMicCalRecord& record) {
    return ApplyMicCalibration(m_ranges[0], record);
}

void CSndApp::SetSpeakerMixer(int value) {
    CAudioMixer mixer;
    OpenMixer(mixer, m_mixer);
    mixer.muteSpeakers(value);
}

void CSndApp::InstallGeneratorWindows() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    // The two counts are declared in different places; the check stops the build if one changes
    // without the other, as the loop below indexes the arrays of both.
    static_assert(kGeneratorWindows == CSoundIn::kGenerators + 1, "one window per synthesizer");
    for (int i = 0; i < kGeneratorWindows; ++i) {
        // A place that already has a window keeps it, and one without a synthesizer stays empty.
        if (engine->m_pSigGenDlg[i] || !engine->m_pSynth[i])
            continue;
        m_generatorWindows[i] = std::make_unique<CAppGeneratorWindow>(engine->m_pSynth[i]);
        // The engine holds a plain pointer; the window belongs to m_generatorWindows.
        // RemoveGeneratorWindows must therefore run before this array is destroyed.
        engine->m_pSigGenDlg[i] = m_generatorWindows[i].get();
    }
}

void CSndApp::RemoveGeneratorWindows() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    bool removed = false;
    // Only windows made here are withdrawn; a place that somebody else has filled since is left
    // alone. The window objects themselves live on until the application object goes.
    for (int i = 0; i < kGeneratorWindows; ++i)
        if (m_generatorWindows[i] && engine->m_pSigGenDlg[i] == m_generatorWindows[i].get()) {
            engine->m_pSigGenDlg[i] = nullptr;
            removed = true;
        }
    // The matrix forgets the windows too.
    if (removed && engine->m_pGeneratorMatrix)
        engine->InstallGeneratorMatrix(engine->m_pGeneratorMatrix);
}

void CSndApp::Pause3DView(int pause) {
    // Only the open 3-D waterfall window renders; pausing and resuming nest.
    if (g_pAppForm && g_pAppForm->GetSafeHwnd())
        g_pAppForm->Pause(pause ? TRUE : FALSE);
}

// Stops drawing, waits, closes the input and pauses the 3-D view, in that order. Each call needs a
// later RestartInput, because the pauses are counted.
int CSndApp::StopInput() {
    CSoundIn* engine = Engine();
    if (engine) {
        // The views stop drawing and a draw under way finishes before the buffers go.
        engine->m_bDisplayUpdate = 0;
        Sleep(100);
        engine->Close();
    }
    Pause3DView(1);
    return 0;
}

// Counterpart of StopInput. It lets the views draw again and resumes the 3-D view, but does not
// open the input; that is left to the caller.
int CSndApp::RestartInput() {
    if (CSoundIn* engine = Engine()) {
        // The views redo their whole display once at their next refresh.
        engine->m_bInvalidateRequest = 1;
        engine->m_bDisplayUpdate = 1;
        engine->m_bSettingsChanged = 1;
    }
    Pause3DView(0);
    return 0;
}

// The engine is closed first, so that the input device is free for the new process. The close
// message is only posted, so the new program is started before this one's window goes.
void CSndApp::Restart() {
    if (CSoundIn* engine = Engine())
        engine->Close();
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->PostMessage(WM_CLOSE);
    const CString program = GetModulePath();
    if (RestartHook())
        RestartHook()(program);
    else
        StartProcess(program, "", "", 0);
}

void CSndApp::OnLanguage() {
    CLanguageDlg dlg(m_pMainWnd);
    dlg.m_nLanguage = GetDefaultLanguageCode();
    // Besides Cancel, a number outside the known languages also ends here, and nothing is stored
    // or restarted.
    if (dlg.DoModal() != IDOK || dlg.m_nLanguage < LANG_CODE_ENGLISH || dlg.m_nLanguage > LANG_CODE_FRENCH)
        return;
    // Stored before the restart, because the new process reads the language while it constructs
    // its application object.
    StoreDefaultLanguageCode(dlg.m_nLanguage);
    Restart();
}

// The views stop drawing while the box is open and go on when it closes.
void CSndApp::OnAppAbout() {
    CSoundIn* engine = Engine();
    if (engine)
        engine->m_bDisplayUpdate = 0;
    CAboutDlg about;
    about.DoModal();
    if (engine)
        engine->m_bDisplayUpdate = 1;
}

// Looks at the first document template alone, the one InitInstance registers. Null when there is
// no template or when it has no open document.
CDocument* CSndApp::GetFirstDocument() const {
    POSITION pos = GetFirstDocTemplatePosition();
    CDocTemplate* tpl = pos ? GetNextDocTemplate(pos) : nullptr;
    if (!tpl)
        return nullptr;
    POSITION docPos = tpl->GetFirstDocPosition();
    return docPos ? tpl->GetNextDoc(docPos) : nullptr;
}

// A master needs at least two configured channels and must not have been started as a slave
// itself; a single channel has nobody to lead.
int CSndApp::IsNerixMaster() const {
    return m_nerixChannels >= 2 && !m_cmdLine.m_slave ? 1 : 0;
}

// Goes by the selected device type: type 13 has 4 channels, type 22 has 16, and any other type
// counts as one.
int CSndApp::GetDtChannelCount() const {
    if (m_selectedDeviceType == 13)
        return 4;
    if (m_selectedDeviceType == 22)
        return 16;
    return 1;
}
