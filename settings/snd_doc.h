#pragma once
#include <cstdint>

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
    // A settings file of another version is refused with a message. The readers of the engine block
    // and of the view records are not part of the program yet: no file opens (the caller keeps the
    // document it has).
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    static constexpr int32_t kFileVersion = 121929;

    CViewSettings m_viewSettings[MAX_VIEWS];
};
