#include "common/controls/tool_bar_combo.h"

#include <cstring>

namespace {
constexpr int kSmDbcsEnabled = 42; // GetSystemMetrics: double-byte character support
}

BEGIN_MESSAGE_MAP(CToolBarCombo, CComboBox)
ON_WM_CREATE()
END_MESSAGE_MAP()

CToolBarCombo::CToolBarCombo()
    : m_nMaxItems(10), m_lfHeight(-10), m_lfWeight(FW_NORMAL), m_strFaceName("MS Sans Serif") {}

CToolBarCombo::~CToolBarCombo() = default;

int CToolBarCombo::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!CreateBoxFont())
        return -1;
    return 0;
}

BOOL CToolBarCombo::CreateBoxFont() {
    LOGFONT lf;
    memset(&lf, 0, sizeof lf);
    if (::GetSystemMetrics(kSmDbcsEnabled)) {
        m_font.CreateStockObject(SYSTEM_FONT);
        SetFont(&m_font, TRUE);
        return TRUE;
    }
    lf.lfHeight = m_lfHeight;
    lf.lfWeight = m_lfWeight;
    snprintf(lf.lfFaceName, LF_FACESIZE, "%s", m_strFaceName.GetString());
    if (!m_font.CreateFontIndirect(&lf))
        return FALSE;
    SetFont(&m_font, TRUE);
    return TRUE;
}

int CToolBarCombo::AddToHistory(LPCSTR lpszText) {
    if (!lpszText || !*lpszText)
        return -1;
    int existing = FindStringExact(-1, lpszText);
    if (existing != CB_ERR)
        DeleteString(static_cast<UINT>(existing));
    // New entries go to the end, so a full history gives up its oldest entry (the first).
    while (m_nMaxItems > 0 && GetCount() >= m_nMaxItems)
        DeleteString(0);
    return InsertString(GetCount(), lpszText);
}
