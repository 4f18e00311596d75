#pragma once
// View of the document/view model: a window that shows one document.
#include "platform/framework/wnd.h"

class CDocument;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // Called once the frame, the view and the document exist, before the frame is shown.
    virtual void OnInitialUpdate() { Invalidate(); }
    // Draws the view; headless views draw into their off-screen picture.
    virtual void OnDraw(CDC*) {}
    // The frame around the view.
    class CFrameWnd* GetParentFrame() const;

    CDocument* m_pDocument = nullptr;
    // Set by the frame that made the view: the view deletes itself with its window.
    bool m_bAutoDelete = false;

protected:
    void PostNcDestroy() override;
};
