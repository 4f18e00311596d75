#pragma once
// CSndView: the measurement view, one window of a measurement document. At its initialisation it takes
// the first free slot of its document's 256 settings records (its key, m_nView) and gives it back when
// it goes.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/framework/view.h"
#include "view/snd_view_link.h"

class CSndDoc;
class CViewSettings;

class CSndView : public CView, public CSndViewLink {
    DECLARE_DYNCREATE(CSndView)
public:
    CSndView();
    ~CSndView() override;

    CSndDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    // Writes nothing: storing captures the frame's placement into the settings record, which the
    // document writes.
    void Serialize(CArchive& ar) override;

    int m_bInitialised = 0;
    CString m_strName; // the view's name, shown in its frame's title

private:
    // Takes the first slot that is empty (with a new record) or holds a record without a view; false
    // when all 256 are taken.
    bool TakeSlot(CSndDoc* doc);
    void ReleaseSlot();
    CSndDoc* m_pSlotDoc = nullptr;
};
