/*
 * Lets the user choose what the level viewer shows of a recording. OnInitDialog fills three lists
 * from the current members and the logger, and OnOK translates the list positions back into a
 * quantity code, a weighting index and a band frequency. The filling methods and OnOK must agree
 * on entry order, because only positions link them. OnOK also adjusts combinations a single band
 * cannot show, so the members may differ from what was selected.
 */
#include "dialogs/spl_viewer_select_results_dlg.h"

#include <cinttypes>
#include <cmath>

#include "common/numeric_helpers.h"
#include "common/text_format.h"
#include "dialogs/level_dialog_templates.h"
#include "dialogs/measurement_points_memory.h"
#include "dsp/weighting_power.h"
#include "logging/codes/spl_quantity_codes.h"
#include "platform/framework/combo_box.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

// The quantities a single band can show; any other one becomes the Fast level.
bool IsBandQuantity(int code) {
    return code == spl_quantity::kLeq || code == spl_quantity::kFast || code == spl_quantity::kSlow ||
           code == spl_quantity::kPeak || code == spl_quantity::kLeqZ;
}

} // namespace

CSPLViewerSelectResultsDlg::CSPLViewerSelectResultsDlg(CWnd* pParent)
    : CDialog(IDD_SPL_VIEWER_SELECT_RESULTS, pParent) {
    RegisterLevelDialogTemplates();
}

int CSPLViewerSelectResultsDlg::WeightingKind(int index) const {
    // An index outside the logger's configurations, such as -1 for no selection, is passed through
    // unchanged.
    if (m_pLogger && index >= 0 && index < m_pLogger->GetWidebandCount())
        return m_pLogger->GetWidebandWeighting(index);
    return index;
}

CString CSPLViewerSelectResultsDlg::getQuantityName() const {
    return getSPLQuantityLabel(m_nQuantityCode, WeightingKind(m_nWeighting));
}

void CSPLViewerSelectResultsDlg::FillTypeList() {
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SVS_TYPE));
    if (!list)
        return;
    list->ResetContent();
    int selection = 0; // a code the list does not hold selects the first entry
    // With allowed codes, an entry's position is its index in m_allowedCodes; without them it is
    // the distance from kFirstCode. OnOK repeats the same test to decode the selection.
    if (m_allowedCodes.GetSize() > 0) {
        for (int i = 0; i < m_allowedCodes.GetSize(); ++i) {
            const int code = static_cast<int>(m_allowedCodes[i]);
            list->AddString(getSPLQuantityName(code));
            if (code == m_nQuantityCode && selection == 0)
                selection = i;
        }
    } else {
        for (int i = 0; i < kCodeCount; ++i)
            list->AddString(getSPLQuantityName(kFirstCode + i));
        // Code 0x2004 gives position 4; a code outside the 21 leaves the first entry selected.
        const int index = m_nQuantityCode - kFirstCode;
        if (index >= 0 && index < kCodeCount)
            selection = index;
    }
    list->SetCurSel(selection);
}

void CSPLViewerSelectResultsDlg::FillWeightingList() {
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SVS_WEIGHTING));
    if (!list || !m_pLogger)
        return;
    list->ResetContent();
    for (int i = 0; i < m_pLogger->GetWidebandCount(); ++i)
        list->AddString(GetWeightingName(m_pLogger->GetWidebandWeighting(i)));
    // Entries follow the logger's configuration order, so the position is the configuration index
    // itself. An index of -1 leaves the list without a selection.
    list->SetCurSel(m_nWeighting);
}

void CSPLViewerSelectResultsDlg::FillCentreList() {
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SVS_CENTRE));
    if (!list || !m_pLogger)
        return;
    list->ResetContent();
    // The full span entry takes position 0, which moves band i to position i + 1; OnOK subtracts
    // the 1 again.
    list->AddString(GetLangString(1000277));
    int nearest = -1;
    double best = 0.0;
    for (int i = 0; i < m_pLogger->GetBandCount(); ++i) {
        const double centre = m_pLogger->GetBandCentre(i);
        CString text;
        text.Format("%.0f", centre);
        list->AddString(text);
        if (m_dFrequency > 0.0) {
            // The stored frequency need not equal a band centre: the band with the smallest
            // relative difference is selected, and on a tie the earlier one stays.
            const double d = std::fabs(RelativeDifference(m_dFrequency, centre));
            if (nearest < 0 || d < best) {
                nearest = i;
                best = d;
            }
        }
    }
    list->SetCurSel(m_dFrequency > 0.0 && nearest >= 0 ? 1 + nearest : 0);
}

// Without a logger the block count, interval and duration are shown as zero and the start field is
// left alone. The duration is the interval times the blocks, so 600 blocks of 0.5 give 300.
void CSPLViewerSelectResultsDlg::ShowRecording() {
    const int64_t blocks = m_pLogger ? m_pLogger->GetBlockCount() : 0;
    const double interval = m_pLogger ? m_pLogger->GetBlockInterval() : 0.0;
    CString text;
    text.Format("%" PRId64, blocks);
    SetDlgItemText(IDC_SVS_BLOCKS, text);
    SetDlgItemText(IDC_SVS_INTERVAL, FormatDuration(interval));
    SetDlgItemText(IDC_SVS_DURATION, FormatDuration(interval * static_cast<double>(blocks)));
    if (m_pLogger)
        SetDlgItemText(IDC_SVS_START, m_pLogger->GetStartTime().Format("%A, %B %d, %Y %H:%M:%S"));
}

BOOL CSPLViewerSelectResultsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillTypeList();
    FillWeightingList();
    FillCentreList();
    ShowRecording();
    return TRUE;
}

void CSPLViewerSelectResultsDlg::OnOK() {
    auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_SVS_TYPE));
    auto* weightings = static_cast<CComboBox*>(GetDlgItem(IDC_SVS_WEIGHTING));
    auto* centres = static_cast<CComboBox*>(GetDlgItem(IDC_SVS_CENTRE));
    const int type = types ? types->GetCurSel() : -1;
    // A list without selection keeps the present quantity.
    int code = m_nQuantityCode;
    // A position past the end of the allowed codes keeps the present quantity too.
    if (m_allowedCodes.GetSize() > 0) {
        if (type >= 0 && type < m_allowedCodes.GetSize())
            code = static_cast<int>(m_allowedCodes[type]);
    } else if (type >= 0) {
        code = kFirstCode + type;
    }
    // These checks come before any member is written, so a refused choice leaves the dialog open
    // and the members as they were.
    if (code == kClockMaximum) {
        const double interval = m_pLogger ? m_pLogger->GetBlockInterval() : 0.0;
        const double time = m_pLogger ? static_cast<double>(m_pLogger->GetBlockCount()) * interval : 0.0;
        // 20 blocks of 0.5 make 10 and are refused, 24 make 12 and pass. The negated comparison
        // also refuses a NaN, and a missing logger counts as time 0.
        if (!(time >= 12.0)) {
            AfxMessageBox("Die Meßzeit ist zu kurz für den Taktmaximalpegel");
            return;
        }
        if (interval > 5.0) {
            AfxMessageBox("Die Zeitauflösung ist zu gering für den Taktmaximalpegel");
            return;
        }
    }
    m_nQuantityCode = code;
    const int centre = centres ? centres->GetCurSel() : -1;
    // Position 0, no selection or a missing logger all give -1, the full span. Otherwise the exact
    // band centre is taken from the logger, not the rounded text of the list.
    m_dFrequency = centre > 0 && m_pLogger && centre - 1 < m_pLogger->GetBandCount()
                       ? m_pLogger->GetBandCentre(centre - 1)
                       : -1.0;
    if (weightings)
        m_nWeighting = weightings->GetCurSel();
    // This has to follow the reading of the weighting list, because a single band overrides that
    // choice with index 0. A quantity that IsBandQuantity rejects is replaced here without a
    // message.
    if (m_dFrequency > 0.0) {
        m_nWeighting = 0;
        if (!IsBandQuantity(m_nQuantityCode))
            m_nQuantityCode = spl_quantity::kFast;
    }
    EndDialog(IDOK);
}
