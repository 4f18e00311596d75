/*
 * Runs the settings document through its life: created from a template, given views, saved, loaded
 * again, and refused when the file does not fit. The fixture puts an engine with ten fake
 * generator windows in the place the document looks for it, and adds a main frame and a template.
 * New views are asked for by posted commands, so Pump has to run before views are counted. File
 * and LoadInto pass hand-made bytes straight to Serialize, while OnSaveDocument and
 * OpenDocumentFile take the way over real files. The engine, the language and the main window are
 * global, so TearDown puts them back.
 */
#include "view/snd_doc.h"
#include "view/view_app_neighbour.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine_generator_window.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/archive.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/messages.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

using Bytes = std::vector<BYTE>;
// One id serves the string resource, the main frame and the document template, which therefore
// have to agree.
constexpr UINT kTemplate = 11;

// The template makes its child frames from the runtime class, which needs the dynamic-creation
// macros and a default constructor. Nothing else of the frame is changed.
class TestChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(TestChildFrame)
};
IMPLEMENT_DYNCREATE(TestChildFrame, CMDIChildWnd)

// A generator window of the engine's table; its dialog is a plain window made on request.
class FakeGeneratorWindow : public CEngineGeneratorWindow {
public:
    // Adds the argument rather than 1, so a call with 0 leaves no trace; the tests expect a sum of
    // exactly 1.
    void UpdateControls(int all) override { updates += all; }
    int HasWindow() override { return wnd.GetSafeHwnd() != nullptr; }
    // Notes the resource id and makes a visible window at 10, 20 with a size of 300 by 200.
    // Visible matters: when the saving test finds the window hidden, the saving code must have
    // hidden it. The right edge of 310 is expected there too.
    void CreateDialogWindow(int resource) override {
        created = resource;
        wnd.CreateEx(0, nullptr, "gen", WS_OVERLAPPED | WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr);
    }
    void SetTitle(const CString& t) override { title = t; }
    void Show() override {}
    HWND GetWindowHandle() override { return wnd.GetSafeHwnd(); }

    CWnd wnd;
    int updates = 0;
    int created = 0;
    // A start text that no title can equal shows that SetTitle was never called for a slot.
    CString title = "untouched";
};

// Handles everything that waits in the queue, including messages posted meanwhile, and returns
// when it is empty. Without it the posted commands for new windows would stay undone.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

class Document : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultLanguageCode(0);
        SetSoundIn(&engine);
        // The engine keeps bare pointers to the fixture's windows, which is why TearDown has to
        // clear them.
        for (int i = 0; i < 10; ++i)
            engine.m_pSigGenDlg[i] = &gen[i];
        // The fields are divided by line ends and found by their position. The second one, the
        // document name, is left empty on purpose, which a later test relies on.
        RegisterStringResource(kTemplate,
                               "Quorvex\n\nQuorvex\nVexmora Settings (*.wst)\n.wst\nVexmora.Document\n"
                               "Vexmora Document");
        // No delete belongs to this new: as in MFC, a frame window frees itself when TearDown
        // destroys it.
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(main);
        tpl = std::make_unique<CMultiDocTemplate>(kTemplate, RUNTIME_CLASS(CSndDoc),
                                                  RUNTIME_CLASS(TestChildFrame), RUNTIME_CLASS(CSndView));
    }
    void TearDown() override {
        main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        tpl.reset();
        Pump();
        // The windows are declared after the engine and so are destroyed before it; clearing the
        // slots keeps the engine from holding dead pointers in between.
        for (CEngineGeneratorWindow*& w : engine.m_pSigGenDlg)
            w = nullptr;
        SetSoundIn(nullptr);
    }
    CSndDoc* NewDocument(int views) {
        auto* doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        // An ASSERT cannot stand in a function that returns a value, so the failure is noted and
        // the null pointer handed on to the caller.
        EXPECT_NE(doc, nullptr);
        if (doc)
            doc->createViews(views, TRUE);
        Pump();
        return doc;
    }
    int Documents() const {
        int n = 0;
        // GetNextDoc moves the position on by itself and leaves it null after the last document,
        // which ends the loop.
        for (POSITION pos = tpl->GetFirstDocPosition(); pos; tpl->GetNextDoc(pos))
            ++n;
        return n;
    }
    // A file of the given header fields around the engine's block and no views.
    Bytes File(int32_t version, int32_t generators, int32_t views) {
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        ar << version << RECT{5, 6, 405, 306} << generators;
        // The count is written as given but at most ten records follow. A header can thus claim 11
        // or -1 generators, and a view count is likewise never backed by view records.
        for (int i = 0; i < generators && i < 10; ++i) {
            CWindow_settings w;
            w.rect = {i, i, i + 100, i + 100};
            w.Serialize(ar);
        }
        engine.Serialize(ar);
        ar << views;
        // Closing flushes the archive's buffer into the memory file; the bytes taken before that
        // could be incomplete.
        ar.Close();
        return mem.GetData();
    }
    // Turns the archive exception into a result, so a test can check refusals. The cause is kept
    // in the fixture and stays from an earlier call when this one succeeds. The exception comes as
    // a pointer and is freed with Delete.
    bool LoadInto(CSndDoc& doc, const Bytes& bytes) {
        CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&mem, CArchive::load);
        try {
            doc.Serialize(ar);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
            return false;
        }
        return true;
    }

    CSoundIn engine;
    FakeGeneratorWindow gen[10];
    CMDIFrameWnd* main = nullptr;
    std::unique_ptr<CMultiDocTemplate> tpl;
    CapturedMessageBoxes boxes;
    TempDir dir;
    int cause = 0;
};

} // namespace

TEST_F(Document, ThreeWindowsComeBackWithTheirSettingsInSlotOrder) {
    CSndDoc* doc = NewDocument(3);
    ASSERT_EQ(doc->viewCount, 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(doc->viewSettings[i], nullptr);
        // Each slot gets its own number and title, so that records swapped or repeated on loading
        // would be noticed.
        doc->viewSettings[i]->refreshMs = 200 + i;
        doc->viewSettings[i]->windowTitle.Format("window %i", i);
    }
    const std::string path = dir.file("set.wst");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));

    auto* opened = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(path.c_str()));
    ASSERT_NE(opened, nullptr);
    Pump();                    // the posted "new window" commands
    EXPECT_EQ(Documents(), 1); // the first document was closed
    EXPECT_EQ(opened->loadedViewCount, 3);
    EXPECT_EQ(opened->viewCount, 3);
    for (int i = 0; i < 3; ++i) {
        auto* view = dynamic_cast<CSndView*>(opened->findView(i));
        ASSERT_NE(view, nullptr) << i;
        // The view must point at the document's own record, not at a copy, or later changes in the
        // view would not be saved.
        EXPECT_EQ(view->m_pSettings, opened->viewSettings[i]);
        EXPECT_EQ(view->m_pSettings->refreshMs, 200 + i);
        EXPECT_EQ(std::string(view->m_pSettings->windowTitle.GetString()), "window " + std::to_string(i));
    }
    EXPECT_EQ(opened->viewSettings[3], nullptr);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(Document, FourGeneratorRecordsPlaceWindowsOneToFourOnly) {
    CSndDoc doc;
    ASSERT_TRUE(LoadInto(doc, File(CSndDoc::kFileVersion, 4, 0)));
    // The file holds four records, so slots 0 to 3 get a window, one update and a title numbered
    // from 1, while the other six must not be touched at all.
    for (int i = 0; i < 10; ++i) {
        if (i < 4) {
            EXPECT_EQ(gen[i].created, 444) << i;
            EXPECT_EQ(gen[i].updates, 1) << i;
            EXPECT_EQ(std::string(gen[i].title.GetString()), "ASIO Generator #" + std::to_string(i + 1));
        } else {
            EXPECT_EQ(gen[i].created, 0) << i;
            EXPECT_EQ(gen[i].updates, 0) << i;
            EXPECT_EQ(gen[i].title, "untouched") << i;
        }
    }
    EXPECT_EQ(engine.m_bSigGenDlgValid, 1);
    CRect r;
    // The frame takes the rectangle that File writes right after the version.
    main->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(5, 6, 405, 306));
}

TEST_F(Document, OtherVersionIsRefusedWithTheMessageAndTheEngineKeepsItsSettings) {
    const std::string path = dir.file("old.wst");
    {
        // The file is made while the engine still has its earlier settings. The values set further
        // down differ from those in the file, so they can only survive if the refusal comes before
        // the engine's block is read. The version is one below the current 121929.
        Bytes b = File(121928, 10, 0);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    engine.fft_size = 8192;
    engine.m_nWindowType = 5;
    EXPECT_EQ(tpl->OpenDocumentFile(path.c_str()), nullptr);
    Pump();
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.texts[0],
              "This setting file (*.wst) is not supported. Please delete all old *.wst files");
    EXPECT_EQ(boxes.texts.size(), 2u); // then the framework's report of the failed open
    EXPECT_EQ(engine.fft_size, 8192);
    EXPECT_EQ(engine.m_nWindowType, 5);
    EXPECT_EQ(Documents(), 0);
    CSndDoc doc;
    EXPECT_FALSE(LoadInto(doc, File(0, 10, 0)));
    EXPECT_EQ(cause, CArchiveException::badIndex);
}

TEST_F(Document, CountsBeyondTheSlotsAreRefusedBeforeAnythingIsRead) {
    // One step beyond each limit on both sides: ten generators and 256 views are the most, and a
    // negative count is no count.
    struct Case {
        int32_t generators, views;
    } cases[] = {{11, 0}, {-1, 0}, {10, 257}, {10, -1}};
    for (const Case& c : cases) {
        CSndDoc doc;
        Bytes b = File(CSndDoc::kFileVersion, c.generators, c.views);
        // Enough bytes after the counts that only the check can stop the reader.
        b.resize(b.size() + 4096, 0);
        // The cause outlives a call of LoadInto, so without this reset a case could pass on the
        // result of the one before.
        cause = 0;
        EXPECT_FALSE(LoadInto(doc, b)) << c.generators << " " << c.views;
        EXPECT_EQ(cause, CArchiveException::badIndex);
        for (CViewSettings* record : doc.viewSettings)
            EXPECT_EQ(record, nullptr);
        EXPECT_EQ(doc.loadedViewCount, 0);
    }
}

TEST_F(Document, SavingCreatesAMissingGeneratorWindowHiddenAndStoresItsPlacement) {
    CSndDoc* doc = NewDocument(1);
    ASSERT_FALSE(gen[6].HasWindow());
    const std::string path = dir.file("gen.wst");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    EXPECT_EQ(gen[6].created, 444);
    ASSERT_TRUE(gen[6].HasWindow());
    EXPECT_FALSE(gen[6].wnd.IsWindowVisible());

    // Read the stored record of window 7 back.
    std::string bytes;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        std::fclose(f);
    }
    // The header is read by hand in the order the document stores it: version, frame rectangle,
    // number of generators, then the records.
    CMemFile mem(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&mem, CArchive::load);
    int32_t version = 0, count = 0;
    RECT r;
    ar >> version >> r >> count;
    EXPECT_EQ(version, 121929);
    EXPECT_EQ(count, 10);
    CWindow_settings w;
    // The records can only be read one after another. Reading seven of them into the same object
    // leaves the last, that of index 6, in it.
    for (int i = 0; i <= 6; ++i)
        w.Serialize(ar);
    EXPECT_EQ(w.hidden, 1);
    EXPECT_EQ(w.rect.left, 10);
    EXPECT_EQ(w.rect.right, 310);
}

TEST_F(Document, CreateViewsIsClampedToTheSlots) {
    CSndDoc* doc = NewDocument(1);
    ASSERT_EQ(doc->GetViewCount(), 1);
    // A request for 300 is cut to the 256 slots. One view is there already, so 255 commands are
    // posted; none has run yet when the call returns.
    EXPECT_EQ(doc->createViews(300, FALSE), 0);
    int posted = 0;
    MSG m;
    // The commands are taken out of the queue and counted without being dispatched, so no view
    // comes of them. The document still has one view afterwards, and the next request for 3 adds
    // just two.
    while (PeekMessage(&m, main->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
        posted += m.wParam == ID_WINDOW_NEW;
    EXPECT_EQ(posted, 255);
    doc->createViews(3, TRUE);
    EXPECT_EQ(doc->GetViewCount(), 3);
}

TEST_F(Document, NewDocumentClosesTheOtherAndSetsTheEngineUp) {
    NewDocument(2);
    // Both values are moved off their defaults first, otherwise a new document that left the
    // engine alone would pass as well.
    engine.fft_size = 8192;
    engine.m_bDisplayUpdate = 0;
    CSndDoc* second = NewDocument(1);
    EXPECT_EQ(Documents(), 1);
    EXPECT_EQ(second->viewCount, 1);
    EXPECT_EQ(engine.fft_size, 512); // the defaults
    EXPECT_EQ(engine.m_bDisplayUpdate, 1);
}

TEST_F(Document, DefaultMenuByLanguage) {
    RegisterMenuResource(11, [](CMenu& m) { m.AppendMenu(MF_STRING, 1, "english"); });
    RegisterMenuResource(85, [](CMenu& m) { m.AppendMenu(MF_STRING, 1, "german"); });
    RegisterMenuResource(114, [](CMenu& m) { m.AppendMenu(MF_STRING, 1, "italian"); });
    struct Case {
        int language;
        const char* caption;
    } cases[] = {{0, "english"}, {1, "german"}, {2, "italian"}, {3, "english"}};
    // A language without a menu of its own, here 3, falls back to the English one. Every case
    // needs a fresh document, since a document keeps the menu it has loaded even if the language
    // changes.
    for (const Case& c : cases) {
        SetDefaultLanguageCode(c.language);
        CSndDoc doc;
        HMENU h = doc.GetDefaultMenu();
        ASSERT_NE(h, nullptr) << c.language;
        EXPECT_EQ(doc.GetDefaultMenu(), h); // loaded once
        CString caption;
        doc.menu.GetMenuString(0, caption, MF_BYPOSITION);
        EXPECT_EQ(caption, c.caption) << c.language;
    }
    SetDefaultLanguageCode(0);
}

TEST_F(Document, TemplateNamesTheSettingsFiles) {
    CString s;
    EXPECT_TRUE(tpl->GetDocString(s, CDocTemplate::filterName));
    EXPECT_EQ(s, "Vexmora Settings (*.wst)");
    EXPECT_TRUE(tpl->GetDocString(s, CDocTemplate::filterExt));
    EXPECT_EQ(s, ".wst");
    EXPECT_TRUE(tpl->GetDocString(s, CDocTemplate::regFileTypeName));
    EXPECT_EQ(s, "Vexmora Document");
    // The empty second field of the string resource counts as missing, so the call reports
    // failure.
    EXPECT_FALSE(tpl->GetDocString(s, CDocTemplate::docName));
    EXPECT_EQ(tpl->GetFileDialogFilter(), "Vexmora Settings (*.wst)|*.wst|");
}

TEST_F(Document, AFileThatIsNotThereLeavesTheOpenDocumentAndTheOpenedMark) {
    CViewAppNeighbour app;
    SetViewAppNeighbour(&app);
    CSndDoc* doc = NewDocument(1);
    ASSERT_NE(doc, nullptr);
    // The name must fail before the open document is closed: one document remains and the mark
    // stays 0. The same call with a saved file then sets the mark and replaces the document, so
    // the count is again 1.
    EXPECT_EQ(tpl->OpenDocumentFile(dir.file("none.wst").c_str()), nullptr);
    EXPECT_EQ(Documents(), 1);
    EXPECT_EQ(app.m_bDocumentOpened, 0);
    const std::string path = dir.file("there.wst");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    EXPECT_NE(tpl->OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_EQ(app.m_bDocumentOpened, 1);
    EXPECT_EQ(Documents(), 1);
    // The neighbour is a local object and has to be signed off before it goes out of scope.
    SetViewAppNeighbour(nullptr);
}
