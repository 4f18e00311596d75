/*
 * Ties the synthesizer, its control panel and the sound output together and carries out the
 * program's menu commands. Settings live in the synthesizer and in the view's copy m_settings;
 * loading and resetting change the copy, hand it over with SetSettings and ApplySettings, and then
 * refresh the panel. StartOutput passes m_format and the chosen device to m_output, which pulls
 * samples back through FillFromSynth. Menu commands enter at OnCmdMsg, which handles some itself
 * and sends the rest on to the panel under the panel's own numbers.
 */
#include "generator_app/generator_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/controls/piano_dlg.h"
#include "common/file_helpers.h"
#include "dialogs/language_dlg.h"
#include "generator/windows/frequency_presets_dlg.h"
#include "generator/windows/large_slider_dlg.h"
#include "generator/windows/sig_gen_commands.h"
#include "generator/windows/sig_gen_dlg.h"
#include "generator/windows/signal_statistics_dlg.h"
#include "generator_app/about_dlg.h"
#include "generator_app/file_length_dlg.h"
#include "generator_app/sound_card_dlg.h"
#include "generator_app/speaker_select_dlg.h"
#include "generator_app/tonvale_ids.h"
#include "generator_app/wave_export.h"
#include "platform/framework/archive.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/frame_wnd.h"
#include "platform/system/message_box.h"
#include "settings/window_settings.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CGeneratorView, CView)

BEGIN_MESSAGE_MAP(CGeneratorView, CView)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_COPYDATA()
ON_MESSAGE(CGeneratorView::WM_TV_REPORT, OnReport)
END_MESSAGE_MAP()

namespace {

// Under DirectSound this runs on the multimedia timer's thread while the view works on its own,
// which is why the view takes m_synth.Lock() before it touches the synthesizer's fields.
int FillFromSynth(void* user, void* buffer, int bytes) {
    return static_cast<CSynth*>(user)->FillOutputBlock(buffer, bytes);
}

// Tonvale's menu commands that the panel carries out, with the panel's own numbers.
struct PanelCommand {
    UINT menu;
    int panel;
};
constexpr PanelCommand kPanelCommands[] = {
    {32792, ID_SIGGEN_PLAY_WAVE},      {32933, ID_SIGGEN_ADV_SETTINGS},
    {32781, ID_SIGGEN_VOLUME},         {ID_TV_FREE_FILTER, ID_SIGGEN_FREE_FILTER},
    {ID_TV_RIAA, ID_SIGGEN_RIAA},      {32801, ID_SIGGEN_DISTORTION},
    {32802, ID_SIGGEN_CREST_FACTOR},   {32805, ID_SIGGEN_FM},
    {32799, ID_SIGGEN_AM},             {32806, ID_SIGGEN_DC_OFFSET},
    {32776, ID_SIGGEN_PULSE_WIDTHS},   {32777, ID_SIGGEN_BURST},
    {32803, ID_SIGGEN_GAUSS},          {40003, ID_SIGGEN_IEC_NOISE},
    {32804, ID_SIGGEN_FREQUENCY_SLIDER}, {40001, ID_SIGGEN_VOLUME_SLIDER},
    {40002, ID_SIGGEN_BALANCE_SLIDER}, {32809, ID_SIGGEN_PRESETS},
    {32798, ID_SIGGEN_STATISTICS},     {25002, ID_SIGGEN_PIANO},
};

// A result of 0 means that the panel has no such command. OnCmdMsg relies on this to tell known
// ids from foreign ones, so no panel number in the table may be 0.
int PanelCommandOf(UINT id) {
    for (const auto& c : kPanelCommands)
        if (c.menu == id)
            return c.panel;
    return 0;
}

bool Visible(CWnd* w) {
    return w && w->GetSafeHwnd() && w->IsWindowVisible();
}

} // namespace

CGeneratorView::CGeneratorView() {
    m_endProgram = [](int code) { PostQuitMessage(code); };
}

CGeneratorView::~CGeneratorView() {
    // The output goes first: its back-end may still hold a pointer to m_synth, a member that is
    // destroyed after this body.
    m_output.close();
    delete m_pPanel;
}

int CGeneratorView::OnCreate(LPCREATESTRUCT) {
    m_synth.Init();
    SetOutputFormat();
    m_synth.GetSettings(m_settings);
    m_settings.m_device = m_dsDeviceIndex;
    m_settings.m_deviceASIO = m_asioDriverIndex;
    // Unsupported ASIO sample types are reported on this thread, not the driver's.
    HWND self = GetSafeHwnd();
    // The callback captures the window handle, not the view, and posts instead of sending, so its
    // caller does not wait for the message box. Only the pointer travels, so the text has to
    // outlive the call.
    m_output.m_asio.m_report = [self](const char* text) {
        ::PostMessage(self, WM_TV_REPORT, 0, reinterpret_cast<LPARAM>(text));
    };
    return 0;
}

LRESULT CGeneratorView::OnReport(WPARAM, LPARAM lParam) {
    if (lParam)
        AfxMessageBox(reinterpret_cast<const char*>(lParam)); // texts of static storage
    return 0;
}

// Takes channels and rate from the synthesizer, held to 1 to 8 channels and at least 1 Hz. The
// frame stays at 4 bytes whatever the channel count; CDSStream::open sizes its buffer from that
// and then rounds down to whole frames of the format in force.
void CGeneratorView::SetOutputFormat() {
    CSigGen_settings s;
    m_synth.GetSettings(s);
    m_format.wFormatTag = WAVE_FORMAT_PCM;
    m_format.nChannels = static_cast<WORD>(std::clamp(s.m_channels, 1, 8));
    m_format.nSamplesPerSec = static_cast<DWORD>(std::max(s.m_samplerate, 1));
    m_format.nBlockAlign = 4;
    m_format.wBitsPerSample = 16;
    m_format.nAvgBytesPerSec = m_format.nSamplesPerSec * 4;
    m_format.cbSize = 0;
}

void CGeneratorView::OnPaint() {
    {
        // Constructing and destroying the paint context marks the window as painted; without it
        // WM_PAINT would keep coming. The inner braces end it before the panel is built.
        CPaintDC dc(this);
    }
    EnsurePanel();
}

void CGeneratorView::EnsurePanel() {
    if (m_panelMade)
        return;
    // Set before the panel is built, so that a call coming in meanwhile, such as from another
    // paint message, does not make a second one.
    m_panelMade = true;
    m_pPanel = new CSigGenDlg(this, CSigGenDlg::PROGRAM_PANEL);
    m_pPanel->m_pSynth = &m_synth;
    m_pPanel->CreatePanel(this);
    SetWindowText("SGWINDATA");
    // Comes after CreatePanel, so that LoadSettingsFile finds a window whose controls it can
    // update.
    if (FileExistsLong(kSavedSettings))
        LoadSettingsFile(kSavedSettings);
}

int CGeneratorView::LayoutPanel(int frameWidth) {
    if (!m_pPanel || !m_pPanel->GetSafeHwnd() || frameWidth <= 0)
        return 0;
    // The layout scales with the frame: a frameWidth of 245 gives 96 dpi, one of 490 gives 192.
    m_pPanel->LayoutForDpi(frameWidth / 245.0 * 96.0);
    CRect r;
    m_pPanel->GetWindowRect(&r);
    ScreenToClient(&r);
    return r.right;
}

void CGeneratorView::StartOutput() {
    if (m_output.m_playing)
        return;
    std::memset(&m_output.m_format, 0, sizeof m_output.m_format);
    std::memcpy(&m_output.m_format.Format, &m_format, sizeof m_format);
    if (m_pPanel)
        m_pPanel->m_pSynth = &m_synth;
    if (m_output.m_backend == CGenOutput::ASIO) {
        m_output.m_deviceIndex = m_asioDriverIndex;
        // The lock ends with this block, before SetChannels and GetSettings are called. ASIO
        // output needs the synthesizer switched to 32-bit samples before wide is read below, since
        // that decides the word size.
        auto lock = m_synth.Lock();
        m_synth.m_b32bit = 1;
    } else {
        m_output.m_deviceIndex = m_dsDeviceIndex;
    }
    // The synthesizer fills frames of the output's channel count.
    m_synth.SetChannels(m_format.nChannels);
    CSigGen_settings s;
    m_synth.GetSettings(s);
    int wide = 0;
    {
        auto lock = m_synth.Lock();
        wide = m_synth.m_b32bit;
    }
    m_output.m_sampleRate = static_cast<int>(m_format.nSamplesPerSec);
    m_output.m_channels = m_format.nChannels;
    int bits = s.m_bitsPerSample;
    // The buffer holds what the synthesizer delivers: 32-bit words only with 32-bit samples.
    m_output.m_wordSize = wide ? 32 : 16;
    // Without 32-bit samples a setting of 24 bits goes down to 16, with them it stays 24; a
    // setting of 8 is kept in both cases.
    if (!wide)
        bits = std::min(bits, 16);
    m_output.m_bits = bits;
    const int opened = m_output.open(GetSafeHwnd(), FillFromSynth, &m_synth);
    if (opened == -1 && m_output.m_backend != CGenOutput::ASIO) {
        // Leaves m_playing at 0, and the return below skips start, so a later StartOutput tries
        // the device again.
        m_output.close();
        AfxMessageBox("Can  not open sound device\n");
        // A program that cannot play ends with a failure code.
        if (m_endProgram)
            m_endProgram(1);
        return;
    }
    m_output.start();
}

void CGeneratorView::StopOutput() {
    m_output.stop();
}

void CGeneratorView::WriteWaveFile() {
    // Playback stops because the file is written from the same synthesizer. It stays stopped
    // afterwards, also when either dialog is cancelled.
    StopOutput();
    CFileDialog files(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      "wave files (*.wav) | *.wav||", this);
    if (files.DoModal() != IDOK)
        return;
    CFileLengthDlg length(this);
    length.m_seconds = 30.0;
    if (length.DoModal() != IDOK)
        return;
    WriteSynthWaveFile(m_synth, files.GetPathName(), length.m_seconds);
}

void CGeneratorView::SaveSettingsFile(const CString& path) {
    if (path.IsEmpty())
        return;
    // Brings the view's copy up to date first, so that the file holds what the synthesizer uses at
    // this moment.
    m_synth.GetSettings(m_settings);
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return;
    try {
        CArchive ar(&file, CArchive::store);
        m_settings.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
    }
    file.Close();
}

bool CGeneratorView::LoadSettingsFile(const CString& path) {
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead))
        return false;
    // Reading goes into a copy, so a file that breaks off halfway leaves m_settings and the
    // synthesizer unchanged.
    CSigGen_settings loaded = m_settings;
    bool ok = true;
    try {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        ok = false; // a damaged stream leaves the settings as they were
    }
    file.Close();
    // A stream of another kind or version is told about by the record and leaves it as it was.
    if (!ok || loaded.m_version != CSigGen_settings::kVersion)
        return false;
    m_settings = loaded;
    m_synth.SetSettings(m_settings);
    m_synth.ApplySettings();
    if (m_pPanel && m_pPanel->GetSafeHwnd())
        m_pPanel->UpdateControls(1);
    return true;
}

// One file takes three things: the generator settings, the main frame's placement in a section of
// its own, and what the panel writes for itself. LoadIni reads them back under the same section
// names, so a name has to change in both places.
void CGeneratorView::SaveIni() {
    CFileDialog files(FALSE, ".ini", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      "Generator settings files (*.ini) | *.ini||", this);
    if (files.DoModal() != IDOK)
        return;
    const CString path = files.GetPathName();
    m_settings.writeIni(path, "Generator");
    CWindow_settings placement;
    if (CFrameWnd* frame = GetParentFrame())
        placement.capture(frame->GetSafeHwnd());
    placement.writeIni(path, "Generator.Mainframe");
    if (m_pPanel && m_pPanel->GetSafeHwnd())
        m_pPanel->WriteSettings(path, "Generator");
}

void CGeneratorView::LoadIni() {
    CFileDialog files(TRUE, ".ini", nullptr, OFN_HIDEREADONLY, "Generator settings files (*.ini) | *.ini||", this);
    if (files.DoModal() != IDOK)
        return;
    const CString path = files.GetPathName();
    m_settings.readIni(path, "Generator");
    // As a loaded "*.sgs": the synthesizer takes the copy and is prepared for it (its filter designs
    // itself anew, the waveform, level and file are applied).
    m_synth.SetSettings(m_settings);
    m_synth.ApplySettings();
    CWindow_settings placement;
    placement.readIni(path, "Generator.Mainframe");
    if (CFrameWnd* frame = GetParentFrame())
        placement.restore(frame->GetSafeHwnd());
    if (m_pPanel && m_pPanel->GetSafeHwnd()) {
        m_pPanel->ReadSettings(path, "Generator");
        m_pPanel->UpdateControls(1);
    }
}

void CGeneratorView::ResetSettings() {
    const bool playing = m_output.m_playing != 0;
    if (playing)
        StopOutput();
    m_settings.SetDefaults();
    m_synth.SetSettings(m_settings);
    m_synth.ApplySettings();
    if (m_pPanel && m_pPanel->GetSafeHwnd())
        m_pPanel->UpdateControls(1);
    // Runs after SetSettings, since it reads channels and rate back from the synthesizer, and
    // before StartOutput, which copies m_format.
    SetOutputFormat();
    if (playing)
        StartOutput();
}

void CGeneratorView::SoundCardSettings() {
    const bool playing = m_output.m_playing != 0;
    StopOutput();
    // StopOutput does not call the ASIO stream's shutDown, close does; both back-ends are let go
    // before the dialog gets m_output.
    m_output.close();
    CSigGen_settings s;
    m_synth.GetSettings(s);
    CSoundCardDlg dlg(this);
    dlg.m_sampleRate = m_format.nSamplesPerSec;
    dlg.m_bits.Format("%i", s.m_bitsPerSample);
    dlg.m_highResolution = s.m_highResolution;
    dlg.m_dsDeviceIndex = m_dsDeviceIndex;
    dlg.m_asioDriverIndex = m_asioDriverIndex;
    dlg.m_pOutput = &m_output;
    if (dlg.DoModal() == IDOK) {
        const int bits = std::atoi(dlg.m_bits); // a text that is no number gives 0
        {
            auto lock = m_synth.Lock();
            m_synth.m_settings.m_highResolution = dlg.m_highResolution;
            m_synth.m_settings.m_bitsPerSample = bits;
            m_synth.m_settings.m_samplerate = static_cast<int32_t>(dlg.m_sampleRate);
            m_synth.m_b32bit = dlg.m_highResolution;
            m_synth.m_nValidBits = bits;
        }
        // StartOutput takes the rate from m_format, not from the synthesizer, so the two have to
        // change together; 48000 Hz gives 192000 bytes per second.
        m_format.nSamplesPerSec = dlg.m_sampleRate;
        m_format.nAvgBytesPerSec = dlg.m_sampleRate * 4;
        m_synth.ApplySettings();
        m_dsDeviceIndex = dlg.m_dsDeviceIndex;
        m_asioDriverIndex = dlg.m_asioDriverIndex;
    }
    // Applies after Cancel too: playback that was running resumes with the earlier values.
    if (playing)
        StartOutput();
}

void CGeneratorView::SelectSpeakers() {
    CSpeakerSelectDlg dlg(this);
    dlg.m_left = m_speakerLeft;
    dlg.m_center = m_speakerCenter;
    dlg.m_right = m_speakerRight;
    dlg.m_rearLeft = m_speakerRearLeft;
    dlg.m_rearRight = m_speakerRearRight;
    const int multichannel = m_format.nChannels > 2 ? 1 : 0;
    dlg.m_multichannel = multichannel;
    dlg.DoModal(); // Cancel keeps the values given
    // Playback stops only when the choice between stereo and multichannel has changed. Nothing
    // restarts it here; the new channel count reaches the output with the next StartOutput.
    if (dlg.m_multichannel != multichannel)
        StopOutput();
    m_format.nChannels = static_cast<WORD>(dlg.m_multichannel ? 5 : 2);
    m_speakerLeft = dlg.m_left;
    m_speakerCenter = dlg.m_center;
    m_speakerRight = dlg.m_right;
    m_speakerRearLeft = dlg.m_rearLeft;
    m_speakerRearRight = dlg.m_rearRight;
}

void CGeneratorView::ChooseLanguage() {
    CLanguageDlg dlg(this);
    dlg.m_nLanguage = GetDefaultLanguageCode();
    if (dlg.DoModal() != IDOK || dlg.m_nLanguage < LANG_CODE_ENGLISH || dlg.m_nLanguage > LANG_CODE_FRENCH)
        return;
    // The menus and the panel are built in one language at start-up: the choice waits for the next one.
    StoreDefaultLanguageCode(dlg.m_nLanguage);
}

// Carries out a settings record that arrives through WM_COPYDATA. Every path returns FALSE, also
// after a record was applied, so the result does not tell the two cases apart.
BOOL CGeneratorView::HandleCopyData(HWND, const COPYDATASTRUCT* data) {
    // Only whole generator records: anything else is left to the default handling untouched.
    if (!data || !data->lpData || data->cbData != static_cast<DWORD>(CSigGen_settings::kRecordSize))
        return FALSE;
    CSigGen_settings r;
    if (!r.FromBytes(static_cast<const unsigned char*>(data->lpData), data->cbData))
        return FALSE;
    {
        CSigGen_settings own;
        m_synth.GetSettings(own);
        r.m_samplerate = own.m_samplerate; // a remote record never changes the rate
    }
    m_synth.ApplyCommand(r);
    // The low ten bits are the command code, and 0x400 lies just above them. A flag of 0x464 gives
    // code 100: the settings file is loaded if it exists, the bits shared with 0x66 start the
    // output, and 0x400 refreshes the panel.
    const int code = r.m_flag & 0x3FF;
    if (code == 101)
        SaveSettingsFile(r.m_settingsFile);
    if (code == 100 && FileExistsLong(r.m_settingsFile))
        LoadSettingsFile(r.m_settingsFile);
    if (r.m_flag & 0x66)
        StartOutput();
    if ((r.m_flag & 0x400) && m_pPanel && m_pPanel->GetSafeHwnd())
        m_pPanel->UpdateControls(1);
    return FALSE;
}

BOOL CGeneratorView::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) {
    return HandleCopyData(pWnd ? pWnd->GetSafeHwnd() : nullptr, pCopyDataStruct);
}

void CGeneratorView::OnClose() {
    // EnsurePanel loads the same file when it makes the panel, which carries the settings over to
    // the next run.
    SaveSettingsFile(kSavedSettings);
}

void CGeneratorView::OnDestroy() {
    // The output is closed before the panel's window goes. That window is destroyed here while its
    // object lives on until the destructor, which is why the other methods test GetSafeHwnd and
    // not just the pointer.
    m_output.close();
    if (m_pPanel && m_pPanel->GetSafeHwnd())
        m_pPanel->DestroyWindow();
}

// Works in two steps: start, stop and the two filter commands are answered from the view's own
// state, while the tool windows need the panel. Without a panel, or for another id, the check mark
// is left as it is.
void CGeneratorView::updateCommandUI(CCmdUI* ui) {
    switch (ui->m_nID) {
    case ID_TV_START:
        ui->SetCheck(m_output.m_playing ? 1 : 0);
        return;
    case ID_TV_STOP:
        ui->SetCheck(m_output.m_playing ? 0 : 1);
        return;
    case ID_TV_FREE_FILTER:
        ui->SetCheck(m_filterChecked);
        return;
    case ID_TV_RIAA:
        ui->SetCheck(m_riaaChecked);
        return;
    default:
        break;
    }
    if (!m_pPanel)
        return;
    CWnd* tool = nullptr;
    switch (ui->m_nID) {
    case 32804:
        tool = static_cast<CWnd*>(m_pPanel->m_pFrequencySlider);
        break;
    case 40001:
        tool = static_cast<CWnd*>(m_pPanel->m_pVolumeSlider);
        break;
    case 40002:
        tool = static_cast<CWnd*>(m_pPanel->m_pBalanceSlider);
        break;
    case 32809:
        tool = static_cast<CWnd*>(m_pPanel->m_pPresets);
        break;
    case 32798:
        tool = static_cast<CWnd*>(m_pPanel->m_pStatistics);
        break;
    case 25002:
        tool = static_cast<CWnd*>(m_pPanel->m_pPiano);
        break;
    default:
        return;
    }
    // A tool without a window, or a null pointer, counts as not visible and clears the check mark.
    ui->SetCheck(Visible(tool) ? 1 : 0);
}

BOOL CGeneratorView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const bool known = nID == ID_TV_SHOW_PANEL || nID == ID_TV_START || nID == ID_TV_STOP ||
                       nID == ID_TV_WRITE_WAVE || nID == ID_TV_SOUND_CARD || nID == ID_TV_LOAD_INI ||
                       nID == ID_TV_SAVE_INI || nID == ID_TV_LOAD_SGS || nID == ID_TV_SAVE_SGS ||
                       nID == ID_TV_RESET || nID == ID_TV_SPEAKERS || nID == ID_TV_LANGUAGE ||
                       nID == ID_TV_ABOUT || PanelCommandOf(nID) != 0;
    if (!known)
        return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // With pHandlerInfo set the framework only asks whether the command has a handler, so nothing
    // may be carried out here.
    if (pHandlerInfo)
        return TRUE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        updateCommandUI(static_cast<CCmdUI*>(pExtra));
        return TRUE;
    }
    if (nCode != CN_COMMAND)
        return FALSE;
    switch (nID) {
    case ID_TV_SHOW_PANEL:
        EnsurePanel();
        if (m_pPanel && m_pPanel->GetSafeHwnd())
            m_pPanel->ShowWindow(SW_SHOW);
        return TRUE;
    case ID_TV_START:
        StartOutput();
        return TRUE;
    case ID_TV_STOP:
        StopOutput();
        return TRUE;
    case ID_TV_WRITE_WAVE:
        WriteWaveFile();
        return TRUE;
    case ID_TV_SOUND_CARD:
        SoundCardSettings();
        return TRUE;
    case ID_TV_LOAD_INI:
        LoadIni();
        return TRUE;
    case ID_TV_SAVE_INI:
        SaveIni();
        return TRUE;
    case ID_TV_LOAD_SGS: {
        CFileDialog files(TRUE, ".sgs", nullptr, OFN_HIDEREADONLY, "Generator settings files (*.sgs) | *.sgs||",
                          this);
        if (files.DoModal() == IDOK)
            LoadSettingsFile(files.GetPathName());
        return TRUE;
    }
    case ID_TV_SAVE_SGS: {
        CFileDialog files(FALSE, ".sgs", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                          "Generator settings files (*.sgs) | *.sgs||", this);
        if (files.DoModal() == IDOK)
            SaveSettingsFile(files.GetPathName());
        return TRUE;
    }
    case ID_TV_RESET:
        ResetSettings();
        return TRUE;
    case ID_TV_SPEAKERS:
        SelectSpeakers();
        return TRUE;
    case ID_TV_LANGUAGE:
        ChooseLanguage();
        return TRUE;
    case ID_TV_ABOUT: {
        CAboutDlg about(this);
        about.DoModal();
        return TRUE;
    }
    default:
        break;
    }
    // The panel's own commands.
    if (nID == ID_TV_FREE_FILTER)
        m_filterChecked = 0;
    if (nID == ID_TV_RIAA)
        m_riaaChecked = 0;
    // A panel command can arrive before the first paint, so the panel is made on demand.
    EnsurePanel();
    // SendMessage returns after the panel has handled the command. wParam holds the panel's number
    // with a notification code of 0, as for a menu choice: 32792 arrives as ID_SIGGEN_PLAY_WAVE.
    if (m_pPanel && m_pPanel->GetSafeHwnd())
        m_pPanel->SendMessage(WM_COMMAND, static_cast<WPARAM>(PanelCommandOf(nID)), 0);
    return TRUE;
}
