/*
 * Connects a measurement document with its views, the shared sound engine and the settings file. A
 * new document resets the engine and then applies the startup gain and the stored settings files.
 * Opening a file ends in LoadFile, which places the main and generator windows, loads the engine,
 * parks one settings record per view in viewSettings and finally requests the views that are
 * missing. Both ways first close the template's other documents, since the engine is shared.
 * Errors during loading are thrown as archive exceptions, which make the open fail.
 */
#include "view/snd_doc.h"

#include <cmath>

#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/object_valid.h"
#include "engine/engine_generator_window.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/archive.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/framework/view.h"
#include "platform/system/message_box.h"
#include "platform/system/window_api.h"
#include "texts/lang_string.h"
#include "texts/menu_translation.h"
#include "view/snd_view_link.h"
#include "view/view_app_neighbour.h"

IMPLEMENT_DYNCREATE(CSndDoc, CDocument)

namespace {

constexpr UINT kMenuEnglish = 11;
constexpr UINT kMenuGerman = 85;
constexpr UINT kMenuItalian = 114;
constexpr int kGeneratorDialog = 444;
constexpr int kGeneratorDialogGerman = 790;

int GeneratorDialog() {
    return GetDefaultLanguageCode() == 1 ? kGeneratorDialogGerman : kGeneratorDialog;
}

// Generator window i of the engine's table, created (hidden) when it has no dialog yet; null when no
// generator window is installed there.
CEngineGeneratorWindow* GeneratorWindow(CSoundIn* engine, int i) {
    // The index is not checked here, so callers keep it within 0 to kGeneratorWindows - 1. Without
    // an engine the result is null.
    CEngineGeneratorWindow* window = engine ? engine->m_pSigGenDlg[i] : nullptr;
    if (window && !window->HasWindow()) {
        window->CreateDialogWindow(GeneratorDialog());
        // Saving comes through here as well and must not make dialogs pop up.
        if (HWND hWnd = window->GetWindowHandle())
            ShowWindow(hWnd, SW_HIDE);
    }
    return window;
}

// Gives null for a null pointer, for a view of another class and for one whose type tag does not
// match, so callers need a single test.
CSndViewLink* MeasurementView(CView* view) {
    CSndViewLink* v = dynamic_cast<CSndViewLink*>(view);
    return v && v->m_nTypeTag == OBJECT_VALID_MARK ? v : nullptr;
}

} // namespace

BOOL LoadMenuByNumber(CMenu& menu, UINT number) {
    return LoadMenuResource(number, menu);
}

HMENU GetMenuHandle(const CMenu* menu) {
    return menu ? menu->GetSafeHmenu() : nullptr;
}

CSndDoc::CSndDoc() = default;

CSndDoc::~CSndDoc() {
    // A record still waiting for its view (a load that failed, or windows that never came) has no one
    // else to free it.
    for (CViewSettings*& record : viewSettings)
        if (record && !record->ownerView) {
            delete record;
            record = nullptr;
        }
}

// Counts every view of the document, including those that MeasurementView would reject.
int CSndDoc::GetViewCount() const {
    int n = 0;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        GetNextView(pos);
        ++n;
    }
    return n;
}

// The key is compared with the view's own m_nView, not with its place in the list; the first match
// wins.
CView* CSndDoc::findView(int key) const {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        CSndViewLink* link = MeasurementView(view);
        if (link && link->m_nView == key)
            return view;
    }
    return nullptr;
}

CWnd* CSndDoc::getFirstViewWnd() const {
    CSndViewLink* view = MeasurementView(findView(0));
    return view ? view->m_pFirstViewWnd : nullptr;
}

int CSndDoc::createViews(int count, BOOL send) {
    if (count > MAX_VIEWS)
        count = MAX_VIEWS;
    CWnd* main = AfxGetMainWnd();
    // Views are only added: with 2 open and 5 wanted three commands go out, while with 5 open and
    // 2 wanted the difference is -3 and the loop does not run.
    const int missing = count - GetViewCount();
    for (int i = 0; main && i < missing; ++i) {
        // A sent command is handled before the loop goes on. Posted ones wait for the message
        // loop, so without send the new views do not exist yet when this function returns.
        if (send)
            main->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
        else
            main->PostMessage(WM_COMMAND, ID_WINDOW_NEW);
    }
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (CView* view = GetNextView(pos))
            if (view->GetSafeHwnd())
                view->UpdateWindow();
    if (main && main->GetSafeHwnd()) {
        main->PostMessage(WM_ERASEBKGND);
        main->PostMessage(WM_PAINT);
        if (CMDIFrameWnd* mdi = dynamic_cast<CMDIFrameWnd*>(main))
            if (mdi->m_wndMDIClient.GetSafeHwnd()) {
                mdi->m_wndMDIClient.SendMessage(WM_ERASEBKGND);
                mdi->m_wndMDIClient.SendMessage(WM_PAINT);
            }
    }
    return 0;
}

void CSndDoc::CloseOtherDocuments() {
    CDocTemplate* tpl = GetDocTemplate();
    if (!tpl)
        return;
    // Collected first, because closing a document takes it out of the list that the position walks
    // through.
    std::vector<CDocument*> others;
    for (POSITION pos = tpl->GetFirstDocPosition(); pos;)
        if (CDocument* doc = tpl->GetNextDoc(pos))
            if (doc != this)
                others.push_back(doc);
    for (CDocument* doc : others)
        doc->OnCloseDocument();
}

BOOL CSndDoc::OnNewDocument() {
    CSoundIn* engine = GetSoundIn();
    CloseOtherDocuments();
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (engine) {
        engine->Close();
        engine->SetDefaults();
        CViewAppNeighbour* app = GetViewAppNeighbour();
        // A gain of 0 leaves the engine's defaults alone. 20 dB gives the factor 10^(20/20) = 10
        // and -20 dB gives 0.1; the same gain is also kept in dB as the level offset.
        if (app && app->m_dStartupInputGain_dB != 0.0) {
            engine->m_fCalibrationFactor =
                static_cast<float>(std::pow(10.0, app->m_dStartupInputGain_dB / 20.0));
            engine->m_fLevelOffset_dB = static_cast<float>(app->m_dStartupInputGain_dB);
            engine->m_bLevelOffset = 1;
        }
        // The order counts: what ReadSettings takes from the second file is applied after the
        // first file and after the startup gain.
        for (int id : {1002, 1003}) {
            const CString path = GetAppFolderTree().GetPath(id);
            if (FileExistsLong(path))
                engine->ReadSettings(path);
        }
        engine->m_bDisplayUpdate = 1;
    }
    // Posted, so the tiling waits for the message loop and runs after this function has returned.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_WINDOW_TILE_VERT);
    return TRUE;
}

BOOL CSndDoc::OnOpenDocument(LPCSTR lpszPathName) {
    // Cleared up front, so that a load that fails early does not leave the count of the previous
    // file.
    loadedViewCount = 0;
    // A file that is not there is reported and changes nothing: the open document stays.
    if (!lpszPathName || !FileExistsLong(lpszPathName))
        return CDocument::OnOpenDocument(lpszPathName);
    CViewAppNeighbour* app = GetViewAppNeighbour();
    // Kept because the flag is set before the load; a failed load puts the old value back.
    const int opened = app ? app->m_bDocumentOpened : 0;
    if (app)
        app->m_bDocumentOpened = 1;
    CloseOtherDocuments();
    if (CDocument::OnOpenDocument(lpszPathName))
        return TRUE;
    if (app)
        app->m_bDocumentOpened = opened;
    return FALSE;
}

void CSndDoc::OnCloseDocument() {
    CDocument::OnCloseDocument();
}

HMENU CSndDoc::GetDefaultMenu() {
    // Loads only while there is no menu yet; later calls return the same handle.
    if (!menu.GetSafeHmenu()) {
        const int language = GetDefaultLanguageCode();
        const UINT number = language == 1 ? kMenuGerman : language == 2 ? kMenuItalian : kMenuEnglish;
        // Languages 0, 1 and 2 use their menu resource as it is. Any other code, such as 3, starts
        // from the English menu and is translated in place.
        if (LoadMenuByNumber(menu, number) && language != 0 && language != 1 && language != 2)
            TranslateMenu(&menu, language);
        if (menu.GetSafeHmenu())
            if (CViewAppNeighbour* app = GetViewAppNeighbour())
                app->FillPresetMenu(menu);
    }
    return GetMenuHandle(&menu);
}

void CSndDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        StoreFile(ar);
    else
        LoadFile(ar);
}

void CSndDoc::StoreFile(CArchive& ar) {
    CSoundIn* engine = GetSoundIn();
    ar << kFileVersion;
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (CView* view = GetNextView(pos))
            view->Serialize(ar);

    RECT frame = {0, 0, 0, 0};
    if (CWnd* main = AfxGetMainWnd())
        if (main->GetSafeHwnd())
            main->GetWindowRect(&frame);
    ar << frame;

    ar << static_cast<int32_t>(kGeneratorWindows);
    for (int i = 0; i < kGeneratorWindows; ++i) {
        CWindow_settings placement;
        CEngineGeneratorWindow* window = GeneratorWindow(engine, i);
        // A slot without a window still writes a placement, so the number of records matches the
        // count written above.
        placement.capture(window ? window->GetWindowHandle() : nullptr);
        placement.Serialize(ar);
    }

    if (engine)
        engine->Serialize(ar);

    // The count written is the number of records that follow, so the file stays readable even when a
    // view has no record.
    std::vector<CViewSettings*> records;
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (CSndViewLink* view = MeasurementView(GetNextView(pos)))
            if (view->m_pSettings)
                records.push_back(view->m_pSettings);
    ar << static_cast<int32_t>(records.size());
    for (CViewSettings* record : records)
        record->Serialize(ar);
}

void CSndDoc::LoadFile(CArchive& ar) {
    CSoundIn* engine = GetSoundIn();
    if (engine) {
        engine->Close();
        // Stays 0 until the load has come through to the end; a throw on the way leaves it 0.
        engine->m_bSigGenDlgValid = 0;
        engine->m_bDisplayUpdate = 0;
        engine->m_nViewUpdateRequest = 0;
    }

    int32_t version = 0;
    ar >> version;
    // Only the exact version is accepted. The throw leaves Serialize at once, so nothing after the
    // version is applied.
    if (version != kFileVersion) {
        AfxMessageBox("This setting file (*.wst) is not supported. Please delete all old *.wst files", MB_OK);
        AfxThrowArchiveException(CArchiveException::badIndex);
    }

    RECT frame = {0, 0, 0, 0};
    ar >> frame;
    // The file holds corners, not a size: left 100 and right 900 give a width of 800.
    if (CWnd* main = AfxGetMainWnd())
        if (main->GetSafeHwnd())
            main->SetWindowPos(nullptr, frame.left, frame.top, frame.right - frame.left,
                               frame.bottom - frame.top, 0);

    int32_t generators = 0;
    ar >> generators;
    // More records than the ten windows would leave the engine block read from the wrong place.
    if (generators < 0 || generators > kGeneratorWindows)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (int i = 0; i < generators; ++i) {
        CWindow_settings placement;
        // Read even when there is no window for it, because the archive must move on to the next
        // record.
        placement.Serialize(ar);
        if (CEngineGeneratorWindow* window = GeneratorWindow(engine, i))
            placement.restore(window->GetWindowHandle());
    }

    if (engine) {
        engine->Serialize(ar);
        // A value below -1 marks the file as bad; -1 itself passes. The engine gets 10 before the
        // throw, so it does not keep the bad value.
        if (engine->m_dResistor < -1.0) {
            engine->m_dResistor = 10.0;
            AfxThrowArchiveException(CArchiveException::badIndex);
        }
    }

    int32_t views = 0;
    ar >> views;
    // The document has 256 slots; a larger count would write past them.
    if (views < 0 || views > MAX_VIEWS)
        AfxThrowArchiveException(CArchiveException::badIndex);
    loadedViewCount = views;
    for (int i = 0; i < views; ++i) {
        // An existing record is filled in place rather than replaced, so pointers held to it stay
        // valid.
        if (!viewSettings[i])
            viewSettings[i] = new CViewSettings();
        viewSettings[i]->Serialize(ar);
    }

    // Comes after the engine block, so the controls are refreshed once the engine's settings have
    // been read.
    for (int i = 0; i < generators; ++i) {
        CEngineGeneratorWindow* window = engine ? engine->m_pSigGenDlg[i] : nullptr;
        if (!window)
            continue;
        window->UpdateControls(1);
        CString title;
        title.Format("ASIO Generator #%i", i + 1);
        window->SetTitle(title);
    }
    if (engine)
        engine->m_bSigGenDlgValid = 1;

    // Posting is intended here: the commands are handled after the load, when all records in
    // viewSettings are filled.
    createViews(loadedViewCount, FALSE);

    // A file with no views may leave slot 0 empty; the engine then keeps its band fraction.
    if (viewSettings[0] && engine)
        engine->m_nBandFraction = viewSettings[0]->bandFraction;
}
