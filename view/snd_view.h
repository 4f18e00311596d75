#pragma once
// The measurement view: one window of a measurement document. It draws nothing yet.
#include "platform/framework/view.h"

class CSndDoc;

class CSndView : public CView {
    DECLARE_DYNCREATE(CSndView)
public:
    CSndView();
    ~CSndView() override;

    CSndDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    CString m_strName; // the view's name, shown in its frame's title
};
