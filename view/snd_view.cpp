#include "view/snd_view.h"

#include "common/object_valid.h"
#include "platform/framework/archive.h"
#include "platform/framework/frame_wnd.h"
#include "settings/view_settings.h"
#include "view/snd_doc.h"

IMPLEMENT_DYNCREATE(CSndView, CView)

CSndView::CSndView() {
    m_nTypeTag = OBJECT_VALID_MARK;
}

CSndView::~CSndView() {
    ReleaseSlot();
}

CSndDoc* CSndView::GetDocument() const {
    return dynamic_cast<CSndDoc*>(CView::GetDocument());
}

bool CSndView::TakeSlot(CSndDoc* doc) {
    for (int i = 0; i < CSndDoc::MAX_VIEWS; ++i) {
        CViewSettings*& slot = doc->viewSettings[i];
        if (!slot)
            slot = new CViewSettings();
        else if (slot->ownerView)
            continue;
        slot->ownerView = this;
        m_pSettings = slot;
        m_nView = i;
        m_pSlotDoc = doc;
        ++doc->viewCount;
        return true;
    }
    return false;
}

void CSndView::ReleaseSlot() {
    if (!m_pSlotDoc)
        return;
    if (m_nView >= 0 && m_nView < CSndDoc::MAX_VIEWS && m_pSlotDoc->viewSettings[m_nView] == m_pSettings) {
        delete m_pSettings;
        m_pSlotDoc->viewSettings[m_nView] = nullptr;
    }
    --m_pSlotDoc->viewCount;
    m_pSettings = nullptr;
    m_pSlotDoc = nullptr;
}

void CSndView::OnInitialUpdate() {
    if (!m_bInitialised) {
        CSndDoc* doc = GetDocument();
        if (!doc || !TakeSlot(doc)) {
            // A document holds 256 views at most: this one's frame closes.
            if (CFrameWnd* frame = GetParentFrame())
                frame->PostMessage(WM_CLOSE);
            return;
        }
        if (CFrameWnd* frame = GetParentFrame())
            m_pSettings->frameWindow.restore(frame->GetSafeHwnd());
        m_bInitialised = 1;
    }
    CView::OnInitialUpdate();
}

void CSndView::Serialize(CArchive& ar) {
    CView::Serialize(ar);
    if (ar.IsStoring() && m_pSettings)
        if (CFrameWnd* frame = GetParentFrame())
            m_pSettings->frameWindow.capture(frame->GetSafeHwnd());
}

void CSndView::OnDraw(CDC*) {}
