#include "platform/framework/doc_template.h"

#include <algorithm>

#include "platform/framework/document.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::~CDocTemplate() {
    std::vector<CDocument*> docs = m_docs;
    for (CDocument* d : docs) {
        d->m_pDocTemplate = nullptr;
        if (d->m_bAutoDelete && d->GetFirstViewPosition() == nullptr)
            delete d; // a document whose frames are gone but that was never shown
    }
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    CString text = LoadStringResource(m_nIDResource);
    int start = 0;
    for (int part = 0; start <= text.GetLength(); ++part) {
        int end = text.Find('\n', start);
        if (end < 0)
            end = text.GetLength();
        if (part == static_cast<int>(index)) {
            rString = text.Mid(start, end - start);
            return !rString.IsEmpty();
        }
        start = end + 1;
    }
    return FALSE;
}

CString CDocTemplate::GetFileDialogFilter() const {
    CString name, ext;
    if (!GetDocString(name, filterName) || !GetDocString(ext, filterExt))
        return CString();
    return name + "|*" + ext + "|";
}

void CDocTemplate::AddDocument(CDocument* doc) {
    if (!doc || std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end())
        return;
    m_docs.push_back(doc);
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
    auto it = std::find(m_docs.begin(), m_docs.end(), doc);
    if (it == m_docs.end())
        return;
    m_docs.erase(it);
    doc->m_pDocTemplate = nullptr;
}

POSITION CDocTemplate::GetFirstDocPosition() const {
    return qvx::FirstPosition(m_docs);
}

CDocument* CDocTemplate::GetNextDoc(POSITION& pos) const {
    return qvx::NextAt(m_docs, pos);
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*) {
    if (!m_pFrameClass)
        return nullptr;
    CObject* object = m_pFrameClass->CreateObject();
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    CWnd* parent = AfxGetMainWnd();
    if (CMDIFrameWnd* mdi = dynamic_cast<CMDIFrameWnd*>(parent))
        parent = &mdi->m_wndMDIClient;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | (parent ? WS_CHILD : 0),
                          parent, &context))
        return nullptr; // the frame deleted itself with its window
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
    if (CMDIChildWnd* child = dynamic_cast<CMDIChildWnd*>(pFrame))
        if (CMDIFrameWnd* mdi = child->GetMDIFrame())
            mdi->MDIActivate(child);
}

CDocument* CDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    if (!m_pDocClass)
        return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    CDocument* doc = dynamic_cast<CDocument*>(object);
    if (!doc) {
        delete object;
        return nullptr;
    }
    AddDocument(doc);
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        delete doc;
        return nullptr;
    }
    doc->m_bAutoDelete = TRUE;
    BOOL ok = lpszPathName ? doc->OnOpenDocument(lpszPathName) : doc->OnNewDocument();
    if (!ok) {
        frame->DestroyWindow(); // takes the view and with it the document
        return nullptr;
    }
    if (lpszPathName) {
        doc->SetPathName(lpszPathName);
        CString title = lpszPathName;
        int slash = title.ReverseFind('/');
        doc->SetTitle(slash < 0 ? title : title.Mid(slash + 1));
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
