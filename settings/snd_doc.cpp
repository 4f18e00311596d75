#include "settings/snd_doc.h"

#include "platform/framework/doc_template.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/view.h"

IMPLEMENT_DYNCREATE(CSndDoc, CDocument)

CSndDoc::CSndDoc() = default;
CSndDoc::~CSndDoc() = default;

int CSndDoc::GetViewCount() const {
    int n = 0;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        GetNextView(pos);
        ++n;
    }
    return n;
}

CView* CSndDoc::findView(int index) const {
    int i = 0;
    for (POSITION pos = GetFirstViewPosition(); pos; ++i) {
        CView* view = GetNextView(pos);
        if (i == index)
            return view;
    }
    return nullptr;
}

int CSndDoc::createViews(int n) {
    CDocTemplate* tpl = GetDocTemplate();
    if (n > MAX_VIEWS)
        n = MAX_VIEWS;
    while (tpl && GetViewCount() < n) {
        CFrameWnd* frame = tpl->CreateNewFrame(this, nullptr);
        if (!frame)
            break;
        tpl->InitialUpdateFrame(frame, this);
    }
    return GetViewCount();
}

BOOL CSndDoc::OnOpenDocument(LPCSTR) {
    return FALSE;
}
