#pragma once
// CToolBarCombo: the combo box a tool bar carries in place of a button, with its own small font and a
// history of the most recent texts.
#include "platform/framework/combo_box.h"
#include "platform/graphics/font.h"

class CToolBarCombo : public CComboBox {
public:
    CToolBarCombo();
    ~CToolBarCombo() override;

    // Adds the text as the newest entry (an equal entry moves there); -1 for an empty text.
    int AddToHistory(LPCSTR lpszText);

    CFont m_font;
    int m_nMaxItems;
    int m_lfHeight;
    int m_lfWeight;
    CString m_strFaceName;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    BOOL CreateBoxFont();

    DECLARE_MESSAGE_MAP()
};
