#include "view/snd_view.h"

#include "settings/snd_doc.h"

IMPLEMENT_DYNCREATE(CSndView, CView)

CSndView::CSndView() = default;
CSndView::~CSndView() = default;

CSndDoc* CSndView::GetDocument() const {
    return dynamic_cast<CSndDoc*>(CView::GetDocument());
}

void CSndView::OnInitialUpdate() {
    CView::OnInitialUpdate();
}

void CSndView::OnDraw(CDC*) {}
