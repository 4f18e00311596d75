#pragma once
// Document template: the documents of one kind that are open.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/framework/cmd_target.h"
#include "platform/framework/object.h"
#include "platform/framework/position.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    CDocTemplate(UINT nIDResource, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                 CRuntimeClass* viewClass)
        : m_nIDResource(nIDResource), m_pDocClass(docClass), m_pFrameClass(frameClass),
          m_pViewClass(viewClass) {}
    ~CDocTemplate() override;

    // The parts of the template's resource string ("title\ndoc name\nnew name\nfilter name\nextension\n
    // file type id\nfile type name"); FALSE and an empty text for a part it does not have.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    BOOL GetDocString(CString& rString, DocStringIndex index) const;
    // "filter name|*extension|" for a file dialog, empty without a filter.
    CString GetFileDialogFilter() const;

    void AddDocument(CDocument* doc);
    void RemoveDocument(CDocument* doc);
    POSITION GetFirstDocPosition() const;
    CDocument* GetNextDoc(POSITION& pos) const;

    // A new document (null path) or the document of the file, in a new frame with its view; null when
    // the document, the frame or the file fails.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE);
    // A frame of the template's class with a view on the document, below the main window.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;

private:
    std::vector<CDocument*> m_docs;
};

class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
};
