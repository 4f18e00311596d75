/*
 * Forwards caption, parent and first page to the property sheet base.
 */
#include "dialogs/disp_prop_sheet.h"

IMPLEMENT_DYNAMIC(CDispProp_sheet, CPropertySheet)

CDispProp_sheet::CDispProp_sheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}
