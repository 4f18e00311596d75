#include "generator_app/sound_card_dlg.h"

#include <algorithm>

#include "generator_app/asio_settings_dlg.h"
#include "generator_app/gen_output.h"
#include "generator_app/tonvale_ids.h"
#include "generator_app/tonvale_resources.h"
#include "platform/framework/button.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/system/message_box.h"

CSoundCardDlg::CSoundCardDlg(CWnd* pParent) : CDialog(IDD_SOUND_CARD, pParent) {
    RegisterTonvaleResources();
}

void FillDeviceCombo(CWnd& dialog, int id, const CDSDeviceList& devices) {
    auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(id));
    if (!combo)
        return;
    combo->ResetContent();
    for (int i = 0; i < devices.GetCount(); ++i) {
        int at = combo->AddString(devices.GetAt(i).description);
        combo->SetItemData(at, static_cast<DWORD_PTR>(i));
    }
}

void CSoundCardDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SOUND_RATE, m_sampleRate);
    DDV_MinMaxUInt(pDX, m_sampleRate, 8000, 48000);
    DDX_Check(pDX, IDC_SOUND_HIGH_RESOLUTION, m_highResolution);
    DDX_CBString(pDX, IDC_SOUND_BITS, m_bits);
}

BOOL CSoundCardDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* bits = static_cast<CComboBox*>(GetDlgItem(IDC_SOUND_BITS));
    if (bits) {
        for (int b = 8; b <= 24; ++b) {
            CString t;
            t.Format("%d", b);
            bits->AddString(t);
        }
        bits->AddString("32");
    }
    UpdateData(FALSE); // the bits text again, now that the list holds its entries
    CDSDeviceList devices;
    devices.Enumerate();
    FillDeviceCombo(*this, IDC_SOUND_DEVICE, devices);
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SOUND_DEVICE)))
        combo->SetCurSel(m_dsDeviceIndex);
    if (auto* button = static_cast<CButton*>(GetDlgItem(IDC_SOUND_ASIO)))
        button->SetBitmap(LoadBitmapResource(IDB_TONVALE_ASIO));
    if (CWnd* combo = GetDlgItem(IDC_SOUND_DEVICE))
        combo->EnableWindow(!(m_pOutput && m_pOutput->m_backend == CGenOutput::ASIO));
    return TRUE;
}

BOOL CSoundCardDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_SOUND_OK:
            OnOK();
            return TRUE;
        case IDC_SOUND_ASIO:
            OnASIO();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSoundCardDlg::OnOK() {
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SOUND_DEVICE))) {
        int sel = combo->GetCurSel();
        if (sel >= 0)
            m_dsDeviceIndex = sel;
    }
    CDialog::OnOK();
}

void CSoundCardDlg::OnASIO() {
    CASIOSettingsDlg dlg(this);
    const int n = std::min(CGenOutput::asioDriverCount(), CASIOSettingsDlg::kMaxDrivers);
    dlg.m_entries.push_back("do not use ASIO");
    for (int i = 0; i < n; ++i)
        dlg.m_entries.push_back(CGenOutput::asioDriverName(i));
    dlg.m_driverCount = n;
    const bool asio = m_pOutput && m_pOutput->m_backend == CGenOutput::ASIO;
    dlg.m_choice = asio ? m_asioDriverIndex : -1;
    if (dlg.DoModal() == IDOK && m_pOutput) {
        if (dlg.m_choice <= 0) {
            m_pOutput->m_backend = CGenOutput::DIRECT_SOUND;
        } else {
            m_pOutput->m_backend = CGenOutput::ASIO;
            m_asioDriverIndex = dlg.m_choice - 1;
        }
    }
    if (CWnd* combo = GetDlgItem(IDC_SOUND_DEVICE))
        combo->EnableWindow(!(m_pOutput && m_pOutput->m_backend == CGenOutput::ASIO));
}
