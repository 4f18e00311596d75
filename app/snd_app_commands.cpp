// The commands of the application object that concern the program as a whole: window layout,
// interface mode, service access, factory reset, the reverberation simulator, the recent-file list and
// the web links.
#include <memory>

#include "app/main_frame.h"
#include "app/snd_app.h"
#include "common/controls/application_gui_mode.h"
#include "common/file_helpers.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/registry_values.h"
#include "common/shell_functions.h"
#include "dialogs/audio_monitor_dlg.h"
#include "dialogs/security_dlg.h"
#include "dialogs/svantek_device_control_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/dialog.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/document.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"
#include "platform/system/password_hash.h"
#include "platform/system/registry.h"
#include "remote/send_remote_command.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"
#include "view/view_windows_neighbour.h"

namespace {

// Held in memory alone, so the service menus are locked again at the next start.
// SetServiceMenuFlag raises it and nothing clears it.
int g_serviceMenus = 0;

constexpr const char* kConfigKey = "SOFTWARE\\Quorvex\\Vexmora\\config";

// The reverberation simulator models of the engine.
constexpr int kReverbModel6s = 1;
constexpr int kReverbModel1s4 = 2;

// The layout record of one tool window as the layout file keeps it: its upper-left corner on the
// screen and whether it is visible now.
void SaveWindowLayout(const CString& file, const char* section, CWnd* wnd) {
    // A window that does not exist writes nothing, so its section keeps what an earlier save put
    // there.
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    CRect rect;
    wnd->GetWindowRect(&rect);
    CListLayout layout;
    layout.left = rect.left;
    layout.top = rect.top;
    // The record has room for widths and a height, but only place and visibility are saved here.
    // These zeros are not a measured size.
    layout.widths = 0;
    layout.height = 0;
    layout.visible = wnd->IsWindowVisible() ? 1 : 0;
    layout.Save(file, section);
}

} // namespace

int GetServiceMenuFlag() {
    return g_serviceMenus;
}

void SetServiceMenuFlag() {
    g_serviceMenus = 1;
}

CString GetReleaseYear() {
    return "2021";
}

// Saves the frame, the front panel and the tool windows of the views to one settings file. The
// colour mode, frame and desktop values need no open document; the window sections do.
void CSndApp::OnSaveLayout() {
    const CString file = m_folders.GetPath(FILE_DEFAULT_CAL);
    CIniWriter ini(file);
    ini.WriteInt("Display Settings", "Color mode background", m_colorMode);
    // The plot colours go to a file of their own, named by adding _color to the settings path.
    // Without an engine they are not saved.
    if (CSoundIn* engine = Engine())
        engine->m_PlotColors.SaveToIni(file + "_color", "");
    CRect frame{0, 0, 0, 0};
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->GetWindowRect(&frame);
    // Edges are stored, not sizes: left 100 and right 1300 stand for a width of 1200. Without a
    // main window all four are 0.
    ini.WriteInt("Mainframe", "left", frame.left);
    ini.WriteInt("Mainframe", "top", frame.top);
    ini.WriteInt("Mainframe", "bottom", frame.bottom);
    ini.WriteInt("Mainframe", "right", frame.right);
    CRect desktop{0, 0, 0, 0};
    if (CWnd* screen = CWnd::GetDesktopWindow())
        screen->GetWindowRect(&desktop);
    ini.WriteInt("Mainframe", "ScreenDX", desktop.Width());
    ini.WriteInt("Mainframe", "ScreenDY", desktop.Height());

    CDocument* doc = GetFirstDocument();
    if (!doc)
        return;
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd))
        SaveWindowLayout(file, "Presets Main", frame->m_pFrontPanel);
    POSITION pos = doc->GetFirstViewPosition();
    // number counts every view, since continue still runs the increment. If the first view is of
    // another type, the second still gets the section Measurement View 2, and TA Laerm is not
    // written.
    for (int number = 0; pos; ++number) {
        auto* view = dynamic_cast<CSndView*>(doc->GetNextView(pos));
        if (!view)
            continue;
        if (number == 0)
            SaveWindowLayout(file, "TA Laerm", view->GetOwnedWindow(VIEW_WND_SIGNAL_STATISTICS));
        CString section;
        section.Format("Measurement View %i", number + 1);
        SaveWindowLayout(file, section, view->GetOwnedWindow(VIEW_WND_MEASUREMENTS1));
    }
}

// Deletes the frame and window sections from the file OnSaveLayout writes, then resets the axis
// presets there. Display Settings is not in the list, so the colour mode is not deleted along with
// them.
void CSndApp::OnResetLayout() {
    const CString file = m_folders.GetPath(FILE_DEFAULT_CAL);
    CIniWriter ini(file);
    for (const char* section : {"Mainframe", "Presets Main", "TA Laerm"})
        ini.DeleteSection(section);
    for (int i = 1; i <= 10; ++i) {
        CString section;
        section.Format("Measurement View %i", i);
        ini.DeleteSection(section);
    }
    m_axisPresets.reset(file, "");
}

namespace {

// Every measurement view of the first document with the parameter-window file of the Config folder.
template <typename Action> void ForEachViewWithParamFile(CDocument* doc, const CString& file, Action action) {
    // Saving and loading share this loop. Without a document the action is not called.
    if (!doc)
        return;
    // GetNextView moves pos on before the action runs, which is why the loop header has no step.
    // Views of another type are passed over.
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<CSndView*>(doc->GetNextView(pos)))
            action(*view, file);
}

} // namespace

void CSndApp::OnSaveParamViews() {
    ForEachViewWithParamFile(GetFirstDocument(), m_folders.GetPath(FOLDER_CONFIG) + "/paramView.cfg",
                             [](CSndView& view, const CString& file) { view.SaveParamViewConfig(file); });
}

void CSndApp::OnLoadParamViews() {
    ForEachViewWithParamFile(GetFirstDocument(), m_folders.GetPath(FOLDER_CONFIG) + "/paramView.cfg",
                             [](CSndView& view, const CString& file) { view.LoadParamViewConfig(file); });
}

void CSndApp::OnSpectrogramOptions() {
    // The program's resources hold no dialog of this template: nothing is shown and nothing changes.
    CDialog dlg(kSpectrogramOptionsTemplate, m_pMainWnd);
    dlg.DoModal();
}

void CSndApp::OnNothing() {}

// The first document template supplies filter and default extension. Without a template the dialog
// offers all files and has no default extension.
void CSndApp::OnFileOpen() {
    CString filter, extension;
    POSITION pos = GetFirstDocTemplatePosition();
    if (CDocTemplate* tpl = pos ? GetNextDocTemplate(pos) : nullptr) {
        filter = tpl->GetFileDialogFilter();
        tpl->GetDocString(extension, CDocTemplate::filterExt);
    }
    // Has to come last, because the double bar closes the filter list.
    filter += "All Files (*.*)|*.*||";
    // The dialog expects the default extension without its dot: .abc becomes abc.
    if (extension.GetLength() > 0 && extension[0] == '.')
        extension = extension.Mid(1);
    CFileDialog dlg(TRUE, extension.IsEmpty() ? nullptr : extension.GetString(), nullptr,
                    OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, m_pMainWnd);
    if (dlg.DoModal() == IDOK)
        OpenDocumentFile(dlg.GetPathName());
}

void CSndApp::OnSaveDefaultRange() {
    CSPL_Range_settings& ranges = m_ranges[0];
    // Changed in memory as well as in the file, so the new default is there at once and not just
    // after a restart.
    ranges.m_nDefaultRange = ranges.m_nCurrentRange;
    CIniWriter(m_folders.GetPath(FOLDER_CONFIG) + "/interface.cal")
        .WriteInt("SPL Range settings", "Default range", ranges.m_nDefaultRange);
}

void CSndApp::OnSaveClipLevel() {
    CIniWriter(m_folders.GetPath(FILE_DEFAULT_CAL))
        .WriteDouble("Clipping", "Clip AD user dB", m_clipLevelUser_dB);
}

void CSndApp::OnUpdateServiceItem(CCmdUI* pCmdUI) {
    // Service items stay disabled until OnServiceOptions has accepted a password.
    pCmdUI->Enable(GetServiceMenuFlag() != 0);
}

void CSndApp::OnExpertMode() {
    // 1 becomes 0, and any other value becomes 1.
    m_guiMode = m_guiMode == 1 ? 0 : 1;
    SetApplicationGuiMode(m_guiMode);
    // Must be written before Restart, or the choice would be lost with the running process.
    CIniWriter(m_folders.GetPath(FILE_DEFAULT_CAL)).WriteInt("GUI", "Mode", m_guiMode);
    Restart();
}

void CSndApp::OnUpdateExpertMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_guiMode == 0 ? 1 : 0);
}

void CSndApp::OnServiceOptions() {
    CSecurityDlg dlg(m_pMainWnd);
    dlg.DoModal();
    // Whatever closed the dialog, the entered text is checked against the installation's hash; without
    // a hash nothing unlocks.
    const CString hash = CIniReader(m_serviceCodeFile).ReadString(kServiceCodeSection, kServiceCodeValue, "");
    // The empty test comes first, so a dialog closed without text fails before the hash is
    // consulted.
    const bool match = !dlg.m_strPasscode.IsEmpty() && PasswordMatchesHash(dlg.m_strPasscode, hash);
    // Emptied on both outcomes, so the dialog does not hold the text while the message box is
    // open.
    dlg.m_strPasscode.Empty();
    if (!match) {
        AfxMessageBox("Password is not correct");
        return;
    }
    SetServiceMenuFlag();
    AfxMessageBox("Service Menus enabled");
}

// Resets the user's registry settings, deletes the Config folder and restarts. That folder also
// holds interface.cal and paramView.cfg, so the range from OnSaveDefaultRange and the saved
// parameter windows go with it.
void CSndApp::OnFactoryReset() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kConfigKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegWriteDword(key, "Nerix4S user serial", 0);
        RegCloseKey(key);
    }
    RegDeleteTree(HKEY_CURRENT_USER, kConfigKey);
    // Creates the key if it is missing, so the value can be written either way. The handle is
    // closed only after success, since a failed call yields none.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kFolderTreeRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        RegWriteString(key, "root path", "");
        RegCloseKey(key);
    }
    // Acts only below the measurement folder the start-up registered.
    ShellDeletePath(m_folders.GetPath(FOLDER_CONFIG));
    Restart();
}

void CSndApp::SelectReverbModel(int model) {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    // Both states are read before Close, because afterwards IsRunning could no longer tell whether
    // the engine has to be started again.
    const bool running = engine->IsRunning();
    const bool close = engine->m_bCloseBeforeChange != 0;
    if (close)
        engine->Close();
    // The first choice of a model selects it; the next choice of the same model switches it on or off.
    CReverbEffect& first = engine->m_Reverb[0];
    // first refers to element 0, which the loop overwrites, so both values are worked out
    // beforehand. With model 1 on, choosing 2 gives model 2, still on; choosing 2 again switches
    // it off.
    const int kind = first.m_nKind;
    const int on = kind == model ? !first.m_bOn : first.m_bOn;
    for (CReverbEffect& fx : engine->m_Reverb) {
        fx.m_nKind = model;
        fx.m_bOn = on;
    }
    // Restarts only an engine that was running and was closed here. If opening fails it is not
    // started, but the two flags below are set all the same.
    if (running && close && engine->Open() == 0)
        engine->Start();
    engine->m_bSettingsChanged = 1;
    engine->m_bDisplayUpdate = 1;
}

void CSndApp::OnReverbSim6s() {
    SelectReverbModel(kReverbModel6s);
}

void CSndApp::OnReverbSim1s4() {
    SelectReverbModel(kReverbModel1s4);
}

// Element 0 is enough to look at, because SelectReverbModel gives all elements the same model and
// state. Without an engine the item is unchecked.
void CSndApp::OnUpdateReverbSim6s(CCmdUI* pCmdUI) {
    CSoundIn* engine = Engine();
    pCmdUI->SetCheck(
        engine && engine->m_Reverb[0].m_bOn && engine->m_Reverb[0].m_nKind == kReverbModel6s ? 1 : 0);
}

void CSndApp::OnUpdateReverbSim1s4(CCmdUI* pCmdUI) {
    CSoundIn* engine = Engine();
    pCmdUI->SetCheck(
        engine && engine->m_Reverb[0].m_bOn && engine->m_Reverb[0].m_nKind == kReverbModel1s4 ? 1 : 0);
}

void CSndApp::OnStopWaveAnalyzer() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    // The source is changed while the engine is closed. Unlike SelectReverbModel, this starts the
    // engine whether or not it was running before.
    engine->Close();
    engine->m_nCaptureMode = CAPTURE_WAVE_IN;
    if (engine->Open() == 0)
        engine->Start();
    engine->m_bDisplayUpdate = 1;
    engine->m_bSettingsChanged = 1;
}

// Enabled only while a wave file is the source, the state that OnStopWaveAnalyzer ends.
void CSndApp::OnUpdateStopWaveAnalyzer(CCmdUI* pCmdUI) {
    CSoundIn* engine = Engine();
    pCmdUI->Enable(engine && engine->m_nCaptureMode == CAPTURE_WAVE_FILE);
}

void CSndApp::OnNewKeepCalibration() {
    CSoundIn* engine = Engine();
    if (!engine) {
        OnFileNew();
        return;
    }
    // These four values are read before the new document is made and written back afterwards, so a
    // change OnFileNew makes to them does not last.
    const float linearGain = engine->m_fLinearGain;
    const float gain_dB = engine->m_fLevelOffset_dB;
    const int calibrated = engine->m_bLevelOffset;
    const int dcBlock = engine->m_bDCBlock;
    // The new document is made before this returns (as the main window's command 57600 does).
    OnFileNew();
    engine->m_fLinearGain = linearGain;
    engine->m_fLevelOffset_dB = gain_dB;
    engine->m_bLevelOffset = calibrated;
    engine->m_bDCBlock = dcBlock;
}

void CSndApp::OnCreateOverlays() {
    for (int i = 0; i < 10; ++i)
        SendRemoteCommand(100013);
}

void CSndApp::OnShowFrontPanel() {
    // Without a frame of this type or a panel with a window handle, the command ends and leaves
    // the flag as it was.
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!frame || !frame->m_pFrontPanel || !frame->m_pFrontPanel->GetSafeHwnd())
        return;
    m_frontPanelShown = 1;
    frame->m_pFrontPanel->ShowWindow(SW_SHOWNORMAL);
    // The panel clears the flag while it hides itself.
    m_frontPanelShown = 1;
    frame->m_pFrontPanel->SetForegroundWindow();
}

void CSndApp::KeepFrontPanelPlacement(CWnd& panel) {
    // A button pressed before the refresh first stored the panel's placement would otherwise leave none,
    // and the next measurement window's first view shows a panel without one.
    WINDOWPLACEMENT& placement = m_viewNeighbour.m_frontPanelPlacement;
    // GetWindowPlacement requires the length to be filled in before the call.
    placement.length = sizeof(WINDOWPLACEMENT);
    panel.GetWindowPlacement(&placement);
    m_frontPanelShown = panel.IsWindowVisible() ? 1 : 0;
}

// The first lookup becomes the default of the second: with A in the installation's file and B in
// the user's the result is B, without a user entry it is A. With neither it is empty, and the
// callers then open nothing.
CString CSndApp::ReadLinkSetting(const char* key) const {
    // The installation's value, overridden by the user's.
    CString address = CIniReader(m_folders.GetPath(FILE_DEFAULT_CAL_PROGRAM)).ReadString("Links", key, "");
    return CIniReader(m_folders.GetPath(FILE_DEFAULT_CAL)).ReadString("Links", key, address);
}

void CSndApp::OnRequestUpdate() {
    const CString address = ReadLinkSetting("Update page");
    if (!address.IsEmpty())
        ShellOpen(address);
}

void CSndApp::OnMakerWebSite() {
    const CString address = ReadLinkSetting("Web site");
    if (!address.IsEmpty())
        ShellOpen(address);
}

void CSndApp::OnOpenRecentFile(UINT id) {
    // The first entry has the identifier 57616, so 57618 gives index 2. The subtraction is
    // unsigned: a smaller id wraps to a huge number, which the range test rejects.
    const size_t index = id - 57616;
    const std::vector<CString>& files = GetRecentFiles();
    if (index >= files.size())
        return;
    // Copied because files refers to the application's own list, which may change while the
    // document opens.
    const CString path = files[index];
    POSITION pos = GetFirstDocTemplatePosition();
    if (CDocTemplate* tpl = pos ? GetNextDocTemplate(pos) : nullptr)
        tpl->OpenDocumentFile(path, TRUE);
    else
        OpenDocumentFile(path);
}

// Gathers the axis ranges of the first two views into two presets and saves them. Later values
// overwrite earlier ones: the second view wins over the first and, within a view, the FFT record
// over the energy-time levels.
void CSndApp::OnSaveAxisRanges() {
    enum { kFrequencyPreset = 0, kLevelPreset = 1 };
    CAxisRangePreset& frequency = m_axisPresets.m_presets[kFrequencyPreset];
    CAxisRangePreset& level = m_axisPresets.m_presets[kLevelPreset];
    if (CDocument* doc = GetFirstDocument()) {
        POSITION pos = doc->GetFirstViewPosition();
        // A view skipped by continue still counts towards the two.
        for (int number = 0; pos && number < 2; ++number) {
            auto* view = dynamic_cast<CSndView*>(doc->GetNextView(pos));
            if (!view || !view->m_pSettings)
                continue;
            const CViewSettings& settings = *view->m_pSettings;
            const int mode = view->GetViewMode();
            if (mode == MODE_ENERGY_TIME) {
                level.m_min = settings.axes[mode].yMin;
                level.m_max = settings.axes[mode].yMax;
            }
            // The FFT record is in use once a frequency range was set in it (a fresh record has none).
            const CAxisProp& fft = settings.axes[MODE_FFT];
            if (fft.xMax > fft.xMin) {
                level.m_min = fft.yMin;
                level.m_max = fft.yMax;
                frequency.m_min = fft.xMin;
                frequency.m_max = fft.xMax;
            }
        }
    }
    // Also runs without a document, and then saves the presets as they were.
    m_axisPresets.save(m_folders.GetPath(FILE_DEFAULT_CAL), "");
}

void CSndApp::OnAudioMonitor() {
    CAudioMonitorDlg dlg(m_pMainWnd);
    dlg.DoModal();
}

void CSndApp::OnSvantekControl() {
    CSvantekDeviceControlDlg dlg(m_pMainWnd);
    dlg.DoModal();
}
