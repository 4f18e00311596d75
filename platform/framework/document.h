#pragma once
// Document of the document/view model: a title, a path, the views that show it and the open and save
// steps that run its Serialize over the file.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/framework/cmd_target.h"
#include "platform/framework/position.h"

class CView;
class CDocTemplate;
class CException;
class CObject;
struct HMENU__;
typedef HMENU__* HMENU;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& pos) const;
    // OnUpdate of every view but the sender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // A new, empty document: its title "Untitled"; FALSE ends the creation.
    virtual BOOL OnNewDocument();
    // The document read from the file through Serialize; FALSE, after a report to the user, when the
    // file cannot be opened or its archive raises an exception.
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // The document written through Serialize into the file (replaced as a whole, or left as it was when
    // the write fails); FALSE after a report.
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    virtual void DeleteContents() {}
    // The menu of the document's frames; null: the frame's own.
    virtual HMENU GetDefaultMenu() { return nullptr; }
    // Tells the user why an open or save failed.
    virtual void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving);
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
    BOOL m_bModified = FALSE;

private:
    std::vector<CView*> m_views;
};
