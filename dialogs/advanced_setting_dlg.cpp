#include "dialogs/advanced_setting_dlg.h"

#include "audio/wave_device_names.h"
#include "dialogs/dual_settings_dlg.h"
#include "dialogs/processing_dialog_templates.h"
#include "engine/sound_in.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CAdvancedSettingDlg, CDialog)
ON_BN_CLICKED(IDC_ADV_DUAL_SETTINGS, OnDualSettings)
END_MESSAGE_MAP()

namespace {

void AddItems(CWnd& dlg, int id, std::initializer_list<const char*> items) {
    for (const char* item : items)
        dlg.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

} // namespace

CAdvancedSettingDlg::CAdvancedSettingDlg(CWnd* pParent)
    : CDialog(IDD_ADVANCED_SETTING, pParent), m_nInputDevice(0), m_nOutputDevice(0), m_nInputBuffers(20),
      m_pEngine(nullptr), m_nChannelSelect(0), m_strMinBufferSize("1024"), m_bRemoveDC(0),
      m_strResolution("16"), m_bConvertToMp3(0), m_dFileLength(60.0), m_bSyncClock(0), m_strSampleWidth("16"),
      m_bDirectX(0), m_bTestGenerator(0), m_nextWaveInName(GetNextWaveInName),
      m_nextWaveOutName(GetNextWaveOutName) {
    RegisterProcessingDialogTemplates();
}

void CAdvancedSettingDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate)
        DDX_CBString(pDX, IDC_ADV_INPUT_DEVICE, m_strInputDevice);
    DDX_Text(pDX, IDC_ADV_INPUT_BUFFERS, m_nInputBuffers);
    DDV_MinMaxUInt(pDX, m_nInputBuffers, 1, 1000);
    DDX_Radio(pDX, IDC_ADV_MONO, m_nChannelSelect);
    DDX_CBString(pDX, IDC_ADV_MIN_BUFFER, m_strMinBufferSize);
    DDX_Check(pDX, IDC_ADV_REMOVE_DC, m_bRemoveDC);
    DDX_CBString(pDX, IDC_ADV_RESOLUTION, m_strResolution);
    DDX_Check(pDX, IDC_ADV_MP3, m_bConvertToMp3);
    DDX_Text(pDX, IDC_ADV_FILE_LENGTH, m_dFileLength);
    DDV_MinMaxDouble(pDX, m_dFileLength, 0.001, 2000.0);
    DDX_Check(pDX, IDC_ADV_SYNC_CLOCK, m_bSyncClock);
    DDX_CBString(pDX, IDC_ADV_SAMPLE_WIDTH, m_strSampleWidth);
    DDX_Check(pDX, IDC_ADV_DIRECTX, m_bDirectX);
    DDX_Check(pDX, IDC_ADV_TEST_GENERATOR, m_bTestGenerator);
}

void CAdvancedSettingDlg::FillDevices(int id, const NameIterator& next, int* index) {
    int entries = 0;
    if (next) {
        int i = 0;
        do {
            CString name;
            next(&i, &name);
            if (i > 0) {
                SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
                ++entries;
            }
        } while (i > 0 && entries < 4096);
    }
    if (*index < 0 || *index >= entries)
        *index = 0;
    SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(*index), 0);
}

BOOL CAdvancedSettingDlg::OnInitDialog() {
    AddItems(*this, IDC_ADV_MIN_BUFFER,
             {"128", "256", "512", "1024", "2048", "4096", "8192", "16384", "32768", "65536"});
    AddItems(*this, IDC_ADV_RESOLUTION, {"8", "16", "24", "32"});
    AddItems(*this, IDC_ADV_SAMPLE_WIDTH, {"8", "16", "24", "32"});
    CDialog::OnInitDialog();
    FillDevices(IDC_ADV_INPUT_DEVICE, m_nextWaveInName, &m_nInputDevice);
    FillDevices(IDC_ADV_OUTPUT_DEVICE, m_nextWaveOutName, &m_nOutputDevice);
    SetWindowText(GetLangString(1000226));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    const struct {
        int control, text;
    } texts[] = {{IDC_ADV_RECORDER_LABEL, 1000612},
                 {IDC_ADV_INPUT_LABEL, 1000613},
                 {IDC_ADV_OUTPUT_LABEL, 1000614},
                 {IDC_ADV_RESOLUTION_LABEL, 1000615},
                 {IDC_ADV_FILE_LENGTH_LABEL, 1000616},
                 {IDC_ADV_MP3_LABEL, 1000617},
                 {IDC_ADV_BUFFERS_LABEL, 1000618},
                 {IDC_ADV_MIN_BUFFER_LABEL, 1000619},
                 {IDC_ADV_CHANNEL_LABEL, 1000620},
                 {IDC_ADV_MONO, 1000621},
                 {IDC_ADV_LEFT, 1000622},
                 {IDC_ADV_RIGHT, 1000623},
                 {IDC_ADV_STEREO, 1000624}};
    for (const auto& t : texts)
        SetDlgItemText(t.control, GetLangString(t.text));
    CString dual;
    dual.Format(GetLangString(1000625), GetLangString(1000624).GetString());
    SetDlgItemText(IDC_ADV_DUAL_SETTINGS, dual);
    return TRUE;
}

void CAdvancedSettingDlg::OnOK() {
    const LRESULT sel = SendDlgItemMessage(IDC_ADV_INPUT_DEVICE, CB_GETCURSEL, 0, 0);
    m_nInputDevice = sel >= 0 ? static_cast<int>(sel) : 0;
    // The output device chosen here is the one the engine plays to; a list that is shown and then
    // ignored would leave the user playing to another device than the one selected.
    const LRESULT out = SendDlgItemMessage(IDC_ADV_OUTPUT_DEVICE, CB_GETCURSEL, 0, 0);
    if (out >= 0)
        m_nOutputDevice = static_cast<int>(out);
    CDialog::OnOK();
}

void CAdvancedSettingDlg::OnDualSettings() {
    if (!m_pEngine)
        return;
    CDualSettingsDlg dlg(this);
    dlg.m_bExchangeRL = m_pEngine->m_bExchangeRL;
    dlg.m_nTimeOp = m_pEngine->m_nDualTimeOp;
    dlg.m_nFreqOp = m_pEngine->m_nDualFreqOp;
    dlg.m_dFactorR = m_pEngine->m_dLinScaleR;
    dlg.m_dFactorL = m_pEngine->m_dLinScaleL;
    dlg.m_bLinearScaling = m_pEngine->m_bLinScale;
    dlg.m_nPostProcessing = m_pEngine->m_nDualPostProcessing;
    if (dlg.DoModal() != IDOK)
        return;
    m_pEngine->m_bExchangeRL = dlg.m_bExchangeRL;
    m_pEngine->m_nDualTimeOp = dlg.m_nTimeOp;
    m_pEngine->m_nDualFreqOp = dlg.m_nFreqOp;
    m_pEngine->m_dLinScaleR = dlg.m_dFactorR;
    m_pEngine->m_dLinScaleL = dlg.m_dFactorL;
    m_pEngine->m_bLinScale = dlg.m_bLinearScaling;
    m_pEngine->m_nDualPostProcessing = dlg.m_nPostProcessing;
}
