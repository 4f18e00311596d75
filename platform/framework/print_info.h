#pragma once
// CPrintInfo: one print job of a view (one page): what the print dialog chose and the page's drawing
// rectangle in device units.
#include <functional>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

struct CPrintInfo {
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    // Set by DoPreparePrinting from the print dialog: the PDF file of the page and the printer kind.
    CString m_strOutputPath;
    int m_nPrinterKind = 0;
    // The dialog's next step once the page is written (see PrintDialogAnswer::printed).
    std::function<void(const CString& path)> m_printed;
    CRect m_rectDraw;
};
