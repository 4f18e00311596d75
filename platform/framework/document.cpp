#include "platform/framework/document.h"

#include <algorithm>
#include <string>

#include "platform/framework/archive.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"
#include "platform/system/atomic_file.h"
#include "platform/system/message_box.h"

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

POSITION CDocument::GetFirstViewPosition() const {
    return qvx::FirstPosition(m_views);
}

CView* CDocument::GetNextView(POSITION& pos) const {
    return qvx::NextAt(m_views, pos);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (v != pSender)
            v->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument() {
    m_strPathName.Empty();
    m_strTitle = "Untitled";
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
    if (!lpszPathName || !*lpszPathName)
        return FALSE;
    std::string bytes;
    if (!ReadWholeFile(lpszPathName, bytes)) {
        CFileException e(CFileException::fileNotFound, -1, lpszPathName);
        ReportSaveLoadException(lpszPathName, &e, FALSE);
        return FALSE;
    }
    CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    file.SetFilePath(lpszPathName);
    DeleteContents();
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        ReportSaveLoadException(lpszPathName, e, FALSE);
        e->Delete();
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
    if (!lpszPathName || !*lpszPathName)
        return FALSE;
    CMemFile file;
    file.SetFilePath(lpszPathName);
    try {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        ReportSaveLoadException(lpszPathName, e, TRUE);
        e->Delete();
        return FALSE;
    }
    const std::vector<BYTE>& data = file.GetData();
    if (WriteFileAtomically(lpszPathName, std::string(data.begin(), data.end()), true) != 0) {
        CFileException e(CFileException::accessDenied, -1, lpszPathName);
        ReportSaveLoadException(lpszPathName, &e, TRUE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving) {
    CString text;
    text.Format(bSaving ? "Failed to save document %s." : "Failed to open document %s.",
                lpszPathName ? lpszPathName : "");
    if (e) {
        CString reason = e->GetErrorText();
        if (!reason.IsEmpty())
            text += "\n" + reason;
    }
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument() {
    std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (CFrameWnd* frame = v->GetParentFrame())
            if (frame->GetSafeHwnd())
                frame->DestroyWindow();
}
