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

    CDocument* m_pDocument = nullptr;
};
