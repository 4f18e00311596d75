// Top-level windows under a window manager: a window's rectangle holds the frame the window manager
// draws around it, so a window moved to a place has its frame's corner there and its client area inside;
// a window without a caption has no frame; child windows lie in the client area.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/framework/frame_wnd.h"
#include "platform/framework/menu.h"
#include "platform/framework/toolbar.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/messages.h"
#include "platform/system/window_api.h"
#include "tests/support/background_program.h"
#include "tests/support/gtk_test_desktop.h"

namespace {

using gtk_test_desktop::RunFor;

LRESULT PlainProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    return DefWindowProc(h, msg, w, l);
}

struct ScreenRect {
    int left, top, right, bottom;
};

// Where the window manager's frame of the GTK window lies on the screen.
ScreenRect FrameOnScreen(GtkWidget* top) {
    GdkRectangle r{0, 0, 0, 0};
    gdk_window_get_frame_extents(gtk_widget_get_window(top), &r);
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// Where the GTK window itself (the client area) lies on the screen.
ScreenRect ClientOnScreen(GtkWidget* top) {
    GdkWindow* w = gtk_widget_get_window(top);
    int x = 0, y = 0;
    gdk_window_get_origin(w, &x, &y);
    return {x, y, x + gdk_window_get_width(w), y + gdk_window_get_height(w)};
}

// Where a widget lies on the screen.
ScreenRect WidgetOnScreen(GtkWidget* w) {
    const gtk_test_desktop::ScreenBox b = gtk_test_desktop::OnScreen(w);
    return {b.x, b.y, b.x + b.w, b.y + b.h};
}

// The GTK widget that shows a window of the layer.
GtkWidget* WidgetOf(GtkWidget* top, HWND h) {
    GtkWidget* found = nullptr;
    gtk_test_desktop::ForEachWidget(top, [&](GtkWidget* w) {
        if (!found && g_object_get_data(G_OBJECT(w), "qvx-hwnd") == h)
            found = w;
    });
    return found;
}

void BuildFrameMenu(CMenu& menu) {
    CMenu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 9601, "item");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
}

std::unique_ptr<BackgroundProgram> g_wm;

class WindowFrameDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!gtk_test_desktop::Start("1024x768x24") || XvfbDisplay::Find("openbox").empty())
            return;
        g_wm = std::make_unique<BackgroundProgram>(std::vector<std::string>{"openbox", "--sm-disable"});
        WNDCLASS wc{};
        wc.lpfnWndProc = &PlainProc;
        wc.lpszClassName = "QvxFramedTest";
        RegisterClass(&wc);
    }
    static void TearDownTestSuite() { g_wm.reset(); }
    void SetUp() override {
        if (!gtk_test_desktop::Server()->Installed() || XvfbDisplay::Find("openbox").empty())
            GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/install-deps)";
        ASSERT_TRUE(gtk_test_desktop::Shown()) << "GTK could not open the display";
        ASSERT_TRUE(g_wm && g_wm->Started()) << "openbox did not start";
    }
    // Runs the loop until the window manager framed the window and the layer took the frame (5 s at most).
    static GtkWidget* Framed(HWND h, const char* title) {
        for (int i = 0; i < 100; ++i) {
            RunFor(50);
            GtkWidget* top = gtk_test_desktop::Toplevel(title);
            if (top && gtk_widget_get_mapped(top) && GetWindowFrame(h).top > 0) {
                RunFor(200);
                return top;
            }
        }
        return nullptr;
    }
    // Runs the loop until the frame stands at the place (3 s at most).
    static void SettleAt(GtkWidget* top, int x, int y) {
        for (int i = 0; i < 60; ++i) {
            const ScreenRect f = FrameOnScreen(top);
            if (f.left == x && f.top == y)
                break;
            RunFor(50);
        }
        RunFor(200);
    }
};

} // namespace

TEST_F(WindowFrameDesktopTest, AWindowsRectangleIsItsFrameAndItsClientAreaLiesInside) {
    HWND h = CreateWindow("QvxFramedTest", "framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 120, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindow("QvxFramedTest", "child", WS_CHILD | WS_VISIBLE, 10, 15, 50, 40, h, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    GtkWidget* top = Framed(h, "framed");
    ASSERT_NE(top, nullptr) << "no title bar came from the window manager";
    SettleAt(top, 100, 120);
    const RECT frame = GetWindowFrame(h);
    EXPECT_GE(frame.top, 10) << "a title bar is more than a border";
    // Placed when it was created, and moved by the program: the frame's corner is at the place, the
    // window's rectangle is the frame's, the client area is what the frame leaves.
    struct Place {
        int x, y, w, h;
    };
    for (const Place& p : {Place{100, 120, 300, 200}, Place{300, 250, 320, 220}}) {
        if (p.x != 100) {
            MoveWindow(h, p.x, p.y, p.w, p.h, TRUE);
            SettleAt(top, p.x, p.y);
        }
        const ScreenRect f = FrameOnScreen(top), c = ClientOnScreen(top);
        EXPECT_EQ(f.left, p.x);
        EXPECT_EQ(f.top, p.y);
        EXPECT_EQ(f.right, p.x + p.w);
        EXPECT_EQ(f.bottom, p.y + p.h);
        RECT wr{};
        GetWindowRect(h, &wr);
        EXPECT_EQ(wr.left, p.x) << "the layer's rectangle left the frame's place";
        EXPECT_EQ(wr.top, p.y);
        EXPECT_EQ(wr.right - wr.left, p.w);
        EXPECT_EQ(wr.bottom - wr.top, p.h);
        RECT cr{};
        GetClientRect(h, &cr);
        EXPECT_EQ(cr.right, c.right - c.left);
        EXPECT_EQ(cr.bottom, c.bottom - c.top);
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ(origin.x, c.left);
        EXPECT_EQ(origin.y, c.top);
        EXPECT_GT(c.top, f.top) << "the client area covers the title bar";
        // The child lies where the client area's coordinates put it.
        RECT chr{};
        GetWindowRect(child, &chr);
        EXPECT_EQ(chr.left, c.left + 10);
        EXPECT_EQ(chr.top, c.top + 15);
    }
    DestroyWindow(h);
    RunFor(100);
}

TEST_F(WindowFrameDesktopTest, AWindowWithoutACaptionHasNoFrame) {
    HWND h = CreateWindow("QvxFramedTest", "panel", WS_POPUP | WS_VISIBLE, 60, 70, 120, 90, nullptr, nullptr,
                          nullptr, nullptr);
    GtkWidget* top = nullptr;
    for (int i = 0; i < 60 && !top; ++i) {
        RunFor(50);
        top = gtk_test_desktop::Toplevel("panel");
        if (top && !gtk_widget_get_mapped(top))
            top = nullptr;
    }
    ASSERT_NE(top, nullptr);
    SettleAt(top, 60, 70);
    const ScreenRect c = ClientOnScreen(top);
    EXPECT_EQ(c.left, 60);
    EXPECT_EQ(c.top, 70);
    EXPECT_EQ(c.right - c.left, 120);
    EXPECT_EQ(c.bottom - c.top, 90);
    const RECT frame = GetWindowFrame(h);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.left, 0);
    RECT cr{};
    GetClientRect(h, &cr);
    EXPECT_EQ(cr.right, 120);
    EXPECT_EQ(cr.bottom, 90);
    DestroyWindow(h);
    RunFor(100);
}

TEST_F(WindowFrameDesktopTest, AWindowPlacedAtAViewsCornerLeavesTheMenuAndToolBarsFree) {
    // A frame with a menu bar, a tool bar and a window below them; a captioned pop-up placed at that
    // window's top-left corner, as the program lines its read-out windows up over a plot.
    RegisterStringResource(9600, "Bars");
    RegisterMenuResource(9600, BuildFrameMenu);
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(9600, WS_OVERLAPPEDWINDOW));
    frame->MoveWindow(40, 30, 600, 400);
    CToolBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT ids[] = {100, 101, 102};
    bar.SetButtons(ids, 3);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    HWND view =
        CreateWindow("QvxFramedTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame->GetSafeHwnd(),
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    GtkWidget* top = Framed(frame->GetSafeHwnd(), "Bars");
    ASSERT_NE(top, nullptr);
    frame->RecalcLayout();
    RunFor(300);
    HWND readout = CreateWindow("QvxFramedTest", "readout", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 160, 90,
                                frame->GetSafeHwnd(), nullptr, nullptr, nullptr);
    GtkWidget* shown = Framed(readout, "readout");
    ASSERT_NE(shown, nullptr);
    RECT v{};
    GetWindowRect(view, &v);
    MoveWindow(readout, v.left, v.top, 160, 90, TRUE);
    SettleAt(shown, v.left, v.top);
    GtkWidget* barWidget = WidgetOf(top, bar.GetSafeHwnd());
    GtkWidget* viewWidget = WidgetOf(top, view);
    GtkWidget* menuBar = nullptr;
    gtk_test_desktop::ForEachWidget(top, [&](GtkWidget* w) {
        if (!menuBar && GTK_IS_MENU_BAR(w))
            menuBar = w;
    });
    ASSERT_NE(barWidget, nullptr);
    ASSERT_NE(viewWidget, nullptr);
    ASSERT_NE(menuBar, nullptr);
    const ScreenRect f = FrameOnScreen(shown), onScreenBar = WidgetOnScreen(barWidget),
                     onScreenView = WidgetOnScreen(viewWidget), onScreenMenu = WidgetOnScreen(menuBar);
    // The layer's rectangles are where the screen shows the windows.
    EXPECT_EQ(onScreenView.left, v.left);
    EXPECT_EQ(onScreenView.top, v.top);
    EXPECT_EQ(f.left, v.left);
    EXPECT_EQ(f.top, v.top) << "the title bar is not where the window was placed";
    EXPECT_GE(f.top, onScreenBar.bottom) << "the title bar covers the tool bar";
    EXPECT_GE(f.top, onScreenMenu.bottom) << "the title bar covers the menu bar";
    // The frame's client area begins below its menu bar.
    POINT origin{0, 0};
    ClientToScreen(frame->GetSafeHwnd(), &origin);
    EXPECT_EQ(origin.y, onScreenMenu.bottom);
    DestroyWindow(readout);
    frame->DestroyWindow();
    RunFor(100);
}

// The window manager's reports of a window's place may give another one: its frame's corner (openbox
// sends that while it maps a window, before or after the right one), or while it frames a window shown
// again the places that window passes through. The window stays where the program put it.
TEST_F(WindowFrameDesktopTest, TheWindowManagersReportsOfOtherPlacesDoNotMoveAWindow) {
    HWND h = CreateWindow("QvxFramedTest", "reported", WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 150, 160, 60,
                          nullptr, nullptr, nullptr, nullptr);
    GtkWidget* top = Framed(h, "reported");
    ASSERT_NE(top, nullptr);
    SettleAt(top, 200, 150);
    const RECT frame = GetWindowFrame(h);
    ASSERT_GT(frame.top, 0);
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // A report as the window manager sends it: a synthetic configure event of the window.
    const auto report = [&](int x, int y) {
        const Window xid = GDK_WINDOW_XID(gtk_widget_get_window(top));
        XEvent e{};
        e.xconfigure.type = ConfigureNotify;
        e.xconfigure.event = xid;
        e.xconfigure.window = xid;
        e.xconfigure.x = x;
        e.xconfigure.y = y;
        e.xconfigure.width = 160 - frame.left - frame.right;
        e.xconfigure.height = 60 - frame.top - frame.bottom;
        XSendEvent(display, xid, False, StructureNotifyMask, &e);
        XFlush(display);
    };
    const struct {
        const char* what;
        bool shownAgain;
        int x, y;
    } cases[] = {
        {"the frame's corner", false, 200, 150},
        {"the frame's corner, shown again", true, 200, 150},
        {"the screen's corner, shown again", true, 0, 0},
    };
    for (const auto& c : cases) {
        if (c.shownAgain) {
            ShowWindow(h, SW_HIDE);
            RunFor(300);
            ShowWindow(h, SW_SHOW);
            // Reported as soon as the display shows it, while the window manager frames it.
            gtk_test_desktop::RunUntil([&] { return gtk_widget_get_visible(top) != FALSE; }, 1000);
        }
        report(c.x, c.y);
        RunFor(600);
        SettleAt(top, 200, 150);
        RECT wr{};
        GetWindowRect(h, &wr);
        EXPECT_EQ(wr.left, 200) << c.what;
        EXPECT_EQ(wr.top, 150) << c.what;
        const ScreenRect f = FrameOnScreen(top);
        EXPECT_EQ(f.left, 200) << c.what;
        EXPECT_EQ(f.top, 150) << c.what;
    }
    DestroyWindow(h);
    RunFor(100);
}

namespace {

// What a window sized by the user hears, in order, and what it does about it.
struct SizingLog {
    struct Entry {
        UINT msg;
        WPARAM edge;
        RECT rect; // WM_SIZING: the proposed rectangle; WM_SIZE: the client size
    };
    std::vector<Entry> entries;
    int minWidth = 0; // WM_SIZING keeps the window at least this wide, at the edge dragged
    int childPaints = 0;
    RECT childUpdate{0, 0, 0, 0}; // the child's update rectangle at its last paint
};
SizingLog g_sizing;

LRESULT SizedProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_SIZING) {
        RECT* r = reinterpret_cast<RECT*>(l);
        g_sizing.entries.push_back({msg, w, *r});
        if (r->right - r->left < g_sizing.minWidth) {
            if (w == WMSZ_LEFT || w == WMSZ_TOPLEFT || w == WMSZ_BOTTOMLEFT)
                r->left = r->right - g_sizing.minWidth;
            else
                r->right = r->left + g_sizing.minWidth;
        }
        return TRUE;
    }
    if (msg == WM_SIZE)
        g_sizing.entries.push_back({msg, w, RECT{0, 0, LOWORD(l), HIWORD(l)}});
    return DefWindowProc(h, msg, w, l);
}

// A child that paints only a mark in the middle of its bottom, and counts its paints.
LRESULT MarkProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg != WM_PAINT)
        return DefWindowProc(h, msg, w, l);
    ++g_sizing.childPaints;
    GetUpdateRect(h, &g_sizing.childUpdate, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c{};
    GetClientRect(h, &c);
    RECT mark{c.right / 2 - 5, c.bottom - 10, c.right / 2 + 5, c.bottom};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &mark, black);
    DeleteObject(black);
    EndPaint(h, &ps);
    return 0;
}

LRESULT MarkParentProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    // The child follows its parent's width, as a view follows its frame.
    if (msg == WM_SIZE)
        if (HWND child = GetWindow(h, GW_CHILD))
            MoveWindow(child, 0, 0, LOWORD(l), 60, TRUE);
    return SizedProc(h, msg, w, l);
}

void RegisterProc(const char* name, WNDPROC proc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

COLORREF PixelOf(HWND h, int x, int y) {
    WindowPixels px;
    if (!GetWindowPixels(h, &px) || x < 0 || y < 0 || x >= px.width || y >= px.height)
        return CLR_INVALID;
    const uint32_t v = reinterpret_cast<const uint32_t*>(px.bits + y * px.stride)[x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

} // namespace

// The user sizes a window with the window manager (here the desktop is asked to, as a drag of the edge
// does): the window hears WM_SIZING with the edge and the proposed rectangle on the screen, then WM_SIZE
// with its new client size; a rectangle that WM_SIZING changed is the size the window gets on the screen.
TEST_F(WindowFrameDesktopTest, AWindowSizedOnTheDesktopHearsSizingBeforeSizeAndKeepsItsChoice) {
    RegisterProc("QvxSizedTest", &SizedProc);
    HWND h = CreateWindow("QvxSizedTest", "sized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 90, 400, 300,
                          nullptr, nullptr, nullptr, nullptr);
    GtkWidget* top = Framed(h, "sized");
    ASSERT_NE(top, nullptr);
    SettleAt(top, 80, 90);
    const RECT wm = GetWindowFrame(h);
    const struct {
        int clientWidth, clientHeight, minWidth;
        UINT edge;
        int frameWidth; // the width the window then has on the screen
    } cases[] = {
        {300, 200, 0, WMSZ_BOTTOMRIGHT, 0}, {360, 200, 0, WMSZ_RIGHT, 0}, {250, 200, 330, WMSZ_RIGHT, 330}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clientWidth);
        g_sizing = SizingLog{};
        g_sizing.minWidth = c.minWidth;
        const ScreenRect before = FrameOnScreen(top);
        gdk_window_resize(gtk_widget_get_window(top), c.clientWidth, c.clientHeight);
        const int expectedWidth = c.frameWidth ? c.frameWidth
                                               : c.clientWidth + (before.right - before.left) -
                                                     gdk_window_get_width(gtk_widget_get_window(top));
        ASSERT_TRUE(gtk_test_desktop::RunUntil(
            [&] {
                const ScreenRect f = FrameOnScreen(top);
                return f.right - f.left == expectedWidth && !g_sizing.entries.empty() &&
                       g_sizing.entries.back().msg == WM_SIZE;
            },
            5000))
            << "the window is not " << expectedWidth << " wide on the screen";
        RunFor(200);
        ASSERT_GE(g_sizing.entries.size(), 2u);
        const SizingLog::Entry& sizing = g_sizing.entries.front();
        EXPECT_EQ(sizing.msg, WM_SIZING) << "WM_SIZE came before WM_SIZING";
        EXPECT_EQ(sizing.edge, c.edge);
        // The proposed rectangle is the frame on the screen as the window manager sized it: its corner
        // stays, its size holds the client size asked for and the frame around it.
        EXPECT_EQ(sizing.rect.left, before.left);
        EXPECT_EQ(sizing.rect.top, before.top);
        EXPECT_EQ(sizing.rect.right - sizing.rect.left, c.clientWidth + wm.left + wm.right);
        EXPECT_EQ(sizing.rect.bottom - sizing.rect.top, c.clientHeight + wm.top + wm.bottom);
        // The size the window keeps: on the screen, in the layer, and in its WM_SIZE.
        const ScreenRect f = FrameOnScreen(top);
        EXPECT_EQ(f.right - f.left, expectedWidth);
        EXPECT_EQ(f.bottom - f.top, c.clientHeight + wm.top + wm.bottom);
        RECT wr{};
        GetWindowRect(h, &wr);
        EXPECT_EQ(wr.left, f.left);
        EXPECT_EQ(wr.right - wr.left, expectedWidth);
        RECT cr{};
        GetClientRect(h, &cr);
        const SizingLog::Entry& size = g_sizing.entries.back();
        EXPECT_EQ(size.rect.right, cr.right);
        EXPECT_EQ(size.rect.bottom, cr.bottom);
        EXPECT_EQ(cr.right, gdk_window_get_width(gtk_widget_get_window(top)));
        for (const SizingLog::Entry& e : g_sizing.entries) {
            if (e.msg == WM_SIZE) {
                EXPECT_EQ(e.rect.right, cr.right) << "a WM_SIZE for a size the window did not keep";
            }
        }
    }
    DestroyWindow(h);
    RunFor(100);
}

// A window sized on the desktop is drawn anew with its children, on a clean picture: a child that paints
// only a part of itself leaves nothing where that part lay before.
TEST_F(WindowFrameDesktopTest, AWindowSizedOnTheDesktopIsPaintedAnewWithoutItsOldPicture) {
    RegisterProc("QvxMarkParent", &MarkParentProc);
    RegisterProc("QvxMark", &MarkProc);
    g_sizing = SizingLog{};
    HWND h = CreateWindow("QvxMarkParent", "repainted", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400, 300,
                          nullptr, nullptr, nullptr, nullptr);
    HWND child =
        CreateWindow("QvxMark", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 60, h, nullptr, nullptr, nullptr);
    GtkWidget* top = Framed(h, "repainted");
    ASSERT_NE(top, nullptr);
    SettleAt(top, 60, 60);
    ASSERT_TRUE(gtk_test_desktop::RunUntil([&] { return g_sizing.childPaints > 0; }, 3000));
    RECT c{};
    GetClientRect(child, &c);
    const int oldMarkX = c.right / 2;
    ASSERT_EQ(PixelOf(child, oldMarkX, 55), RGB(0, 0, 0)) << "the child did not paint its mark";
    const int paints = g_sizing.childPaints;
    gdk_window_resize(gtk_widget_get_window(top), gdk_window_get_width(gtk_widget_get_window(top)) - 80,
                      gdk_window_get_height(gtk_widget_get_window(top)));
    ASSERT_TRUE(gtk_test_desktop::RunUntil(
        [&] {
            RECT now{};
            GetClientRect(child, &now);
            return now.right < c.right && g_sizing.childPaints > paints;
        },
        5000));
    RunFor(100);
    RECT now{};
    GetClientRect(child, &now);
    EXPECT_EQ(g_sizing.childUpdate.left, 0);
    EXPECT_EQ(g_sizing.childUpdate.top, 0);
    EXPECT_EQ(g_sizing.childUpdate.right, now.right) << "the child was not painted wholly";
    EXPECT_EQ(g_sizing.childUpdate.bottom, now.bottom);
    EXPECT_EQ(PixelOf(child, now.right / 2, 55), RGB(0, 0, 0)) << "no mark in the child's new middle";
    ASSERT_GT(now.right / 2 + 5, 0);
    ASSERT_LT(now.right / 2 + 5, oldMarkX - 5) << "the marks overlap";
    EXPECT_EQ(PixelOf(child, oldMarkX, 55), RGB(255, 255, 255)) << "the old mark stayed";
    DestroyWindow(h);
    RunFor(100);
}

// Maximised on the desktop (the title bar's box) and restored again, a window has the size the desktop
// gives it each time: its rectangle is its frame's, its client area what the frame leaves; restored, it
// is back at its place and size of before, not held at the maximised size.
TEST_F(WindowFrameDesktopTest, AWindowMaximisedAndRestoredOnTheDesktopHasEachSizeTheDesktopGives) {
    HWND h = CreateWindow("QvxFramedTest", "zoomed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 120, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
    GtkWidget* top = Framed(h, "zoomed");
    ASSERT_NE(top, nullptr) << "no title bar came from the window manager";
    SettleAt(top, 100, 120);
    const auto until = [](const std::function<bool()>& done) {
        for (int i = 0; i < 60 && !done(); ++i)
            RunFor(50);
        RunFor(300);
    };
    const auto expectTheFramesSize = [&](const char* when) {
        SCOPED_TRACE(when);
        const ScreenRect f = FrameOnScreen(top), c = ClientOnScreen(top);
        RECT wr{}, cr{};
        GetWindowRect(h, &wr);
        GetClientRect(h, &cr);
        EXPECT_EQ(wr.right - wr.left, f.right - f.left);
        EXPECT_EQ(wr.bottom - wr.top, f.bottom - f.top);
        EXPECT_EQ(cr.right, c.right - c.left);
        EXPECT_EQ(cr.bottom, c.bottom - c.top);
    };
    gtk_window_maximize(GTK_WINDOW(top));
    until([&] { return FrameOnScreen(top).right - FrameOnScreen(top).left == 1024; });
    ASSERT_EQ(FrameOnScreen(top).right - FrameOnScreen(top).left, 1024) << "not maximised";
    expectTheFramesSize("maximised");
    gtk_window_unmaximize(GTK_WINDOW(top));
    until([&] { return FrameOnScreen(top).right - FrameOnScreen(top).left == 300; });
    const ScreenRect f = FrameOnScreen(top);
    EXPECT_EQ(f.left, 100);
    EXPECT_EQ(f.top, 120);
    EXPECT_EQ(f.right - f.left, 300) << "restored, the window keeps the maximised width";
    EXPECT_EQ(f.bottom - f.top, 200);
    expectTheFramesSize("restored");
    DestroyWindow(h);
    RunFor(100);
}
