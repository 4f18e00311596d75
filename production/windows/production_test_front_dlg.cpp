/*
 * Shows the station's screen between runs and turns the operator's choice into a posted command or
 * a dialog result. Starting a run posts the run command to the main window and closes the screen,
 * while the OK button asks for the passcode and closes only on a match. The constructor registers
 * the template and the picture, which painting then loads by ID.
 */
#include "production/windows/production_test_front_dlg.h"

#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "dialogs/security_dlg.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/main_window.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/dc.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/password_hash.h"
#include "production/windows/production_test_templates.h"

BEGIN_MESSAGE_MAP(CProductionTestFrontDlg, CDialog)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_PTF_RUN_TESTS, OnRunTests)
END_MESSAGE_MAP()

CProductionTestFrontDlg::CProductionTestFrontDlg(CWnd* parent) : CDialog(IDD_PRODUCTION_TEST_FRONT, parent) {
    RegisterProductionTestTemplates();
}

CString CProductionTestFrontDlg::GetPasscodeFile() {
    return GetAppFolderTree().GetPath(FILE_DEFAULT_CAL_PROGRAM);
}

BOOL CProductionTestFrontDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The lower left corner of the main window, 10 pixels lower than the template.
    if (CWnd* main = AfxGetMainWnd()) {
        CRect parent, own;
        main->GetWindowRect(&parent);
        GetWindowRect(&own);
        // With the main window's bottom at 1000 and a template height of 150, the height becomes
        // 140 and the top 860, so both bottom edges meet.
        const int height = own.Height() - 10;
        MoveWindow(parent.left, parent.bottom - height, own.Width(), height);
    }
    return TRUE;
}

void CProductionTestFrontDlg::OnPaint() {
    CPaintDC dc(this);
    CBitmap picture;
    if (!picture.LoadBitmap(IDB_PRODUCTION_TEST_PICTURE))
        return;
    BITMAP info{};
    picture.GetBitmap(&info);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&picture);
    dc.BitBlt((client.Width() - info.bmWidth) / 2, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The picture has to leave the memory DC before both are destroyed, as GDI does not delete a
    // bitmap that is still selected.
    memory.SelectObject(old);
}

void CProductionTestFrontDlg::OnRunTests() {
    // Posted rather than sent, so this handler can end the dialog before the command is handled.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, MAKEWPARAM(33048, 0), 0);
    EndDialog(IDC_PTF_RUN_TESTS);
}

void CProductionTestFrontDlg::OnOK() {
    CSecurityDlg dlg(this);
    dlg.DoModal();
    // Only the hash is stored; without one nothing unlocks. The typed text is kept nowhere.
    const CString hash = CIniReader(GetPasscodeFile()).ReadString(kAnalyzerCodeSection, kAnalyzerCodeValue, "");
    // An empty entry never matches, whatever hash is stored.
    const bool match = !dlg.m_strPasscode.IsEmpty() && PasswordMatchesHash(dlg.m_strPasscode, hash);
    dlg.m_strPasscode.Empty();
    if (!match) {
        AfxMessageBox("Password is not correct");
        return;
    }
    EndDialog(IDOK);
}

// The base call that would end the dialog is left out.
void CProductionTestFrontDlg::OnCancel() {
    // Escape leaves the front screen as it is.
}
