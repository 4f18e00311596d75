#include "settings/snd_doc.h"

#include <cstdint>

#include "platform/framework/doc_template.h"
#include "platform/framework/file.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/view.h"
#include "platform/system/message_box.h"

IMPLEMENT_DYNCREATE(CSndDoc, CDocument)

CSndDoc::CSndDoc() = default;
CSndDoc::~CSndDoc() = default;

int CSndDoc::GetViewCount() const {
    int n = 0;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        GetNextView(pos);
        ++n;
    }
    return n;
}

CView* CSndDoc::findView(int index) const {
    int i = 0;
    for (POSITION pos = GetFirstViewPosition(); pos; ++i) {
        CView* view = GetNextView(pos);
        if (i == index)
            return view;
    }
    return nullptr;
}

int CSndDoc::createViews(int n) {
    CDocTemplate* tpl = GetDocTemplate();
    if (n > MAX_VIEWS)
        n = MAX_VIEWS;
    while (tpl && GetViewCount() < n) {
        CFrameWnd* frame = tpl->CreateNewFrame(this, nullptr);
        if (!frame)
            break;
        tpl->InitialUpdateFrame(frame, this);
    }
    return GetViewCount();
}

BOOL CSndDoc::OnOpenDocument(LPCSTR lpszPathName) {
    CFile file;
    if (!lpszPathName || !file.Open(lpszPathName, CFile::modeRead))
        return FALSE;
    unsigned char word[4] = {};
    if (file.Read(word, 4) != 4)
        return FALSE; // ends before its version: a failed open
    const int32_t version = static_cast<int32_t>(static_cast<uint32_t>(word[0]) | static_cast<uint32_t>(word[1]) << 8 |
                                                 static_cast<uint32_t>(word[2]) << 16 |
                                                 static_cast<uint32_t>(word[3]) << 24);
    if (version != kFileVersion) {
        AfxMessageBox("This setting file (*.wst) is not supported. Please delete all old *.wst files", MB_OK);
        return FALSE;
    }
    // A file of this version holds the engine's settings block and the views' records, whose readers
    // the engine and the view records do not have yet: the open fails and the caller keeps its document.
    return FALSE;
}
