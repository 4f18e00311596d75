#include "common/controls/file_choosers.h"

#include "platform/framework/file_dialog.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"

namespace {

constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_NONETWORKBUTTON;                       // 0xA0000
constexpr DWORD kSaveFlags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_OVERWRITEPROMPT; // 0xA0002

CString Run(BOOL open, const CString& defExt, DWORD flags, const CString& filter, const CString& folder) {
    CFileDialog dlg(open, defExt, nullptr, flags, filter, AfxGetMainWnd());
    if (!folder.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK)
        return CString();
    return dlg.GetPathName();
}

CString Filter(const CString& description, const CString& extension) {
    CString f;
    f.Format("%s (*.%s) | *.%s||", description.GetString(), extension.GetString(), extension.GetString());
    return f;
}

} // namespace

CString AskOpenFileName(const CString& description, const CString& extension, const CString& folder) {
    return Run(TRUE, "." + extension, kOpenFlags, Filter(description, extension), folder);
}

CString AskSaveFileName(const CString& description, const CString& extension, const CString& folder) {
    return Run(FALSE, "." + extension, kSaveFlags, Filter(description, extension), folder);
}

CString AskOpenSplFileName(const CString& folder) {
    return Run(TRUE, ".spl", kOpenFlags, "SPL Files (*.spl)|*.spl|Level Files (*.ini)|*.ini||", folder);
}

CString AskOpenWaveFileName() {
    return Run(TRUE, ".wav", kOpenFlags, "Wave Files (*.wav)|*.wav|MP3 Files (*.mp3)|*.mp3||", CString());
}

CString AskOpenWaveOnlyFileName() {
    return Run(TRUE, ".wav", kOpenFlags, "Wave Files (*.wav)|*.wav||", CString());
}
