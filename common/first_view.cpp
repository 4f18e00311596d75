#include "common/first_view.h"

#include "platform/framework/doc_template.h"
#include "platform/framework/document.h"
#include "platform/framework/view.h"
#include "platform/framework/win_app.h"

CView* GetFirstView() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return nullptr;
    POSITION tp = app->GetFirstDocTemplatePosition();
    CDocTemplate* templ = app->GetNextDocTemplate(tp);
    if (!templ)
        return nullptr;
    POSITION dp = templ->GetFirstDocPosition();
    CDocument* doc = templ->GetNextDoc(dp);
    if (!doc)
        return nullptr;
    POSITION vp = doc->GetFirstViewPosition();
    return doc->GetNextView(vp);
}
