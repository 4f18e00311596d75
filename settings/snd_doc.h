#pragma once
// The measurement document: the settings of up to 256 views and the views that show them.
#include "platform/framework/document.h"
#include "settings/view_settings.h"

class CView;

class CSndDoc : public CDocument {
    DECLARE_DYNCREATE(CSndDoc)
public:
    enum { MAX_VIEWS = 256 };
    CSndDoc();
    ~CSndDoc() override;

    // Makes the document have at least n views (each in a new frame of the document's template);
    // the number of views afterwards.
    int createViews(int n);
    // The view at the position (from 0) of the document's list, or null.
    CView* findView(int index) const;
    int GetViewCount() const;
    // The reader of the settings files is not part of the document yet: no file opens (the caller
    // keeps the new document it has).
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;

    CViewSettings m_viewSettings[MAX_VIEWS];
};
