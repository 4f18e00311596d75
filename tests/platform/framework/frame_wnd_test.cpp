#include "platform/framework/frame_wnd.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/framework/doc_template.h"
#include "platform/framework/document.h"
#include "platform/framework/drop_files.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/framework/view.h"
#include "platform/framework/win_app.h"
#include "platform/system/messages.h"
#include "tests/support/scoped_config_home.h"

namespace {

std::vector<std::string> g_route;

class RouteDoc : public CDocument {
    DECLARE_DYNCREATE(RouteDoc)
public:
    void OnDocCommand() { g_route.push_back("doc"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteDoc, CDocument)
BEGIN_MESSAGE_MAP(RouteDoc, CDocument)
ON_COMMAND(901, OnDocCommand)
END_MESSAGE_MAP()

class RouteView : public CView {
    DECLARE_DYNCREATE(RouteView)
public:
    void OnInitialUpdate() override { ++initialUpdates; }
    void OnViewCommand() { g_route.push_back("view"); }
    int initialUpdates = 0;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteView, CView)
BEGIN_MESSAGE_MAP(RouteView, CView)
ON_COMMAND(900, OnViewCommand)
END_MESSAGE_MAP()

class RouteChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(RouteChild)
};
IMPLEMENT_DYNCREATE(RouteChild, CMDIChildWnd)

class RouteFrame : public CMDIFrameWnd {
public:
    void OnFrameCommand() { g_route.push_back("frame"); }
    LRESULT OnDrop(WPARAM w, LPARAM) {
        HDROP drop = reinterpret_cast<HDROP>(w);
        files = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        char name[64];
        DragQueryFile(drop, 1, name, sizeof name);
        second = name;
        DragQueryPoint(drop, &point);
        DragFinish(drop);
        return 0;
    }
    UINT files = 0;
    std::string second;
    POINT point{};
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteFrame, CMDIFrameWnd)
ON_COMMAND(902, OnFrameCommand)
ON_MESSAGE(WM_DROPFILES, OnDrop)
END_MESSAGE_MAP()

} // namespace

TEST(FrameWnd, TemplateMakesDocumentFrameAndViewAndRoutesCommands) {
    RegisterStringResource(8101, "Title\n\nDoc");
    RouteFrame* main = new RouteFrame;
    ASSERT_TRUE(main->LoadFrame(8101));
    AfxSetMainWnd(main);
    CMultiDocTemplate tpl(8101, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(RouteChild), RUNTIME_CLASS(RouteView));
    CDocument* doc = tpl.OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    RouteView* view = dynamic_cast<RouteView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_EQ(view->GetDocument(), doc);
    CString title;
    child->GetWindowText(title);
    EXPECT_EQ(title, "Title - Untitled");
    g_route.clear();
    for (UINT id : {900u, 901u, 902u})
        main->SendMessage(WM_COMMAND, id);
    EXPECT_EQ(g_route, (std::vector<std::string>{"view", "doc", "frame"}));

    // Tiling is the frame's own command.
    main->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ);
    EXPECT_EQ(main->m_lastArrange, ID_WINDOW_TILE_HORZ);

    DragAcceptFiles(main->GetSafeHwnd(), TRUE);
    EXPECT_TRUE(DeliverDroppedFiles(main->GetSafeHwnd(), {"/a.wav", "/b.wav"}, POINT{20, 30}));
    EXPECT_EQ(main->files, 2u);
    EXPECT_EQ(main->second, "/b.wav");

    // The main window's end ends the loop.
    main->DestroyWindow();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    MSG m;
    bool quit = false;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        quit = quit || m.message == WM_QUIT;
    EXPECT_TRUE(quit);
}

TEST(WinApp, RecentFileListIsReadAndWrittenUnderTheRegistryKey) {
    ScopedConfigHome config;
    {
        CWinApp app("Probe");
        app.m_pszProfileName = "Probe";
        app.SetRegistryKey("Quorvex");
        app.LoadStdProfileSettings(4);
        EXPECT_TRUE(app.GetRecentFiles().empty());
        for (const char* f : {"/1.wst", "/2.wst", "/1.wst"})
            app.AddToRecentFileList(f);
        EXPECT_EQ(app.GetRecentFiles().size(), 2u);
        app.ExitInstance();
    }
    CWinApp again("Probe");
    again.m_pszProfileName = "Probe";
    again.SetRegistryKey("Quorvex");
    again.LoadStdProfileSettings(4);
    ASSERT_EQ(again.GetRecentFiles().size(), 2u);
    EXPECT_EQ(again.GetRecentFiles()[0], "/1.wst");
    EXPECT_EQ(again.GetProfileString("Recent File List", "File2", ""), "/2.wst");
}
