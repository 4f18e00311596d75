/*
 * Edits a list of frequencies as text, directly in an array owned by the caller. OnInitDialog
 * turns the array into text, and OnOK parses the text into the same array and updates the count.
 * Without an array the page shows an empty list and OnOK leaves the count alone.
 */
#include "dialogs/disp_prop_marker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/clock.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CDispProp_marker, CPropertyPage)

CDispProp_marker::CDispProp_marker() : CPropertyPage(IDD_DISPPROP_MARKER) {
    RegisterDisplayDialogTemplates();
}

int CDispProp_marker::ParseFrequencies(const char* text, double* values, int maxValues) {
    if (!text || !values)
        return 0;
    int count = 0;
    double last = -1e9;
    const char* p = text;
    while (*p && count < maxValues) {
        const char* end = std::strpbrk(p, "\r\n");
        const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (length > MAX_LINE)
            break;
        if (length > 0) {
            const double v = std::atof(std::string(p, length).c_str());
            if (v != 0 && v != last) {
                values[count++] = v;
                last = v;
            }
        }
        if (!end)
            break;
        // A CR LF pair is one line break; a single CR or LF also ends a line.
        p = end + (end[0] == '\r' && end[1] == '\n' ? 2 : 1);
    }
    return count;
}

void CDispProp_marker::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MARKER_SHOW, m_bShow);
    DDX_Text(pDX, IDC_MARKER_LIST, m_strFrequencies);
}

BOOL CDispProp_marker::OnInitDialog() {
    // The text must be complete before the base call below, whose data exchange copies it to the
    // edit field.
    m_strFrequencies.Empty();
    const int count = m_pFrequencies ? std::clamp(m_nCount, 0, static_cast<int>(MAX_MARKERS)) : 0;
    for (int i = 0; i < count; ++i) {
        CString line;
        line.Format("%f\r\n", m_pFrequencies[i]);
        m_strFrequencies += line;
    }
    CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_MARKER_SHOW, GetLangString(1000307));
    SetDlgItemText(IDC_MARKER_LABEL, GetLangString(1000030) + ": " + GetLangString(1000308));
    return TRUE;
}

void CDispProp_marker::OnOK() {
    Sleep(100);
    if (m_pFrequencies && m_hWnd) {
        GetDlgItemText(IDC_MARKER_LIST, m_strFrequencies);
        m_nCount = ParseFrequencies(m_strFrequencies, m_pFrequencies, MAX_MARKERS);
    }
    CPropertyPage::OnOK();
}
