#pragma once
// View of the document/view model: a window that shows one document.
#include "platform/framework/wnd.h"

class CDocument;
class CObject;
struct CPrintInfo;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // Called once the frame, the view and the document exist, before the frame is shown.
    virtual void OnInitialUpdate() { Invalidate(); }
    // The document changed (CDocument::UpdateAllViews); the plain view repaints.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // Draws the view; headless views draw into their off-screen picture.
    virtual void OnDraw(CDC*) {}
    // The view became the active one of the main frame (bActivate) or stopped being it.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
        (void)bActivate, (void)pActivateView, (void)pDeactiveView;
    }
    // Printing: preparing (FALSE ends the print job), the start and the end of the job.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) {
        (void)pInfo;
        return TRUE;
    }
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) { (void)pDC, (void)pInfo; }
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) { (void)pDC, (void)pInfo; }
    // Draws one printed page; the plain view draws it as it draws the screen.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    // Shows the print dialog (the UI backend's): FALSE when it was cancelled.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // The print command (ID_FILE_PRINT): prepare, begin, the page, end; the page is written as the PDF
    // file the print dialog named.
    afx_msg void OnFilePrint();
    // The frame around the view.
    class CFrameWnd* GetParentFrame() const;

    CDocument* m_pDocument = nullptr;
    // Set by the frame that made the view: the view deletes itself with its window.
    bool m_bAutoDelete = false;

protected:
    void PostNcDestroy() override;
};
