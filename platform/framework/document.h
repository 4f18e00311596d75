#pragma once
// Document of the document/view model: a title, a path and the views that show it.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/framework/cmd_target.h"
#include "platform/framework/position.h"

class CView;
class CDocTemplate;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& pos) const;

    // A new, empty document: its title "Untitled"; FALSE ends the creation.
    virtual BOOL OnNewDocument();
    // The document read from the file; FALSE when it cannot be.
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // Closes every frame that shows the document; the document ends with its last view.
    virtual void OnCloseDocument();

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(const char* title) { m_strTitle = title; }
    const CString& GetPathName() const { return m_strPathName; }
    void SetPathName(const char* path) { m_strPathName = path; }

    CDocTemplate* m_pDocTemplate = nullptr;
    CString m_strTitle;
    CString m_strPathName;
    // Set by the template that made the document: it ends with its last view.
    BOOL m_bAutoDelete = FALSE;

private:
    std::vector<CView*> m_views;
};
