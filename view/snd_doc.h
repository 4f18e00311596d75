#pragma once
// CSndDoc: one measurement set-up — its measurement views, the settings record of each (256 slots),
// the placements of the main window and of the ten generator windows, and the engine's settings
// block — and its settings file "*.wst". Only one document is open at a time.
#include <cstdint>

#include "platform/framework/document.h"
#include "platform/framework/menu.h"
#include "settings/view_settings.h"

class CView;
class CWnd;

class CSndDoc : public CDocument {
    DECLARE_DYNCREATE(CSndDoc)
public:
    enum { MAX_VIEWS = 256 };
    static constexpr int32_t kFileVersion = 121929;
    static constexpr int kGeneratorWindows = 10;

    CSndDoc();
    ~CSndDoc() override;

    void Serialize(CArchive& ar) override;
    BOOL IsModified() override { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) override { m_bModified = bModified; }
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL CanCloseFrame(CWnd*) { return TRUE; }
    HMENU GetDefaultMenu() override;

    // The first measurement view whose key is `key`, or null.
    CView* findView(int key) const;
    // The child-window pointer that view 0 keeps, or null.
    CWnd* getFirstViewWnd() const;
    // Brings the number of windows on the document up to count (at most 256) by the main frame's
    // "new window" command, sent or posted; 0.
    int createViews(int count, BOOL send = FALSE);
    // Every view of the document, measurement view or not.
    int GetViewCount() const;

    CMenu menu;
    int32_t viewCount = 0;
    int32_t loadedViewCount = 0;
    CViewSettings* viewSettings[MAX_VIEWS] = {};

private:
    void CloseOtherDocuments();
    void StoreFile(CArchive& ar);
    void LoadFile(CArchive& ar);
};

// Loading a menu resource by its number into a menu object, and a menu object's handle (null for a
// null object).
BOOL LoadMenuByNumber(CMenu& menu, UINT number);
HMENU GetMenuHandle(const CMenu* menu);
