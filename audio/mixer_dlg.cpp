#include "audio/mixer_dlg.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "audio/audio_mixer_core.h"
#include "common/clipboard_text.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/shell_functions.h"
#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/process.h"

namespace {

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_MIXER;
        t.caption = "Mixer";
        t.cx = 220;
        t.cy = 150;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.fontFace = "MS Sans Serif";
        t.fontSize = 8;
        DialogItemTemplate balance = EditText(IDC_MIXER_BALANCE, 90, 88, 50, 12);
        balance.style &= ~WS_VISIBLE;
        t.items = {
            DefPushButton("OK", IDOK, 163, 7, 50, 14),
            PushButton("Cancel", IDCANCEL, 163, 24, 50, 14),
            PushButton("Palvex Dump", IDC_MIXER_DUMP, 163, 100, 50, 14),
            PushButton("Palvex  50%+30% ", IDC_MIXER_TEST_LEVELS, 163, 117, 50, 14),
            LText("Gerätenummer", -1, 7, 9, 70, 8),
            EditText(IDC_MIXER_DEVICE_NUMBER, 90, 7, 50, 12),
            LText("Pegel", -1, 7, 25, 70, 8),
            EditText(IDC_MIXER_LEVEL, 90, 23, 50, 12),
            LText("-1 ... 100", -1, 143, 25, 18, 8),
            LText("Pegel 2. Kanal", -1, 7, 41, 70, 8),
            EditText(IDC_MIXER_LEVEL2, 90, 39, 50, 12),
            LText("Gerätename", -1, 7, 57, 70, 8),
            EditText(IDC_MIXER_DEVICE_NAME, 90, 55, 70, 12),
            CheckBox("AGC  / Boost", IDC_MIXER_AGC, 7, 73, 70, 10),
            CheckBox("Mute", IDC_MIXER_MUTE, 90, 73, 50, 10),
            CheckBox("Speichern", IDC_MIXER_SAVE, 7, 120, 70, 10),
            balance,
        };
        RegisterDialogTemplate(t);
    });
}

CString Quoted(const CString& s) {
    return "\"" + s + "\"";
}

} // namespace

BEGIN_MESSAGE_MAP(CMixerDlg, CDialog)
ON_BN_CLICKED(IDC_MIXER_DUMP, OnDump)
ON_BN_CLICKED(IDC_MIXER_TEST_LEVELS, OnTestLevels)
END_MESSAGE_MAP()

CMixerDlg::CMixerDlg(CWnd* pParent) : CDialog(IDD_MIXER, pParent) {
    RegisterTemplate();
}

void CMixerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MIXER_DEVICE_NUMBER, m_nDeviceNumber);
    DDX_Text(pDX, IDC_MIXER_LEVEL, m_dLevel);
    DDX_Text(pDX, IDC_MIXER_DEVICE_NAME, m_strDeviceName);
    DDX_Check(pDX, IDC_MIXER_SAVE, m_nSave);
    DDX_Check(pDX, IDC_MIXER_AGC, m_nAGC);
    DDX_Check(pDX, IDC_MIXER_MUTE, m_nMute);
    DDX_Text(pDX, IDC_MIXER_BALANCE, m_dBalance);
    DDX_Text(pDX, IDC_MIXER_LEVEL2, m_dLevel2);
}

void CMixerDlg::runService(const CString& switches, const char* batchName, const char* outputName) {
    CString folder = GetTempFolder();
    CreateDirectoryRecursive(folder);
    CString output = folder + "/" + outputName;
    CString program = PalvexProgramPath();
    CString command = Quoted(program) + switches + " > " + Quoted(output);
    AfxMessageBox(command);
    SetClipboardText(command);
    if (FILE* f = std::fopen((folder + "/" + batchName).GetString(), "wb")) {
        std::fputs(command.GetString(), f);
        std::fclose(f);
    }
    QvxProcessStart start;
    start.argv.push_back(program.GetString());
    for (const std::string& a : QvxSplitCommandLine(switches.GetString()))
        start.argv.push_back(a);
    start.program = program.GetString();
    start.hidden = true;
    start.outputFile = output.GetString();
    start.workingFolder = folder.GetString();
    if (HANDLE process = QvxStartProcess(start))
        CloseHandle(process); // not waited for
    Sleep(2000);
    ShellOpen(output);
}

void CMixerDlg::OnDump() {
    runService("", "core.bat", "mixer.txt");
}

void CMixerDlg::OnTestLevels() {
    UpdateData(TRUE);
    CString switches;
    switches.Format(" /DC:%s /V0:%i /V1:%i", m_strDeviceName.GetString(), 30, 50);
    runService(switches, "core2.bat", "mixer2.txt");
}

void RegisterMixerDlgTemplate() {
    RegisterTemplate();
}
