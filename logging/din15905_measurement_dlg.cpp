#include "logging/din15905_measurement_dlg.h"

#include <cmath>

#include "common/random_numbers.h"
#include "logging/din15905_dialog_steps.h"
#include "logging/din15905_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

namespace {

const char* InfoText(int id) {
    switch (id) {
    case IDC_DIN_INFO_IMMISSION:
        return "Der maßgebliche Immissionsort ist der für das Pubklikum zugängliche Platz, an dem der "
               "höchste "
               "Schalldruckpegel erwartet wird.";
    case IDC_DIN_INFO_SUBSTITUTE:
        return "Die Messung kann an einem anderen Punkt erfolgen, dem 'Ersatzimmsionsort'. Dies ist häufig "
               "am "
               "FOH.\n Die unterschiedliche Schallausbreitung wird durch 2 Korrekturfaktoren K1 und K2 "
               "berücksichtigt.";
    case IDC_DIN_INFO_CORRECTIONS:
        return "Der Pegelunterschied zwischen dem maßgeblichen Immissionsort und dem Ersatzimmsionsort wird "
               "jeweils A und C bewertet gemessen.\nK1 ist der Pegelunterschied mit A-Bewertung\nK2 ist der "
               "Pegelunterschied mit C-Bewertung.";
    case IDC_DIN_INFO_METHOD:
        return "Bei einem weit verbreiteten Verfahren wird rosa Rauschen auf die PA gegeben. Es wird der "
               "mittlere "
               "Schallpegel am lautesten Punkt jeweils A und C bewertet gemessen.\nBei gleichem Signal wird "
               "die "
               "Messung am Ersatzimmsionsort wiederholt. Die Differenz ergibt die Korrekturfaktoren.\n"
               "Beispiel:\nmaßgeblicher Immisionsort: 95dB(A) und 97dB(C)\nErsatzimmisionsort: 84dB(A) und "
               "86,3dB(C)\n"
               "K1 berechnet sich dann zu 95-84=11\nK2 entsprechend zu 97-86,3=10.7";
    default:
        return nullptr;
    }
}

constexpr const char* kNegativeWarning =
    "In den meisten Fällen sind K1 und K2 positiv.\nNur wenn das Mikrofon dicht bei den Lautsprechern "
    "plaziert wird, kann K1/2 negativ sein. In diesem Fall ist der Schallpegel am Aufstellungsort höher als "
    "am massgeblichen Immisionspunkt.";

} // namespace

CDIN15905MeasurementDlg::CDIN15905MeasurementDlg(CWnd* pParent) : CDialog(IDD_DIN15905_MEASUREMENT, pParent) {
    RegisterDIN15905DialogTemplates();
    const CTime minute = CutToMinute(DIN15905DialogNow());
    m_protocol.m_measurementBegin = minute;
    m_protocol.m_measurementEnd = minute + CTimeSpan(3600);
    m_protocol.m_id = Random32();
}

void CDIN15905MeasurementDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DIN_FIRM, m_protocol.m_firm);
    DDX_Text(pDX, IDC_DIN_TECHNICIAN, m_protocol.m_technician);
    DDX_Text(pDX, IDC_DIN_SOUND_SYSTEM, m_protocol.m_soundSystem);
    DDX_Text(pDX, IDC_DIN_IMMISSION_POINT, m_protocol.m_immissionPoint);
    DDX_Text(pDX, IDC_DIN_SUBSTITUTE_POINT, m_protocol.m_substitutePoint);
    DDX_Text(pDX, IDC_DIN_K1, m_protocol.m_K1);
    DDX_Text(pDX, IDC_DIN_K2, m_protocol.m_K2);
    DDX_Text(pDX, IDC_DIN_CORRECTION_METHOD, m_protocol.m_correctionMethod);
    DDX_Text(pDX, IDC_DIN_METER_TYPE, m_protocol.m_meterType);
    DDX_Text(pDX, IDC_DIN_METER_SERIAL, m_protocol.m_meterSerial);
    DDX_Text(pDX, IDC_DIN_CALIBRATOR, m_protocol.m_calibrator);
    DDX_Text(pDX, IDC_DIN_CALIBRATION_RESULT, m_protocol.m_calibrationResult);
}

BOOL CDIN15905MeasurementDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    showTimes();
    return TRUE;
}

void CDIN15905MeasurementDlg::showTimes() {
    SetDlgItemText(IDC_DIN_MEASUREMENT_BEGIN, m_protocol.m_measurementBegin.Format("%H:%M"));
    SetDlgItemText(IDC_DIN_MEASUREMENT_END, m_protocol.m_measurementEnd.Format("%H:%M"));
}

void CDIN15905MeasurementDlg::onLoad() {
    const CString path = AskDIN15905ConfigFile(false);
    if (path.IsEmpty())
        return;
    m_protocol.loadMeasurement(path, "");
    UpdateData(FALSE);
    showTimes();
}

void CDIN15905MeasurementDlg::onSave() {
    if (!UpdateData(TRUE))
        return;
    const CString path = AskDIN15905ConfigFile(true);
    if (path.IsEmpty())
        return;
    m_protocol.saveMeasurement(path, "");
}

void CDIN15905MeasurementDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (!(m_protocol.m_K1 >= 0.0) || !(m_protocol.m_K2 >= 0.0))
        AfxMessageBox(kNegativeWarning, MB_OK);
    CDialog::OnOK();
}

BOOL CDIN15905MeasurementDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        if (const char* info = InfoText(id)) {
            AfxMessageBox(info, MB_OK | MB_ICONINFORMATION);
            return TRUE;
        }
        switch (id) {
        case IDC_DIN_SET_MEASUREMENT_BEGIN:
            EditDIN15905Time(this, m_protocol.m_measurementBegin);
            showTimes();
            return TRUE;
        case IDC_DIN_SET_MEASUREMENT_END:
            EditDIN15905Time(this, m_protocol.m_measurementEnd);
            showTimes();
            return TRUE;
        case IDC_DIN_LOAD:
            onLoad();
            return TRUE;
        case IDC_DIN_SAVE:
            onSave();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}
