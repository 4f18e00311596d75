#pragma once
// CDispProp_sheet: the display property sheet of a measurement view; its pages are added by the
// command that shows it (RunDisplayProperties).
#include "platform/framework/property_sheet.h"

class CDispProp_sheet : public CPropertySheet {
    DECLARE_DYNAMIC(CDispProp_sheet)
public:
    explicit CDispProp_sheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
};
