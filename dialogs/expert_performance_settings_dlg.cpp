/*
 * Moves performance settings between the members and the controls of a dialog; the work is done by
 * the data exchange, which runs when the dialog opens and again on OK.
 */
#include "dialogs/expert_performance_settings_dlg.h"

#include "dialogs/settings_dialog_templates.h"
#include "platform/framework/ddx.h"

CExpertPerformanceSettingsDlg::CExpertPerformanceSettingsDlg(CWnd* pParent)
    : CDialog(IDD_EXPERT_PERFORMANCE, pParent) {
    RegisterSettingsDialogTemplates();
}

void CExpertPerformanceSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_EXP_DISABLE_ANALYSER, m_bDisableAnalyser);
    DDX_Check(pDX, IDC_EXP_MULTITHREAD, m_bMultithreadAnalyser);
    DDX_Check(pDX, IDC_EXP_SIMPLE_SCOPE, m_bSimpleScope);
    DDX_Text(pDX, IDC_EXP_SLEEP, m_dSleepDelay);
    DDX_Text(pDX, IDC_EXP_TEST_FREQUENCY1, m_dTestFrequency1);
    DDX_Text(pDX, IDC_EXP_TEST_FREQUENCY2, m_dTestFrequency2);
    DDX_Text(pDX, IDC_EXP_BUFFER_MT, m_dBufferMultithread);
    // The check has to follow the transfer of the same field. The member's default of 0.0 lies
    // below the range, so unless the caller sets a value of at least 1, OK is refused until the
    // user enters one.
    DDV_MinMaxDouble(pDX, m_dBufferMultithread, 1.0, 1000000.0);
    DDX_Text(pDX, IDC_EXP_BUFFER_ST, m_dBufferSinglethread);
    DDV_MinMaxDouble(pDX, m_dBufferSinglethread, 1.0, 1000000.0);
    DDX_Check(pDX, IDC_EXP_COPYDATA, m_bCopydata);
    DDX_Check(pDX, IDC_EXP_DLL_GENERATOR, m_bDLLGenerator);
    DDX_Check(pDX, IDC_EXP_MME_GENERATOR, m_bMMEGenerator);
    DDX_Check(pDX, IDC_EXP_MMF_GENERATOR, m_bMMFGenerator);
    DDX_Check(pDX, IDC_EXP_TCP_CLIENT, m_bTCPClient);
    DDX_Check(pDX, IDC_EXP_MME, m_bMME);
    DDX_Check(pDX, IDC_EXP_DIRECTX, m_bDirectX);
    DDX_Check(pDX, IDC_EXP_BUFFERED, m_bBufferedAnalyser);
}
