#include "audio/vibro_range_presets_dlg.h"

#include "audio/device_dialog_templates.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

namespace {
constexpr int kSlotA = 5, kSlotV = 6, kSlotS = 7;
} // namespace

CVibroRangePresetsDlg::CVibroRangePresetsDlg(CAxisRangePresets* presets, CWnd* pParent)
    : CDialog(IDD_VIBRO_RANGE_PRESETS, pParent), m_dAccelerationMax(0.0), m_dAccelerationMin(0.0),
      m_dDisplacementMax(0.0), m_dDisplacementMin(0.0), m_dVelocityMax(0.0), m_dVelocityMin(0.0),
      m_pPresets(presets ? presets : &m_ownPresets) {
    RegisterDeviceDialogTemplates();
}

void CVibroRangePresetsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VRP_ACC_MAX, m_dAccelerationMax);
    DDX_Text(pDX, IDC_VRP_ACC_MIN, m_dAccelerationMin);
    DDX_Text(pDX, IDC_VRP_DIS_MAX, m_dDisplacementMax);
    DDX_Text(pDX, IDC_VRP_DIS_MIN, m_dDisplacementMin);
    DDX_Text(pDX, IDC_VRP_VEL_MAX, m_dVelocityMax);
    DDX_Text(pDX, IDC_VRP_VEL_MIN, m_dVelocityMin);
}

BOOL CVibroRangePresetsDlg::OnInitDialog() {
    const CFolderTree& tree = GetAppFolderTree();
    CString file = tree.GetPath(FILE_DEFAULT_CAL);
    if (!FileExistsLong(file))
        file = tree.GetPath(FILE_DEFAULT_CAL_PROGRAM);
    m_pPresets->loadVibro(file, "");
    const CAxisRangePreset* p = m_pPresets->m_presets;
    m_dAccelerationMin = p[kSlotA].m_min;
    m_dAccelerationMax = p[kSlotA].m_max;
    m_dVelocityMin = p[kSlotV].m_min;
    m_dVelocityMax = p[kSlotV].m_max;
    m_dDisplacementMin = p[kSlotS].m_min;
    m_dDisplacementMax = p[kSlotS].m_max;
    return CDialog::OnInitDialog();
}

void CVibroRangePresetsDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    CAxisRangePreset* p = m_pPresets->m_presets;
    p[kSlotA].m_min = m_dAccelerationMin;
    p[kSlotA].m_max = m_dAccelerationMax;
    p[kSlotV].m_min = m_dVelocityMin;
    p[kSlotV].m_max = m_dVelocityMax;
    p[kSlotS].m_min = m_dDisplacementMin;
    p[kSlotS].m_max = m_dDisplacementMax;
    m_pPresets->saveVibro(GetAppFolderTree().GetPath(FILE_DEFAULT_CAL), "");
    EndDialog(IDOK);
}
