#include "platform/framework/frame_wnd.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/framework/cmd_ui.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/document.h"
#include "platform/framework/drop_files.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/framework/menu.h"
#include "platform/framework/statusbar.h"
#include "platform/framework/toolbar.h"
#include "platform/framework/view.h"
#include "platform/framework/win_app.h"
#include "platform/graphics/icon_resources.h"
#include "platform/system/messages.h"
#include "platform/system/mouse_activation.h"
#include "platform/system/window_api.h"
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

namespace {

int g_checked = 1;

class UpdateView : public CView {
    DECLARE_DYNCREATE(UpdateView)
public:
    void OnCommand910() {}
    void OnUpdate910(CCmdUI* ui) { ui->SetCheck(g_checked); }
    void OnUpdate911(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnCommand912() {}
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(UpdateView, CView)
BEGIN_MESSAGE_MAP(UpdateView, CView)
ON_COMMAND(910, OnCommand910)
ON_UPDATE_COMMAND_UI(910, OnUpdate910)
ON_UPDATE_COMMAND_UI(911, OnUpdate911)
ON_COMMAND(912, OnCommand912)
END_MESSAGE_MAP()

void BuildUpdateMenu(CMenu& menu) {
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 910, "Checked");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, 911, "Disabled");
    popup.AppendMenu(MF_STRING, 912, "Handled");
    popup.AppendMenu(MF_STRING, 913, "Nobody");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), "Menu");
}

// Counts its idle calls; the second one ends the loop.
class IdleApp : public CWinApp {
public:
    IdleApp() : CWinApp("IdleProbe") {}
    BOOL OnIdle(LONG lCount) override {
        counts.push_back(lCount);
        CWinApp::OnIdle(lCount);
        if (lCount == 1)
            PostQuitMessage(0);
        return TRUE;
    }
    std::vector<LONG> counts;
};

} // namespace

TEST(FrameWnd, IdleTimeUpdatesToolBarButtonsAndAnOpeningPopupItsMenuItemsThroughTheCommandRoute) {
    ScopedConfigHome config;
    RegisterStringResource(8102, "Update\n\nDoc");
    RegisterMenuResource(8102, BuildUpdateMenu);
    IdleApp app;
    RouteFrame* main = new RouteFrame;
    ASSERT_TRUE(main->LoadFrame(8102));
    AfxSetMainWnd(main);
    app.m_pMainWnd = main;
    CToolBar bar;
    ASSERT_TRUE(bar.Create(main));
    const UINT buttons[] = {910, ID_SEPARATOR, 911, 912, 913};
    ASSERT_TRUE(bar.SetButtons(buttons, 5));
    main->EnableDocking(CBRS_ALIGN_ANY);
    main->DockControlBar(&bar);
    CMultiDocTemplate tpl(8102, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(RouteChild),
                          RUNTIME_CLASS(UpdateView));
    ASSERT_NE(tpl.OpenDocumentFile(nullptr), nullptr);

    // The loop runs the idle work when the queue is empty: count 0, then 1 (the second call ends it).
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1}));

    EXPECT_EQ(bar.GetButtonStyle(0) & TBBS_CHECKED, TBBS_CHECKED);
    EXPECT_EQ(bar.GetButtonStyle(2) & TBBS_DISABLED, TBBS_DISABLED);
    EXPECT_EQ(bar.GetButtonStyle(3) & TBBS_DISABLED, 0u); // a command handler without an update one
    EXPECT_EQ(bar.GetButtonStyle(4) & TBBS_DISABLED, TBBS_DISABLED); // nobody handles it
    // The menu's items take their states when their pop-up opens, as the display opens it.
    CMenu* popup = main->GetMenu()->GetSubMenu(0);
    const auto open = [&] {
        main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()),
                          MAKELPARAM(0, FALSE));
    };
    EXPECT_EQ(popup->GetMenuState(910, MF_BYCOMMAND) & MF_CHECKED, 0u);
    open();
    EXPECT_EQ(popup->GetMenuState(910, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(popup->GetMenuState(911, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(popup->GetMenuState(912, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(popup->GetMenuState(913, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

    // The buttons follow the handler's answer at the next idle update, the items when the pop-up opens
    // again.
    g_checked = 0;
    main->OnIdleUpdateCmdUI();
    EXPECT_EQ(bar.GetButtonStyle(0) & TBBS_CHECKED, 0u);
    EXPECT_EQ(popup->GetMenuState(910, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    open();
    EXPECT_EQ(popup->GetMenuState(910, MF_BYCOMMAND) & MF_CHECKED, 0u);

    main->DestroyWindow();
    app.m_pMainWnd = nullptr;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

namespace {

// A tool bar of two buttons at the top of the frame and a status bar of one pane at its bottom.
bool DockToolAndStatusBar(CFrameWnd* main, CToolBar& bar, CStatusBar& status) {
    const UINT buttons[] = {910, 911};
    const UINT panes[] = {ID_SEPARATOR};
    if (!bar.Create(main) || !bar.SetButtons(buttons, 2) || !status.Create(main) ||
        !status.SetIndicators(panes, 1))
        return false;
    main->EnableDocking(CBRS_ALIGN_ANY);
    main->DockControlBar(&bar);
    main->DockControlBar(&status, AFX_IDW_DOCKBAR_BOTTOM);
    return true;
}

} // namespace

TEST(FrameWnd, MultiDocumentClientAreaLiesBetweenTheBars) {
    ScopedConfigHome config;
    RegisterStringResource(8103, "Bars\n\nDoc");
    RegisterMenuResource(8103, BuildUpdateMenu);
    // Laid out after the frame is shown, and while it is still hidden (as during its creation): the
    // bars count as shown by their own style, not by the hidden frame around them.
    for (bool shownFirst : {true, false}) {
        SCOPED_TRACE(shownFirst ? "shown, then laid out" : "laid out while hidden");
        RouteFrame* main = new RouteFrame;
        ASSERT_TRUE(main->LoadFrame(8103));
        CToolBar bar;
        CStatusBar status;
        ASSERT_TRUE(DockToolAndStatusBar(main, bar, status));
        if (shownFirst)
            main->ShowWindow(SW_SHOW);
        main->MoveWindow(0, 0, 600, 400);
        CWnd* client = main->GetDlgItem(AFX_IDW_MDICLIENT);
        ASSERT_NE(client, nullptr);
        CRect frame, clientRect, barRect, statusRect;
        main->GetClientRect(&frame);
        main->ClientToScreen(&frame);
        client->GetWindowRect(&clientRect);
        bar.GetWindowRect(&barRect);
        status.GetWindowRect(&statusRect);
        // Nothing of the child frames hides under a bar: the client area starts below the tool bar and
        // ends above the status bar, over the frame's whole width.
        EXPECT_GT(barRect.Height(), 0);
        EXPECT_EQ(clientRect.top, barRect.bottom);
        EXPECT_EQ(clientRect.bottom, statusRect.top);
        EXPECT_EQ(clientRect.left, frame.left);
        EXPECT_EQ(clientRect.right, frame.right);
        main->DestroyWindow();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

TEST(FrameWnd, ToolBarsInARowAreAsWideAsTheirButtonsAndWrapWhenTheFrameIsFull) {
    ScopedConfigHome config;
    RegisterStringResource(8105, "Rows\n\nDoc");
    RouteFrame* main = new RouteFrame;
    ASSERT_TRUE(main->LoadFrame(8105));
    CToolBar bars[3];
    const UINT buttons[] = {910, 911, 912, 913, 914};
    main->EnableDocking(CBRS_ALIGN_ANY);
    for (CToolBar& bar : bars) {
        ASSERT_TRUE(bar.Create(main));
        ASSERT_TRUE(bar.SetButtons(buttons, 5));
        main->DockControlBar(&bar);
    }
    main->ShowWindow(SW_SHOW);
    main->MoveWindow(0, 0, 300, 200);
    CRect last;
    bars[0].GetItemRect(4, &last);
    CRect r[3];
    for (int i = 0; i < 3; ++i) {
        bars[i].GetWindowRect(&r[i]);
        main->ScreenToClient(&r[i]);
    }
    // Two bars side by side, each a little wider than its buttons; the third starts the next row.
    EXPECT_EQ(r[0].left, 0);
    EXPECT_GT(r[0].Width(), last.right);
    EXPECT_LT(r[0].Width(), 300 / 2);
    EXPECT_EQ(r[1].left, r[0].right);
    EXPECT_EQ(r[1].top, 0);
    EXPECT_EQ(r[2].left, 0);
    EXPECT_EQ(r[2].top, r[0].bottom);
    CRect client;
    main->GetDlgItem(AFX_IDW_MDICLIENT)->GetWindowRect(&client);
    main->ScreenToClient(&client);
    EXPECT_EQ(client.top, r[2].bottom);
    main->DestroyWindow();
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

namespace {

// The child frames of the client area from the top of the stack down.
std::vector<HWND> Stack(CMDIFrameWnd& main) {
    std::vector<HWND> order;
    for (CWnd* w = main.m_wndMDIClient.GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT))
        order.push_back(w->GetSafeHwnd());
    return order;
}

} // namespace

TEST(FrameWnd, ChildFramesStackByActivationClicksAndCascade) {
    ScopedConfigHome config;
    RegisterStringResource(8104, "Stack\n\nDoc");
    RouteFrame* main = new RouteFrame;
    ASSERT_TRUE(main->LoadFrame(8104));
    AfxSetMainWnd(main);
    main->MoveWindow(0, 0, 800, 600);
    CMultiDocTemplate tpl(8104, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(RouteChild), RUNTIME_CLASS(RouteView));
    ASSERT_NE(tpl.OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* first = main->MDIGetActive();
    ASSERT_NE(tpl.OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* second = main->MDIGetActive();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, first);
    // The frame made last is active and on top.
    EXPECT_EQ(Stack(*main), (std::vector<HWND>{second->GetSafeHwnd(), first->GetSafeHwnd()}));

    // Activated by the program, the first comes to the top.
    main->MDIActivate(first);
    EXPECT_EQ(Stack(*main), (std::vector<HWND>{first->GetSafeHwnd(), second->GetSafeHwnd()}));

    // A click in the second frame's view activates that frame (the view asks its parents).
    CView* view = second->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(main->GetSafeHwnd()),
                                MAKELPARAM(1, WM_LBUTTONDOWN)),
              MA_ACTIVATE);
    EXPECT_EQ(main->MDIGetActive(), second);
    EXPECT_EQ(Stack(*main).front(), second->GetSafeHwnd());
    // A click outside every child frame activates nothing else.
    EXPECT_EQ(main->SendMessage(WM_MOUSEACTIVATE, 0, MAKELPARAM(1, WM_LBUTTONDOWN)), MA_ACTIVATE);
    EXPECT_EQ(main->MDIGetActive(), second);

    // Cascade: the active frame comes last, furthest down and right, on top of the others.
    main->MDIActivate(first);
    main->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
    CRect a, b;
    first->GetWindowRect(&a);
    second->GetWindowRect(&b);
    EXPECT_EQ(a.left - b.left, 24);
    EXPECT_EQ(a.top - b.top, 24);
    EXPECT_EQ(Stack(*main), (std::vector<HWND>{first->GetSafeHwnd(), second->GetSafeHwnd()}));
    EXPECT_EQ(main->MDIGetActive(), first);

    // The active frame closed, the next one in the stack becomes active.
    first->DestroyWindow();
    EXPECT_EQ(main->MDIGetActive(), second);
    main->DestroyWindow();
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

namespace {

// A shown main frame of 800 x 600 with a tool bar and a status bar, the program's main window, ended with
// the fixture.
struct MainFrameWithBars {
    RouteFrame* main = nullptr;
    CToolBar bar;
    CStatusBar status;
    bool Make(UINT id) {
        RouteFrame* frame = new RouteFrame;
        if (!frame->LoadFrame(id))
            return false; // the frame deleted itself with its window
        main = frame;
        AfxSetMainWnd(main);
        if (!DockToolAndStatusBar(main, bar, status))
            return false;
        main->ShowWindow(SW_SHOW);
        main->MoveWindow(0, 0, 800, 600);
        return true;
    }
    ~MainFrameWithBars() {
        if (main)
            main->DestroyWindow();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

} // namespace

// A maximised child fills the client area between the bars and follows it when the main window is
// resized or maximised; its view fills the child frame; a restored child keeps its own size.
TEST(FrameWnd, AMaximisedChildFollowsTheClientAreaAndItsViewFillsIt) {
    ScopedConfigHome config;
    RegisterStringResource(8106, "Zoom\n\nDoc");
    MainFrameWithBars m;
    ASSERT_TRUE(m.Make(8106));
    RouteFrame* main = m.main;
    CToolBar& bar = m.bar;
    CStatusBar& status = m.status;
    CMultiDocTemplate tpl(8106, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(RouteChild), RUNTIME_CLASS(RouteView));
    ASSERT_NE(tpl.OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(tpl.OpenDocumentFile(nullptr) != nullptr);
    CMDIChildWnd* other = main->MDIGetActive();
    ASSERT_NE(other, child);
    other->MoveWindow(10, 10, 300, 200);
    child->ShowWindow(SW_MAXIMIZE);
    auto expectFills = [&](const char* when) {
        SCOPED_TRACE(when);
        CRect area, barRect, statusRect, frame, viewRect, childClient;
        main->m_wndMDIClient.GetWindowRect(&area);
        bar.GetWindowRect(&barRect);
        status.GetWindowRect(&statusRect);
        EXPECT_EQ(area.top, barRect.bottom);
        EXPECT_EQ(area.bottom, statusRect.top);
        child->GetWindowRect(&frame);
        EXPECT_EQ(frame, area);
        child->GetClientRect(&childClient);
        child->ClientToScreen(&childClient);
        child->GetActiveView()->GetWindowRect(&viewRect);
        EXPECT_EQ(viewRect, childClient);
        CRect restored;
        other->GetWindowRect(&restored);
        EXPECT_EQ(restored.Width(), 300);
        EXPECT_EQ(restored.Height(), 200);
    };
    expectFills("maximised at 800 x 600");
    main->MoveWindow(0, 0, 1500, 1000);
    expectFills("main window made larger");
    main->ShowWindow(SW_MAXIMIZE);
    expectFills("main window maximised");
}

TEST(WinApp, LoadIconGivesTheProgramsIconResourceOfTheId) {
    const uint32_t px[4] = {0xFF102030u, 0xFF405060u, 0, 0xFF708090u};
    RegisterIconResource(61310, 2, 2, px);
    CWinApp app("IconProbe");
    EXPECT_EQ(app.LoadIcon(61310), ::LoadIcon(nullptr, MAKEINTRESOURCE(61310)));
    EXPECT_NE(app.LoadIcon(61310), nullptr);
    EXPECT_EQ(app.LoadIcon(61311), nullptr);
}

// Tiled child frames fill the client area between the bars, and go on filling it when the area changes
// (the desktop framing the main window, the main window resized or maximised, a bar hidden) while they
// stay where the tiling put them; a frame moved since, or a cascade, keeps its place.
TEST(FrameWnd, TiledChildrenFollowTheClientAreaWhileTheyKeepTheirTiles) {
    ScopedConfigHome config;
    RegisterStringResource(8107, "Tile\n\nDoc");
    struct Case {
        const char* name;
        UINT arrange;
        bool moveOne;
        void (*change)(CMDIFrameWnd& main, CToolBar& bar);
        bool follows;
    };
    const Case cases[] = {
        {"framed by the desktop", ID_WINDOW_TILE_VERT, false,
         [](CMDIFrameWnd& main, CToolBar&) {
             SetWindowFrame(main.GetSafeHwnd(), RECT{1, 43, 1, 1});
         },
         true},
        {"main window made larger", ID_WINDOW_TILE_HORZ, false,
         [](CMDIFrameWnd& main, CToolBar&) { main.MoveWindow(0, 0, 1500, 1000); }, true},
        {"main window maximised", ID_WINDOW_TILE_VERT, false,
         [](CMDIFrameWnd& main, CToolBar&) { main.ShowWindow(SW_MAXIMIZE); }, true},
        {"tool bar hidden", ID_WINDOW_TILE_VERT, false,
         [](CMDIFrameWnd& main, CToolBar& bar) {
             main.ShowControlBar(&bar, FALSE, FALSE);
             main.RecalcLayout();
         },
         true},
        {"a tile moved before", ID_WINDOW_TILE_VERT, true,
         [](CMDIFrameWnd& main, CToolBar&) { main.MoveWindow(0, 0, 1500, 1000); }, false},
        {"cascaded", ID_WINDOW_CASCADE, false,
         [](CMDIFrameWnd& main, CToolBar&) { main.MoveWindow(0, 0, 1500, 1000); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainFrameWithBars m;
        ASSERT_TRUE(m.Make(8107));
        RouteFrame* main = m.main;
        CToolBar& bar = m.bar;
        CStatusBar& status = m.status;
        CMultiDocTemplate tpl(8107, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(RouteChild),
                              RUNTIME_CLASS(RouteView));
        ASSERT_NE(tpl.OpenDocumentFile(nullptr), nullptr);
        ASSERT_NE(tpl.OpenDocumentFile(nullptr), nullptr);
        CMDIChildWnd* active = main->MDIGetActive();
        main->SendMessage(WM_COMMAND, c.arrange);
        std::vector<CRect> before;
        for (CMDIChildWnd* child : main->GetChildFrames()) {
            if (c.moveOne && child == active)
                child->MoveWindow(5, 5, 200, 150);
            CRect r;
            child->GetWindowRect(&r);
            main->m_wndMDIClient.ScreenToClient(&r);
            before.push_back(r);
        }
        c.change(*main, bar);
        CRect area, barRect, statusRect;
        main->m_wndMDIClient.GetWindowRect(&area);
        status.GetWindowRect(&statusRect);
        EXPECT_EQ(area.bottom, statusRect.top);
        if (bar.GetStyle() & WS_VISIBLE) {
            bar.GetWindowRect(&barRect);
            EXPECT_EQ(area.top, barRect.bottom);
        }
        // Followed: the two tiles side by side (or one above the other) cover the whole area; the
        // active frame was placed last, on the right (or at the bottom).
        const std::vector<CMDIChildWnd*> children = main->GetChildFrames();
        ASSERT_EQ(children.size(), 2u);
        CRect a, b, view, inner;
        children[0]->GetWindowRect(&a);
        children[1]->GetWindowRect(&b);
        if (c.follows) {
            const bool vert = c.arrange == ID_WINDOW_TILE_VERT;
            const CRect first = vert ? CRect(area.left, area.top, area.left + area.Width() / 2, area.bottom)
                                     : CRect(area.left, area.top, area.right, area.top + area.Height() / 2);
            const CRect second =
                vert ? CRect(first.right, area.top, first.right + area.Width() / 2, area.bottom)
                     : CRect(area.left, first.bottom, area.right, first.bottom + area.Height() / 2);
            EXPECT_EQ(a, second);
            EXPECT_EQ(b, first);
            children[0]->GetClientRect(&inner);
            children[0]->ClientToScreen(&inner);
            children[0]->GetActiveView()->GetWindowRect(&view);
            EXPECT_EQ(view, inner);
        } else {
            for (size_t i = 0; i < children.size(); ++i) {
                CRect now;
                children[i]->GetWindowRect(&now);
                main->m_wndMDIClient.ScreenToClient(&now);
                EXPECT_EQ(now, before[i]) << "frame " << i;
            }
        }
    }
}
