#include "platform/framework/view.h"

#include "platform/framework/document.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/print_info.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/printer_dc.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate();
}

CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(w))
            return frame;
    return nullptr;
}

void CView::PostNcDestroy() {
    if (m_bAutoDelete)
        delete this;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    if (!pInfo)
        return FALSE;
    PrintDialogRequest request;
    request.owner = GetSafeHwnd();
    const PrintDialogAnswer answer = GetUiBackend().ShowPrintDialog(request);
    if (!answer.ok || answer.path.IsEmpty())
        return FALSE;
    pInfo->m_strOutputPath = answer.path;
    pInfo->m_nPrinterKind = answer.printerKind;
    pInfo->m_printed = answer.printed;
    return TRUE;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    HDC page = CreatePrinterDC(info.m_strOutputPath.GetString(), info.m_nPrinterKind);
    if (!page)
        return;
    CDC dc;
    dc.Attach(page);
    info.m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    OnBeginPrinting(&dc, &info);
    OnPrint(&dc, &info);
    const BOOL written = EndPrinterPage(page);
    OnEndPrinting(&dc, &info);
    if (written && info.m_printed)
        info.m_printed(info.m_strOutputPath);
}
