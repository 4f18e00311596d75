#include "platform/framework/document.h"

#include <algorithm>
#include <cstdio>

#include "platform/framework/doc_template.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/view.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument() {
    for (CView* v : m_views)
        v->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::AddView(CView* view) {
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    if (view->m_pDocument && view->m_pDocument != this)
        view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
    if (m_views.empty() && m_bAutoDelete)
        delete this;
}

POSITION CDocument::GetFirstViewPosition() const { return qvx::FirstPosition(m_views); }

CView* CDocument::GetNextView(POSITION& pos) const { return qvx::NextAt(m_views, pos); }

BOOL CDocument::OnNewDocument() {
    m_strPathName.Empty();
    m_strTitle = "Untitled";
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
    // A document class that reads files overrides this; the plain document only needs a readable file.
    if (!lpszPathName || !*lpszPathName)
        return FALSE;
    FILE* f = std::fopen(lpszPathName, "rb");
    if (!f)
        return FALSE;
    std::fclose(f);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (CFrameWnd* frame = v->GetParentFrame())
            if (frame->GetSafeHwnd())
                frame->DestroyWindow();
}
