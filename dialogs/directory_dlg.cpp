/*
 * Lets the user pick or reset two folders that are kept in different places. Opening takes both
 * from the folder tree, and the browse and reset handlers keep each member in step with its field.
 * The wave folder waits in its member until OnOK writes it to a settings file, while the root goes
 * to the registry through StoreRootPath.
 */
#include "dialogs/directory_dlg.h"

#include "common/controls/measurement_folders.h"
#include "common/folder_tree.h"
#include "common/ini_writer.h"
#include "common/registry_values.h"
#include "dialogs/settings_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CDirectoryDlg, CDialog)
ON_BN_CLICKED(IDC_DIR_WAVES_BROWSE, OnBrowseWaves)
ON_BN_CLICKED(IDC_DIR_WAVES_RESET, OnResetWaves)
ON_BN_CLICKED(IDC_DIR_ROOT_BROWSE, OnBrowseRoot)
ON_BN_CLICKED(IDC_DIR_ROOT_RESET, OnResetRoot)
ON_BN_CLICKED(IDC_DIR_ROOT_SET, OnSetRoot)
END_MESSAGE_MAP()

CDirectoryDlg::CDirectoryDlg(CWnd* pParent, CFolderTree* folders)
    : CDialog(IDD_DIRECTORY, pParent), m_folders(folders ? *folders : GetAppFolderTree()) {
    RegisterSettingsDialogTemplates();
}

void CDirectoryDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DIR_ROOT, m_strRootFolder);
}

BOOL CDirectoryDlg::OnInitDialog() {
    // Both paths are read before the base call, which puts the root in its field; the wave folder
    // takes no part in DoDataExchange and is shown by hand afterwards.
    m_strWaveFolder = m_folders.GetPath(FOLDER_WAVES);
    m_strRootFolder = m_folders.GetPath(FOLDER_ROOT);
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_DIR_WAVES, m_strWaveFolder);
    SetDlgItemText(IDC_DIR_ROOT_GROUP, GetLangString(1000811));
    SetDlgItemText(IDC_DIR_WAVES_GROUP, GetLangString(1000812));
    return TRUE;
}

void CDirectoryDlg::OnBrowseWaves() {
    const CString folder = BrowseForFolder("Waves", m_strWaveFolder, 0);
    // An empty result leaves the folder and its field as they were.
    if (folder.IsEmpty())
        return;
    m_strWaveFolder = folder;
    SetDlgItemText(IDC_DIR_WAVES, m_strWaveFolder);
}

void CDirectoryDlg::OnResetWaves() {
    // Takes the folder from GetFolder, where OnInitDialog uses GetPath; nothing is stored until
    // OK.
    m_strWaveFolder = m_folders.GetFolder(FOLDER_WAVES);
    SetDlgItemText(IDC_DIR_WAVES, m_strWaveFolder);
}

void CDirectoryDlg::OnBrowseRoot() {
    const CString folder = BrowseForFolder("Root", m_strRootFolder, 0);
    if (folder.IsEmpty())
        return;
    m_strRootFolder = folder;
    SetDlgItemText(IDC_DIR_ROOT, m_strRootFolder);
}

// Creates the key if it is absent. If it can't be opened, nothing is stored and the restart
// message doesn't appear.
void CDirectoryDlg::StoreRootPath(const CString& value) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kFolderTreeRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegWriteString(key, "root path", value);
    RegCloseKey(key);
    AfxMessageBox("Please restart the program");
}

void CDirectoryDlg::OnSetRoot() {
    StoreRootPath(m_strRootFolder);
}

void CDirectoryDlg::OnResetRoot() {
    m_strRootFolder = m_folders.GetFolder(FOLDER_ROOT);
    SetDlgItemText(IDC_DIR_ROOT, m_strRootFolder);
    // A later Cancel doesn't take this back.
    StoreRootPath("");
}

void CDirectoryDlg::OnOK() {
    // The root folder isn't stored here, even if its text was edited.
    CIniWriter(m_folders.GetPath(FILE_DEFAULT_CAL))
        .WriteString(m_folders.m_strSectionPaths, "Waves", m_strWaveFolder);
    CDialog::OnOK();
}
