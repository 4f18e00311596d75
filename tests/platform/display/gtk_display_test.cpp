// The desktop display under a virtual X server of the test's own: windows appear with what they
// painted, desktop input arrives as the windows' messages, other threads wake the loop, and controls
// stay in step with the layer in both directions.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/combo_drop_list.h"
#include "platform/display/gtk_ui_backend.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/control_classes.h"
#include "platform/framework/dialog.h"
#include "platform/framework/dialog_template.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/list_box.h"
#include "platform/framework/list_ctrl.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/framework/menu.h"
#include "platform/framework/progress_ctrl.h"
#include "platform/framework/property_sheet.h"
#include "platform/framework/slider_ctrl.h"
#include "platform/framework/statusbar.h"
#include "platform/framework/tool_tips.h"
#include "platform/framework/toolbar.h"
#include "platform/framework/wnd.h"
#include "platform/graphics/clipboard_bitmap.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/printer_dc.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/clipboard.h"
#include "platform/system/control_messages.h"
#include "platform/system/cursor_shape.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/mouse_capture.h"
#include "platform/system/window_menu.h"
#include "tests/support/gtk_test_desktop.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_display.h"

namespace {

XvfbDisplay* g_x = nullptr;
bool g_shown = false;

struct Seen {
    std::vector<MSG> msgs;
    int paints = 0;
};
Seen g_seen;

LRESULT RedProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        HBRUSH red = CreateSolidBrush(RGB(220, 20, 30));
        FillRect(dc, &rc, red);
        DeleteObject(red);
        EndPaint(h, &ps);
        ++g_seen.paints;
        return 0;
    }
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_KEYDOWN || msg == WM_CHAR ||
        msg == WM_COMMAND || msg == WM_APP + 1 || msg == WM_MOUSEWHEEL || msg == WM_HSCROLL)
        g_seen.msgs.push_back(MSG{h, msg, w, l, 0, {0, 0}});
    return DefWindowProc(h, msg, w, l);
}

using gtk_test_desktop::RunFor;
using gtk_test_desktop::RunUntil;

// The screen's colour at a point, as 0xRRGGBB.
unsigned ScreenPixel(int x, int y) {
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* pb = gdk_pixbuf_get_from_window(root, x, y, 1, 1);
    if (!pb)
        return 0xFFFFFFFFu;
    const guchar* p = gdk_pixbuf_get_pixels(pb);
    unsigned v = (p[0] << 16) | (p[1] << 8) | p[2];
    g_object_unref(pb);
    return v;
}

GtkWidget* FindWidget(GtkWidget* w, GType type) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(w, type))
        return w;
    if (GTK_IS_CONTAINER(w)) {
        GList* kids = gtk_container_get_children(GTK_CONTAINER(w));
        GtkWidget* found = nullptr;
        for (GList* k = kids; k && !found; k = k->next)
            found = FindWidget(GTK_WIDGET(k->data), type);
        g_list_free(kids);
        return found;
    }
    return nullptr;
}

GtkWidget* FindInToplevels(GType type) {
    GList* tops = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* t = tops; t && !found; t = t->next)
        if (gtk_widget_get_visible(GTK_WIDGET(t->data)))
            found = FindWidget(GTK_WIDGET(t->data), type);
    g_list_free(tops);
    return found;
}

class GtkDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (g_x)
            return;
        g_shown = gtk_test_desktop::Start("1024x768x24");
        g_x = gtk_test_desktop::Server();
        if (!g_shown)
            return;
        WNDCLASS wc{};
        wc.lpfnWndProc = &RedProc;
        wc.lpszClassName = "QvxRedTest";
        RegisterClass(&wc);
        EnsureFrameworkClasses();
    }
    void SetUp() override {
        if (!g_x->Installed())
            GTEST_SKIP() << "Xvfb is not installed: the desktop display is not tested";
        ASSERT_TRUE(g_x->Running()) << "Xvfb did not start";
        ASSERT_TRUE(g_shown) << "GTK could not open " << g_x->Name();
        g_seen = Seen{};
    }
};

TEST_F(GtkDisplayTest, TopLevelWindowShowsWhatItPaintedAtItsPlace) {
    HWND h = CreateWindow("QvxRedTest", "red", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 50, 200, 120, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    RunFor(600);
    EXPECT_GT(g_seen.paints, 0);
    EXPECT_EQ(ScreenPixel(40 + 100, 50 + 60), 0xDC141Eu);
    // Moved by the program, the picture follows.
    MoveWindow(h, 300, 200, 200, 120, TRUE);
    RunFor(600);
    EXPECT_EQ(ScreenPixel(300 + 100, 200 + 60), 0xDC141Eu);
    // Made larger, the new part is painted too.
    MoveWindow(h, 300, 200, 320, 220, TRUE);
    RunFor(600);
    EXPECT_EQ(ScreenPixel(300 + 300, 200 + 200), 0xDC141Eu);
    DestroyWindow(h);
    RunFor(300);
    EXPECT_NE(ScreenPixel(300 + 100, 200 + 60), 0xDC141Eu);
}

TEST_F(GtkDisplayTest, DesktopInputArrivesInClientCoordinates) {
    HWND h = CreateWindow("QvxRedTest", "input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 120,
                          nullptr, nullptr, nullptr, nullptr);
    RunFor(500);
    std::string xdotool = XvfbDisplay::Find("xdotool");
    if (xdotool.empty()) {
        DestroyWindow(h);
        GTEST_SKIP() << "xdotool is not installed: desktop input is not tested";
    }
    // A click at (30, 40) of the client area, then the key A.
    std::string cmd = "DISPLAY=" + g_x->Name() + " " + xdotool + " mousemove 130 140 click 1 sleep 0.2 key a";
    std::thread user([cmd] { EXPECT_EQ(system(cmd.c_str()), 0); });
    RunFor(1500);
    user.join();
    RunFor(200);
    ASSERT_GE(g_seen.msgs.size(), 4u);
    EXPECT_EQ(g_seen.msgs[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(g_seen.msgs[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(g_seen.msgs[0].lParam), 40);
    EXPECT_EQ(g_seen.msgs[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(g_seen.msgs[1].message, WM_LBUTTONUP);
    EXPECT_EQ(g_seen.msgs[2].message, WM_KEYDOWN);
    EXPECT_EQ(g_seen.msgs[2].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(g_seen.msgs[3].message, WM_CHAR);
    EXPECT_EQ(g_seen.msgs[3].wParam, static_cast<WPARAM>('a'));
    DestroyWindow(h);
}

TEST_F(GtkDisplayTest, MessagesFromAnotherThreadWakeTheWaitingLoop) {
    HWND h = CreateWindow("QvxRedTest", "wake", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                          nullptr);
    std::thread t([h] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        PostMessage(h, WM_APP + 1, 7, 0);
    });
    // No timer runs: only the post can end this wait.
    auto start = std::chrono::steady_clock::now();
    MSG m;
    ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
    auto waited = std::chrono::steady_clock::now() - start;
    t.join();
    EXPECT_EQ(m.message, WM_APP + 1u);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_LT(waited, std::chrono::seconds(5));
    DestroyWindow(h);
}

TEST_F(GtkDisplayTest, EditFieldStaysInStepBothWays) {
    HWND dlg = CreateWindow("QvxRedTest", "dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 100,
                            nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindow(kEditClass, "12.5", WS_CHILD | WS_VISIBLE, 10, 10, 120, 22, dlg,
                             reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    RunFor(400);
    GtkWidget* entry = FindInToplevels(GTK_TYPE_ENTRY);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "12.5");
    // The user types: the control takes the text and tells its parent.
    gtk_entry_set_text(GTK_ENTRY(entry), "40");
    RunFor(200);
    char buf[32] = {0};
    GetWindowText(edit, buf, sizeof buf);
    EXPECT_STREQ(buf, "40");
    bool changed = false;
    for (auto& m : g_seen.msgs)
        changed |= m.message == WM_COMMAND && HIWORD(m.wParam) == EN_CHANGE && LOWORD(m.wParam) == 1001;
    EXPECT_TRUE(changed);
    // The program sets the text: the desktop shows it.
    SetWindowText(edit, "-3");
    RunFor(200);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "-3");
    DestroyWindow(dlg);
}

std::vector<UINT> Commands() {
    std::vector<UINT> ids;
    for (auto& m : g_seen.msgs)
        if (m.message == WM_COMMAND && HIWORD(m.wParam) == 0)
            ids.push_back(LOWORD(m.wParam));
    return ids;
}

TEST_F(GtkDisplayTest, ToolBarButtonsSendTheirCommandsToTheFrameUnlessDisabled) {
    HWND h = CreateWindow("QvxRedTest", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 300, 120,
                          nullptr, nullptr, nullptr, nullptr);
    CToolBar bar;
    ASSERT_TRUE(bar.Create(CWnd::FromHandle(h)));
    const UINT ids[] = {100, ID_SEPARATOR, 101, 102};
    bar.SetButtons(ids, 4);
    bar.SetButtonStyle(2, TBBS_DISABLED);
    RunFor(500);
    std::string xdotool = XvfbDisplay::Find("xdotool");
    if (xdotool.empty()) {
        DestroyWindow(h);
        GTEST_SKIP() << "xdotool is not installed: desktop input is not tested";
    }
    RECT b0, b2, b3;
    bar.GetItemRect(0, &b0);
    bar.GetItemRect(2, &b2);
    bar.GetItemRect(3, &b3);
    RECT wr;
    bar.GetWindowRect(&wr);
    RECT fr;
    GetWindowRect(h, &fr);
    // Screen points of the buttons' middles: the bar's place in the frame plus the button's in the bar.
    auto mid = [&](const RECT& b) {
        return std::to_string(200 + (wr.left - fr.left) + (b.left + b.right) / 2) + " " +
               std::to_string(150 + (wr.top - fr.top) + (b.top + b.bottom) / 2);
    };
    std::string tool = "DISPLAY=" + g_x->Name() + " " + xdotool;
    std::string cmd = tool + " mousemove " + mid(b0) + " click 1 sleep 0.3 mousemove " + mid(b2) +
                      " click 1 sleep 0.3 mousemove " + mid(b3) + " click 1";
    std::thread user([cmd] { EXPECT_EQ(system(cmd.c_str()), 0); });
    RunFor(2000);
    user.join();
    RunFor(200);
    EXPECT_EQ(Commands(), (std::vector<UINT>{100, 102}));
    // Enabled again by the program, the button is usable on the desktop too.
    bar.SetButtonStyle(2, TBBS_BUTTON);
    RunFor(300);
    g_seen.msgs.clear();
    cmd = tool + " mousemove " + mid(b2) + " click 1";
    std::thread again([cmd] { EXPECT_EQ(system(cmd.c_str()), 0); });
    RunFor(1000);
    again.join();
    RunFor(200);
    EXPECT_EQ(Commands(), (std::vector<UINT>{101}));
    DestroyWindow(h);
}

TEST_F(GtkDisplayTest, SliderListAndProgressStayInStepBothWays) {
    HWND h = CreateWindow("QvxRedTest", "controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300,
                          nullptr, nullptr, nullptr, nullptr);
    CWnd* host = CWnd::FromHandle(h);
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 40}, host, 11));
    slider.SetRange(-10, 10);
    slider.SetPos(5);
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, RECT{10, 50, 210, 150}, host, 12));
    for (const char* t : {"a", "b", "c"})
        list.AddString(t);
    list.SetCurSel(0);
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, RECT{10, 160, 210, 180}, host, 13));
    progress.SetRange(0, 200);
    progress.SetPos(50);
    RunFor(400);

    GtkWidget* scale = FindInToplevels(GTK_TYPE_SCALE);
    GtkWidget* rows = FindInToplevels(GTK_TYPE_LIST_BOX);
    GtkWidget* bar = FindInToplevels(GTK_TYPE_PROGRESS_BAR);
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(gtk_range_get_value(GTK_RANGE(scale)), 5.0);
    GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(scale));
    EXPECT_EQ(gtk_adjustment_get_lower(adj), -10.0);
    EXPECT_EQ(gtk_adjustment_get_upper(adj), 10.0);
    EXPECT_EQ(g_list_length(gtk_container_get_children(GTK_CONTAINER(rows))), 3u);
    GtkListBoxRow* first = gtk_list_box_get_selected_row(GTK_LIST_BOX(rows));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gtk_list_box_row_get_index(first), 0);
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), 0.25);

    // The user moves the slider and picks a row: the controls take it and tell the parent.
    gtk_range_set_value(GTK_RANGE(scale), -3);
    gtk_list_box_select_row(GTK_LIST_BOX(rows), gtk_list_box_get_row_at_index(GTK_LIST_BOX(rows), 2));
    RunFor(200);
    EXPECT_EQ(slider.GetPos(), -3);
    EXPECT_EQ(list.GetCurSel(), 2);
    bool scrolled = false, selChange = false;
    for (auto& m : g_seen.msgs) {
        scrolled |= m.message == WM_HSCROLL;
        selChange |= m.message == WM_COMMAND && LOWORD(m.wParam) == 12 && HIWORD(m.wParam) == LBN_SELCHANGE;
    }
    EXPECT_TRUE(scrolled);
    EXPECT_TRUE(selChange);

    // The program changes them: the desktop shows it.
    slider.SetPos(7);
    list.AddString("d");
    list.SetCurSel(3);
    progress.SetPos(200);
    RunFor(300);
    EXPECT_EQ(gtk_range_get_value(GTK_RANGE(scale)), 7.0);
    GtkListBoxRow* sel = gtk_list_box_get_selected_row(GTK_LIST_BOX(rows));
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(gtk_list_box_row_get_index(sel), 3);
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), 1.0);
    DestroyWindow(h);
}

TEST_F(GtkDisplayTest, ClipboardTextAndPictureReachTheDesktopsClipboard) {
    GtkClipboard* board = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    QvxSetClipboardText("L_Aeq\t62.4 dB");
    CloseClipboard();
    gchar* text = gtk_clipboard_wait_for_text(board);
    EXPECT_STREQ(text ? text : "", "L_Aeq\t62.4 dB");
    g_free(text);

    // A picture: 3 x 2 pixels, the right column blue, the rest red.
    const uint32_t px[6] = {0xDC141E, 0xDC141E, 0x0000FF, 0xDC141E, 0xDC141E, 0x0000FF};
    HBITMAP bmp = CreateBitmap(3, 2, 1, 32, px);
    ASSERT_NE(bmp, nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    EXPECT_TRUE(SetClipboardBitmap(bmp));
    CloseClipboard();
    DeleteObject(bmp);
    GdkPixbuf* img = gtk_clipboard_wait_for_image(board);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(img), 3);
    EXPECT_EQ(gdk_pixbuf_get_height(img), 2);
    const guchar* p = gdk_pixbuf_get_pixels(img);
    const int n = gdk_pixbuf_get_n_channels(img), stride = gdk_pixbuf_get_rowstride(img);
    auto at = [&](int x, int y) {
        const guchar* q = p + y * stride + x * n;
        return static_cast<unsigned>((q[0] << 16) | (q[1] << 8) | q[2]);
    };
    EXPECT_EQ(at(0, 0), 0xDC141Eu);
    EXPECT_EQ(at(2, 1), 0x0000FFu);
    g_object_unref(img);

    // Closing the clipboard without a change leaves the desktop's content as it is.
    gtk_clipboard_set_text(board, "someone else's", -1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
    text = gtk_clipboard_wait_for_text(board);
    EXPECT_STREQ(text ? text : "", "someone else's");
    g_free(text);
}

GtkWidget* FindToggle(GtkWidget* w, const char* label) {
    if (GTK_IS_TOGGLE_BUTTON(w) && !GTK_IS_CHECK_BUTTON(w)) {
        const char* l = gtk_button_get_label(GTK_BUTTON(w));
        if (l && strcmp(l, label) == 0)
            return w;
    }
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(w)) {
        GList* kids = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* k = kids; k && !found; k = k->next)
            found = FindToggle(GTK_WIDGET(k->data), label);
        g_list_free(kids);
    }
    return found;
}

GtkWidget* TabOnScreen(const char* label) {
    GList* tops = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* t = tops; t && !found; t = t->next)
        if (gtk_widget_get_visible(GTK_WIDGET(t->data)))
            found = FindToggle(GTK_WIDGET(t->data), label);
    g_list_free(tops);
    return found;
}

TEST_F(GtkDisplayTest, PropertySheetTabsSwitchItsPages) {
    for (UINT id : {9201u, 9202u}) {
        DialogTemplate t = dlg::ModalFrame(id, id == 9201u ? "Levels" : "Bands", 120, 60);
        t.style = WS_CHILD | DS_CONTROL;
        t.items = {dlg::EditText(1001, 7, 7, 40, 12)};
        RegisterDialogTemplate(t);
    }
    CPropertyPage levels(9201), bands(9202);
    CPropertySheet sheet("Display");
    sheet.AddPage(&levels);
    sheet.AddPage(&bands);
    struct Run {
        CPropertySheet* sheet;
        bool tabsShown = false, firstActive = false, switched = false;
    } run{&sheet};
    // The user, while the sheet runs: looks at the tabs, clicks the second one, then OK.
    g_timeout_add(
        600,
        +[](gpointer d) -> gboolean {
            auto* r = static_cast<Run*>(d);
            GtkWidget* one = TabOnScreen("Levels");
            GtkWidget* two = TabOnScreen("Bands");
            r->tabsShown = one && two;
            r->firstActive = one && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(one)) &&
                             !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(two));
            if (two)
                gtk_button_clicked(GTK_BUTTON(two));
            return G_SOURCE_REMOVE;
        },
        &run);
    g_timeout_add(
        1200,
        +[](gpointer d) -> gboolean {
            auto* r = static_cast<Run*>(d);
            GtkWidget* two = TabOnScreen("Bands");
            r->switched = r->sheet->GetActiveIndex() == 1 && two &&
                          gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(two));
            ::PostMessage(r->sheet->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
            return G_SOURCE_REMOVE;
        },
        &run);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(run.tabsShown);
    EXPECT_TRUE(run.firstActive);
    EXPECT_TRUE(run.switched);
    RunFor(200);
}

} // namespace

namespace {

// A window of another program's kind: plain GTK, unknown to the layer, filled with one colour.
GtkWidget* ForeignWindow(int x, int y, int w, int h) {
    GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(win), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(win), w, h);
    gtk_window_move(GTK_WINDOW(win), x, y);
    GtkWidget* area = gtk_drawing_area_new();
    g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                         cairo_set_source_rgb(cr, 0.0, 40.0 / 255.0, 200.0 / 255.0);
                         cairo_paint(cr);
                         return TRUE;
                     }),
                     nullptr);
    gtk_container_add(GTK_CONTAINER(win), area);
    gtk_widget_show_all(win);
    return win;
}

// The colour of a bitmap's pixel as 0xRRGGBB.
unsigned BitmapPixel(HBITMAP bmp, int x, int y) {
    BITMAP bm{};
    if (GetObject(bmp, sizeof bm, &bm) != sizeof bm || x >= bm.bmWidth || y >= bm.bmHeight)
        return 0xFFFFFFFFu;
    std::vector<unsigned char> bits(static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight));
    GetBitmapBits(bmp, static_cast<LONG>(bits.size()), bits.data());
    const unsigned char* p =
        &bits[static_cast<size_t>(y) * static_cast<size_t>(bm.bmWidthBytes) + static_cast<size_t>(x) * 4];
    return (p[2] << 16) | (p[1] << 8) | p[0];
}

} // namespace

TEST_F(GtkDisplayTest, TheScreenCaptureShowsTheWholeScreenAlsoWhenAnotherThreadAsks) {
    HWND h = CreateWindow("QvxRedTest", "red", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 50, 200, 120, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    GtkWidget* other = ForeignWindow(500, 400, 120, 90);
    RunFor(600);
    auto check = [&](HBITMAP shot, const char* who) {
        ASSERT_NE(shot, nullptr) << who;
        BITMAP bm{};
        ASSERT_EQ(GetObject(shot, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmWidth, 1024) << who << ": the display's screen, not the layer's";
        EXPECT_EQ(bm.bmHeight, 768) << who;
        EXPECT_EQ(BitmapPixel(shot, 40 + 100, 50 + 60), 0xDC141Eu) << who;
        EXPECT_EQ(BitmapPixel(shot, 500 + 60, 400 + 45), 0x0028C8u) << who << ": another program's window";
        EXPECT_EQ(BitmapPixel(shot, 1000, 10), ScreenPixel(1000, 10)) << who;
        DeleteObject(shot);
    };
    check(GetUiBackend().CaptureScreen(), "the user-interface thread");
    // The station's thread asks while the user-interface thread runs its loop.
    std::atomic<HBITMAP> fromWorker{nullptr};
    std::atomic<bool> answered{false};
    std::thread worker([&] {
        fromWorker = GetUiBackend().CaptureScreen();
        answered = true;
    });
    for (int i = 0; i < 100 && !answered; ++i)
        RunFor(50);
    worker.join();
    check(fromWorker.load(), "another thread");
    // A user-interface thread that does not answer (it waits for the asker) gives no picture, after a
    // bounded wait; the request it serves later goes without leaving a picture behind.
    const auto t0 = std::chrono::steady_clock::now();
    std::thread unanswered([&] { fromWorker = GetUiBackend().CaptureScreen(); });
    unanswered.join();
    EXPECT_EQ(fromWorker.load(), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
    RunFor(200);
    gtk_widget_destroy(other);
    DestroyWindow(h);
    RunFor(200);
}

namespace {

// Menus of 8, 9 and 12 items: a popup's state carries its item count in the high byte, which for these
// counts has the bit of a separator.
void BuildCountedMenu(CMenu& menu) {
    const struct {
        const char* title;
        int items;
    } popups[] = {{"&Eight", 8}, {"&Nine", 9}, {"T&welve", 12}, {"&Two", 2}};
    UINT id = 9300;
    for (const auto& p : popups) {
        CMenu popup;
        popup.CreatePopupMenu();
        for (int i = 0; i < p.items; ++i)
            popup.AppendMenu(MF_STRING, id++, "item");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), p.title);
    }
}

std::vector<std::string> MenuBarTitles(GtkWidget* bar) {
    std::vector<std::string> titles;
    GList* kids = gtk_container_get_children(GTK_CONTAINER(bar));
    for (GList* k = kids; k; k = k->next)
        if (GTK_IS_MENU_ITEM(k->data) && gtk_widget_get_visible(GTK_WIDGET(k->data))) {
            const char* l = gtk_menu_item_get_label(GTK_MENU_ITEM(k->data));
            titles.push_back(l ? l : "");
        }
    g_list_free(kids);
    return titles;
}

} // namespace

namespace {

// A frame with the menu that build makes, shown; null when it could not be made.
CFrameWnd* ShownMenuFrame(UINT id, const char* title, void (*build)(CMenu&)) {
    RegisterStringResource(id, title);
    RegisterMenuResource(id, build);
    auto* frame = new CFrameWnd;
    if (!frame->LoadFrame(id, WS_OVERLAPPEDWINDOW))
        return nullptr;
    frame->MoveWindow(30, 30, 400, 200);
    frame->ShowWindow(SW_SHOW);
    return frame;
}

} // namespace

TEST_F(GtkDisplayTest, MenuBarShowsEveryPopupWhateverItsItemCount) {
    CFrameWnd* frame = ShownMenuFrame(9300, "Counted", BuildCountedMenu);
    ASSERT_NE(frame, nullptr);
    RunFor(400);
    GtkWidget* bar = FindInToplevels(GTK_TYPE_MENU_BAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(MenuBarTitles(bar), (std::vector<std::string>{"_Eight", "_Nine", "T_welve", "_Two"}));
    frame->DestroyWindow();
    RunFor(200);
}

namespace {

// The caption and state of a bar's pop-up item as GTK shows them: "label", "label [x]" when checked,
// "label (grey)" when not sensitive; "" when there is no such item.
std::string ShownItem(GtkWidget* bar, int popup, int item) {
    GList* tops = gtk_container_get_children(GTK_CONTAINER(bar));
    GtkWidget* top = GTK_WIDGET(g_list_nth_data(tops, static_cast<guint>(popup)));
    g_list_free(tops);
    GtkWidget* sub = top && GTK_IS_MENU_ITEM(top) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(top)) : nullptr;
    if (!sub)
        return "";
    GList* items = gtk_container_get_children(GTK_CONTAINER(sub));
    GtkWidget* w = GTK_WIDGET(g_list_nth_data(items, static_cast<guint>(item)));
    g_list_free(items);
    if (!w || !GTK_IS_MENU_ITEM(w))
        return "";
    const char* l = gtk_menu_item_get_label(GTK_MENU_ITEM(w));
    std::string shown = l ? l : "";
    if (GTK_IS_CHECK_MENU_ITEM(w) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(w)))
        shown += " [x]";
    if (!gtk_widget_get_sensitive(w))
        shown += " (grey)";
    return shown;
}

struct MenuEntry {
    UINT id;
    const char* caption;
};

// A pop-up of the entries appended to the menu.
void AppendPopup(CMenu& menu, const char* title, std::initializer_list<MenuEntry> entries) {
    CMenu popup;
    popup.CreatePopupMenu();
    for (const MenuEntry& e : entries)
        popup.AppendMenu(MF_STRING, e.id, e.caption);
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), title);
}

void BuildEditMenu(CMenu& menu) {
    AppendPopup(menu, "&Edit", {{9321, "&Copy"}, {9322, "&Paste"}});
}

} // namespace

// The menu bar on the screen follows every change the program makes to the frame's menu after it was
// shown: captions, check marks, greyed items, new pop-ups, another menu.
TEST_F(GtkDisplayTest, AMenuChangedAfterItWasShownShowsTheChange) {
    CFrameWnd* frame = ShownMenuFrame(9320, "Changing", BuildEditMenu);
    ASSERT_NE(frame, nullptr);
    RunFor(300);
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    CMenu* edit = menu->GetSubMenu(0);
    ASSERT_NE(edit, nullptr);
    auto* other = new CMenu; // the frame's from the step that sets it
    other->CreateMenu();
    BuildEditMenu(*other);
    other->AppendMenu(MF_STRING, 9330, "&Other");
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> titles;
        std::string first, second; // the first pop-up's two items
    } steps[] = {
        {"as built", [] {}, {"_Edit"}, "_Copy", "_Paste"},
        {"caption",
         [&] { edit->ModifyMenu(0, MF_BYPOSITION, 9321, "C&opy all"); },
         {"_Edit"},
         "C_opy all",
         "_Paste"},
        {"checked", [&] { edit->CheckMenuItem(9322, MF_CHECKED); }, {"_Edit"}, "C_opy all", "_Paste [x]"},
        {"greyed",
         [&] { edit->EnableMenuItem(9321, MF_GRAYED); },
         {"_Edit"},
         "C_opy all (grey)",
         "_Paste [x]"},
        {"new pop-up",
         [&] {
             AppendPopup(*menu, "&View", {{9323, "&Zoom"}});
         },
         {"_Edit", "_View"},
         "C_opy all (grey)",
         "_Paste [x]"},
        {"another menu", [&] { frame->SetMenu(other); }, {"_Edit", "_Other"}, "_Copy", "_Paste"},
    };
    for (const auto& step : steps) {
        step.change();
        RunFor(150);
        GtkWidget* bar = FindInToplevels(GTK_TYPE_MENU_BAR);
        ASSERT_NE(bar, nullptr) << step.what;
        EXPECT_EQ(MenuBarTitles(bar), step.titles) << step.what;
        EXPECT_EQ(ShownItem(bar, 0, 0), step.first) << step.what;
        EXPECT_EQ(ShownItem(bar, 0, 1), step.second) << step.what;
    }
    frame->DestroyWindow();
    RunFor(200);
}

namespace {

void BuildFileAndViewMenu(CMenu& menu) {
    for (const char* title : {"&File", "&View"})
        AppendPopup(menu, title, {{9341, "&Presets"}});
}

// Where the bar's item i lies on the screen.
gtk_test_desktop::ScreenBox BarItemOnScreen(GtkWidget* bar, int i) {
    GList* tops = gtk_container_get_children(GTK_CONTAINER(bar));
    const gtk_test_desktop::ScreenBox box = gtk_test_desktop::OnScreen(GTK_WIDGET(g_list_nth_data(tops, i)));
    g_list_free(tops);
    return box;
}

// A user's click in the middle of a box on the screen, through xdotool; true when xdotool ran.
bool ClickTheMiddleOf(const std::string& xdotool, const gtk_test_desktop::ScreenBox& box) {
    const std::string click = "DISPLAY=" + g_x->Name() + " " + xdotool + " mousemove " +
                              std::to_string(box.x + box.w / 2) + " " + std::to_string(box.y + box.h / 2) +
                              " click 1";
    return system(click.c_str()) == 0;
}

// The bar's pop-up whose menu is open, or null.
GtkWidget* OpenPopup(GtkWidget* bar) {
    GtkWidget* item = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(bar));
    GtkWidget* sub = item ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) : nullptr;
    return sub && gtk_widget_get_mapped(sub) ? item : nullptr;
}

// Closes the bar's open menu and waits until it is gone.
void CloseTheOpenMenu(GtkWidget* bar) {
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(bar));
    RunUntil([&] { return OpenPopup(bar) == nullptr; }, 1000);
    RunFor(100);
}

} // namespace

// A click on the menu bar that reaches the program just after it changed its menu (a set-up that ends
// with a modal dialog gives the frame a menu in the pass that takes the dialog off the screen, and the
// user clicks the bar once the dialog is gone) opens the clicked menu.
TEST_F(GtkDisplayTest, AClickOnTheMenuBarRightAfterTheMenuChangedOpensTheMenu) {
    const std::string xdotool = XvfbDisplay::Find("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed: desktop input is not tested";
    CFrameWnd* frame = ShownMenuFrame(9340, "Changed at the click", BuildFileAndViewMenu);
    ASSERT_NE(frame, nullptr);
    GtkWidget* bar = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] { return (bar = FindInToplevels(GTK_TYPE_MENU_BAR)) && MenuBarTitles(bar).size() == 2; }, 3000));
    RunFor(200);
    const gtk_test_desktop::ScreenBox view = BarItemOnScreen(bar, 1);
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    auto* other = new CMenu; // the frame's once set
    other->CreateMenu();
    BuildFileAndViewMenu(*other);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing changed", [] {}},
        {"an item greyed", [&] { menu->GetSubMenu(1)->EnableMenuItem(9341, MF_GRAYED); }},
        {"a pop-up added",
         [&] {
             AppendPopup(*menu, "&Help", {{9342, "&About"}});
         }},
        {"another menu", [&] { frame->SetMenu(other); }},
    };
    for (const auto& c : changes) {
        c.change();
        // The click reaches the program's connection before its next pass has shown the change.
        ASSERT_TRUE(ClickTheMiddleOf(xdotool, view));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_TRUE(RunUntil([&] { return OpenPopup(bar) != nullptr; }, 2000))
            << c.what << ": the click was lost";
        CloseTheOpenMenu(bar);
    }
    frame->DestroyWindow();
    RunFor(200);
}

namespace {

int g_zoomChecked = 0;

// A frame whose command 9351 is checked while g_zoomChecked is set; 9352 has no handler.
class ZoomFrame : public CFrameWnd {
public:
    void OnZoom() {}
    void OnUpdateZoom(CCmdUI* ui) { ui->SetCheck(g_zoomChecked); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ZoomFrame, CFrameWnd)
ON_COMMAND(9351, OnZoom)
ON_UPDATE_COMMAND_UI(9351, OnUpdateZoom)
END_MESSAGE_MAP()

void BuildZoomMenu(CMenu& menu) {
    AppendPopup(menu, "&View", {{9351, "&Zoom"}, {9352, "&Pan"}});
}

} // namespace

// A pop-up of the menu bar shows its items as their update handlers give them at the moment it opens,
// at every opening: a handler's answer that changed while the menu was closed is shown at the click.
TEST_F(GtkDisplayTest, APopupOfTheMenuBarShowsWhatTheUpdateHandlersSayWhenItOpens) {
    const std::string xdotool = XvfbDisplay::Find("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed: desktop input is not tested";
    RegisterStringResource(9350, "Opening");
    RegisterMenuResource(9350, BuildZoomMenu);
    auto* frame = new ZoomFrame;
    ASSERT_TRUE(frame->LoadFrame(9350, WS_OVERLAPPEDWINDOW));
    frame->MoveWindow(30, 30, 400, 200);
    frame->ShowWindow(SW_SHOW);
    GtkWidget* bar = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] { return (bar = FindInToplevels(GTK_TYPE_MENU_BAR)) && MenuBarTitles(bar).size() == 1; }, 3000));
    RunFor(200);
    const gtk_test_desktop::ScreenBox view = BarItemOnScreen(bar, 0);
    for (int checked : {1, 0, 1}) {
        g_zoomChecked = checked;
        ASSERT_TRUE(ClickTheMiddleOf(xdotool, view));
        ASSERT_TRUE(RunUntil([&] { return OpenPopup(bar) != nullptr; }, 2000)) << checked;
        EXPECT_EQ(ShownItem(bar, 0, 0), checked ? "_Zoom [x]" : "_Zoom") << checked;
        EXPECT_EQ(ShownItem(bar, 0, 1), "_Pan (grey)") << checked; // no handler
        CloseTheOpenMenu(bar);
    }
    frame->DestroyWindow();
    RunFor(200);
}

namespace {

// A window filled with the colour in its user data.
LRESULT ColourProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(h, GWLP_USERDATA)));
        FillRect(dc, &rc, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, msg, w, l);
}

// A child frame of the client area with a coloured window inside, at a rectangle of the client area.
CMDIChildWnd* ColouredChild(CMDIFrameWnd& main, COLORREF colour, int x, int y, int w, int h) {
    auto* child = new CMDIChildWnd;
    if (!child->LoadFrame(9310, WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, &main.m_wndMDIClient))
        return nullptr;
    // In the place of the frame's view, so that the frame's layout gives it the whole client area.
    HWND inner =
        CreateWindow("QvxColourTest", "", WS_CHILD | WS_VISIBLE, 0, 0, w, h, child->GetSafeHwnd(),
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    SetWindowLongPtr(inner, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    child->MoveWindow(x, y, w, h);
    return child;
}

} // namespace

TEST_F(GtkDisplayTest, ChildFramesRestackOnActivationClickAndCascade) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ColourProc;
    wc.lpszClassName = "QvxColourTest";
    RegisterClass(&wc);
    RegisterStringResource(9310, "Frames");
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(9310, WS_OVERLAPPEDWINDOW));
    main->MoveWindow(50, 60, 600, 450);
    main->ShowWindow(SW_SHOW);
    const COLORREF red = RGB(220, 20, 30), blue = RGB(0, 40, 200);
    CMDIChildWnd* a = ColouredChild(*main, red, 0, 0, 300, 200);
    CMDIChildWnd* b = ColouredChild(*main, blue, 100, 80, 300, 200);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    main->MDIActivate(b);
    RunFor(500);
    CRect client;
    main->m_wndMDIClient.GetWindowRect(&client);
    // Screen points: where both frames lie, and where only the lower-right one does.
    const int overlapX = client.left + 150, overlapY = client.top + 120;
    const int onlyBX = client.left + 350, onlyBY = client.top + 250;
    EXPECT_EQ(ScreenPixel(overlapX, overlapY), 0x0028C8u) << "the active frame lies on top";

    main->MDIActivate(a);
    RunFor(400);
    EXPECT_EQ(ScreenPixel(overlapX, overlapY), 0xDC141Eu) << "activated, the other frame comes up";

    std::string xdotool = XvfbDisplay::Find("xdotool");
    if (!xdotool.empty()) {
        // The user clicks the part of the lower frame that is in sight: it becomes active and comes up.
        std::string cmd = "DISPLAY=" + g_x->Name() + " " + xdotool + " mousemove " + std::to_string(onlyBX) +
                          " " + std::to_string(onlyBY) + " click 1";
        std::thread user([cmd] { EXPECT_EQ(system(cmd.c_str()), 0); });
        RunFor(1200);
        user.join();
        RunFor(400);
        EXPECT_EQ(main->MDIGetActive(), b);
        EXPECT_EQ(ScreenPixel(overlapX, overlapY), 0x0028C8u) << "clicked, the frame comes up";
    }

    // Cascade with the first frame active: it comes last and on top.
    main->MDIActivate(a);
    main->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
    RunFor(500);
    EXPECT_EQ(ScreenPixel(client.left + 30, client.top + 30), 0xDC141Eu);
    EXPECT_EQ(ScreenPixel(client.left + 5, client.top + 5), 0x0028C8u);
    main->DestroyWindow();
    RunFor(200);
}

TEST_F(GtkDisplayTest, ADialogsMenuBarShowsAndSendsItsCommandsToTheDialog) {
    HWND dlg = CreateWindow("QvxRedTest", "Data", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 160, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(dlg, nullptr);
    CMenu bar, overlay;
    ASSERT_TRUE(bar.CreateMenu());
    ASSERT_TRUE(overlay.CreatePopupMenu());
    overlay.AppendMenu(MF_STRING, 9355, "Delete last Overlay");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(overlay.Detach()), "Overlay");
    ASSERT_TRUE(::SetMenu(dlg, bar.GetSafeHmenu()));
    EXPECT_EQ(::GetMenu(dlg), bar.GetSafeHmenu());
    RunFor(400);
    GtkWidget* menubar = FindInToplevels(GTK_TYPE_MENU_BAR);
    ASSERT_NE(menubar, nullptr);
    EXPECT_EQ(MenuBarTitles(menubar), (std::vector<std::string>{"Overlay"}));
    // The user picks the item: its command goes to the dialog.
    GList* tops = gtk_container_get_children(GTK_CONTAINER(menubar));
    ASSERT_NE(tops, nullptr);
    GtkWidget* popup = gtk_menu_item_get_submenu(GTK_MENU_ITEM(tops->data));
    g_list_free(tops);
    ASSERT_NE(popup, nullptr);
    GList* items = gtk_container_get_children(GTK_CONTAINER(popup));
    ASSERT_NE(items, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(items->data));
    g_list_free(items);
    RunFor(200);
    EXPECT_EQ(Commands(), (std::vector<UINT>{9355}));
    // Without its menu the bar goes.
    ::SetMenu(dlg, nullptr);
    RunFor(300);
    GtkWidget* gone = FindInToplevels(GTK_TYPE_MENU_BAR);
    EXPECT_TRUE(gone == nullptr || !gtk_widget_get_visible(gone));
    DestroyWindow(dlg);
    RunFor(200);
}

TEST_F(GtkDisplayTest, StatusBarBoxesStayInsideTheFrame) {
    RegisterStringResource(9311, "Status");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(9311, WS_OVERLAPPEDWINDOW));
    frame->MoveWindow(80, 90, 500, 300);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT panes[] = {0, 9312, 9313};
    ASSERT_TRUE(bar.SetIndicators(panes, 3));
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
    frame->RecalcLayout();
    // Boxes over the last two panes, as tall as the panes (lower than GTK draws a box).
    CComboBox boxes[2];
    for (int i = 0; i < 2; ++i) {
        CRect r;
        bar.GetItemRect(i + 1, &r);
        ASSERT_TRUE(boxes[i].Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_CHILD, r, &bar, panes[i + 1]));
        boxes[i].AddString(i ? "Slow" : "512");
        boxes[i].SetCurSel(0);
    }
    frame->ShowWindow(SW_SHOW);
    RunFor(600);
    GtkWidget* top = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t && !top; t = t->next)
        if (gtk_widget_get_visible(GTK_WIDGET(t->data)) &&
            !g_strcmp0(gtk_window_get_title(GTK_WINDOW(t->data)), "Status"))
            top = GTK_WIDGET(t->data);
    g_list_free(tops);
    ASSERT_NE(top, nullptr);
    GtkWidget* combo = FindWidget(top, GTK_TYPE_COMBO_BOX);
    ASSERT_NE(combo, nullptr);
    GtkAllocation a;
    int x = 0, y = 0;
    const auto inside = [&] {
        gtk_widget_get_allocation(combo, &a);
        return gtk_widget_translate_coordinates(combo, top, 0, 0, &x, &y) &&
               y + a.height <= gtk_widget_get_allocated_height(top);
    };
    // The box's height is known only once GTK styled it: on a loaded machine a later pass places it.
    RunUntil(inside, 5000);
    ASSERT_TRUE(gtk_widget_translate_coordinates(combo, top, 0, 0, &x, &y));
    EXPECT_LE(y + a.height, gtk_widget_get_allocated_height(top)) << "the box hangs below the frame";
    CRect barRect, frameRect;
    bar.GetWindowRect(&barRect);
    frame->GetWindowRect(&frameRect);
    EXPECT_GE(y, barRect.top - frameRect.top - 2) << "the box stays in its bar";
    frame->DestroyWindow();
    RunFor(200);
}

namespace {

// A status-bar control's rectangle on the desktop in the bar's coordinates (the bar's own GTK container).
struct PaneControl {
    GtkWidget* widget;
    GdkRectangle rect;
    RECT pane; // the pane that it belongs to
    std::string text;
};

bool Overlap(const GdkRectangle& a, const GdkRectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// One line of the widget's font, as Pango lays it out.
int TextWidth(GtkWidget* w, const std::string& text, int* height) {
    PangoLayout* layout = gtk_widget_create_pango_layout(w, text.c_str());
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    *height = logical.height;
    return logical.width;
}

} // namespace

// The main window's status bar as its program lays it out: the panes as wide as the strings of their ids
// (in the bar's font), boxes over four panes (one still without entries) and texts in the others. On the
// desktop every box and every text lies in its own pane and covers no neighbour, a box is one line high,
// and the texts (a box's chosen entry among them) are whole. GTK's least width of a box, its widest entry,
// was wider than a narrow pane, and an empty box was lower than a line.
TEST_F(GtkDisplayTest, StatusBarControlsLieInTheirPanesOneLineHighWithTheirTextsWhole) {
    RegisterStringResource(9330, "Panes");
    const struct {
        UINT id;
        const char* width;
    } widths[] = {{9331, "_44200"},    {9332, "__9999999"},
                  {9333, "ITU_ARM "},  {9334, "Blackman-Harris  "},
                  {9335, "CCIR     "}, {9336, "000-000dB    "}};
    for (const auto& w : widths)
        RegisterStringResource(w.id, w.width);
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(9330, WS_OVERLAPPEDWINDOW));
    frame->MoveWindow(10, 20, 1000, 700);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT panes[] = {ID_SEPARATOR, 9331, 9332, 9331, 9333, 9334, 9335, 9336};
    ASSERT_TRUE(bar.SetIndicators(panes, 8));
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
    frame->RecalcLayout();
    const struct {
        UINT pane;
        std::vector<const char*> entries;
        int chosen;
    } boxSpecs[] = {{9332, {"512", "1024", "2048", "4096", "8192", "16384", "32768", "65536"}, 4},
                    {9333, {"Z", "A", "C", "ITU-468", "ITU-ARM", "U", "AU", "US1"}, 1},
                    {9335, {"Imp", "Fast", "Slow", "10s", "60s", "CCIR"}, 1},
                    {9336, {}, -1}};
    CComboBox boxes[4];
    for (size_t i = 0; i < 4; ++i) {
        CRect r;
        bar.GetItemRect(bar.CommandToIndex(boxSpecs[i].pane), &r);
        bar.SetPaneText(bar.CommandToIndex(boxSpecs[i].pane), "");
        ASSERT_TRUE(
            boxes[i].Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_BORDER | WS_CHILD, r, &bar, boxSpecs[i].pane));
        boxes[i].SendMessage(WM_SETFONT, static_cast<WPARAM>(bar.SendMessage(WM_GETFONT)), TRUE);
        for (const char* e : boxSpecs[i].entries)
            boxes[i].AddString(e);
        boxes[i].SetCurSel(boxSpecs[i].chosen);
    }
    bar.SetPaneText(1, "48000");
    bar.SetPaneText(3, "171ms");
    bar.SetPaneText(5, "Blackman-Harris");
    frame->ShowWindow(SW_SHOW);

    const auto check = [&](const char* size) {
        SCOPED_TRACE(size);
        // The boxes follow their panes, as their frame moves them on every resize.
        for (CComboBox& box : boxes) {
            CRect r;
            bar.GetItemRect(bar.CommandToIndex(static_cast<UINT>(box.GetDlgCtrlID())), &r);
            box.SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), 0);
        }
        GtkWidget* top = nullptr;
        GtkWidget* barWidget = nullptr;
        std::vector<PaneControl> shown;
        // Read once GTK laid the bar out anew (a loaded machine takes several passes).
        const auto read = [&] {
            shown.clear();
            top = gtk_test_desktop::Toplevel("Panes");
            if (!top)
                return false;
            std::vector<GtkWidget*> combos;
            gtk_test_desktop::ForEachWidget(top, [&](GtkWidget* w) {
                if (GTK_IS_COMBO_BOX(w))
                    combos.push_back(w);
            });
            if (combos.size() != 4)
                return false;
            // A box's window in the bar's container, the bar's texts beside the boxes in it.
            barWidget = gtk_widget_get_parent(gtk_widget_get_parent(combos[0]));
            for (GtkWidget* c : combos) {
                auto* h =
                    static_cast<HWND>(g_object_get_data(G_OBJECT(gtk_widget_get_parent(c)), "qvx-hwnd"));
                if (!h)
                    return false;
                RECT pane;
                bar.GetItemRect(bar.CommandToIndex(static_cast<UINT>(::GetDlgCtrlID(h))), &pane);
                char text[64] = {0};
                const int sel = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
                if (sel >= 0)
                    ::SendMessage(h, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
                shown.push_back(PaneControl{c, {}, pane, text});
            }
            gtk_test_desktop::ForEachWidget(barWidget, [&](GtkWidget* w) {
                if (!GTK_IS_LABEL(w) || !*gtk_label_get_text(GTK_LABEL(w)) ||
                    gtk_widget_get_ancestor(w, GTK_TYPE_COMBO_BOX))
                    return;
                for (int i = 0; i < bar.GetCount(); ++i)
                    if (bar.GetPaneText(i) == gtk_label_get_text(GTK_LABEL(w))) {
                        RECT pane;
                        bar.GetItemRect(i, &pane);
                        shown.push_back(PaneControl{w, {}, pane, gtk_label_get_text(GTK_LABEL(w))});
                    }
            });
            for (PaneControl& s : shown) {
                s.rect.width = gtk_widget_get_allocated_width(s.widget);
                s.rect.height = gtk_widget_get_allocated_height(s.widget);
                if (!gtk_widget_translate_coordinates(s.widget, barWidget, 0, 0, &s.rect.x, &s.rect.y))
                    return false;
            }
            for (const PaneControl& s : shown)
                if (GTK_IS_COMBO_BOX(s.widget) && (s.rect.x != s.pane.left || s.rect.width <= 1))
                    return false;
            return shown.size() == 7;
        };
        RunUntil(read, 5000);
        ASSERT_EQ(shown.size(), 7u) << "four boxes and three texts";
        const int barHeight = gtk_widget_get_allocated_height(barWidget);
        for (const PaneControl& s : shown) {
            SCOPED_TRACE(s.text.empty() ? "(empty box)" : s.text);
            const GdkRectangle& r = s.rect;
            EXPECT_GE(r.x, s.pane.left);
            EXPECT_LE(r.x + r.width, s.pane.right) << "past its pane's right edge";
            EXPECT_GE(r.y, s.pane.top) << "above its pane";
            EXPECT_LE(r.y + r.height, s.pane.bottom) << "below its pane";
            EXPECT_LE(r.y + r.height, barHeight) << "below the bar";
            if (GTK_IS_COMBO_BOX(s.widget)) {
                // One line of the box's font high, never lower (GTK draws what it lacks struck through).
                GtkWidget* view = gtk_bin_get_child(GTK_BIN(s.widget));
                ASSERT_NE(view, nullptr);
                int line = 0;
                const int width = TextWidth(view, s.text.empty() ? "Ag" : s.text, &line);
                int least = 0;
                gtk_widget_get_preferred_height(s.widget, &least, nullptr);
                EXPECT_GE(r.height, least) << "lower than GTK draws it";
                EXPECT_GE(gtk_widget_get_allocated_height(view), line) << "lower than a line";
                EXPECT_LT(r.height, 2 * line) << "more than a line high";
                if (!s.text.empty()) {
                    EXPECT_GE(gtk_widget_get_allocated_width(view), width) << "the chosen entry is cut";
                }
            } else {
                int line = 0;
                EXPECT_LE(TextWidth(s.widget, s.text, &line), r.width) << "the text is cut";
                EXPECT_FALSE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(s.widget))));
            }
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(shown[i].rect, shown[j].rect))
                    << "\"" << shown[i].text << "\" and \"" << shown[j].text << "\" overlap";
    };
    check("1000 wide");
    // Narrower: the prompt's pane gives up the room, the other panes keep their widths.
    frame->MoveWindow(10, 20, 700, 500);
    check("700 wide");
    frame->DestroyWindow();
    RunFor(200);
}

TEST_F(GtkDisplayTest, APictureDrawnAgainReachesTheScreenWhereItChanged) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ColourProc;
    wc.lpszClassName = "QvxColourTest";
    RegisterClass(&wc);
    HWND h = CreateWindow("QvxColourTest", "colour", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    SetWindowLongPtr(h, GWLP_USERDATA, static_cast<LONG_PTR>(RGB(220, 20, 30)));
    InvalidateRect(h, nullptr, TRUE);
    RunFor(500);
    EXPECT_EQ(ScreenPixel(200 + 150, 150 + 100), 0xDC141Eu);
    // Drawn again in another colour: every tile changed and shows it; drawn again the same, it stays.
    SetWindowLongPtr(h, GWLP_USERDATA, static_cast<LONG_PTR>(RGB(0, 40, 200)));
    InvalidateRect(h, nullptr, TRUE);
    RunFor(400);
    EXPECT_EQ(ScreenPixel(200 + 150, 150 + 100), 0x0028C8u);
    EXPECT_EQ(ScreenPixel(200 + 299, 150 + 199), 0x0028C8u);
    InvalidateRect(h, nullptr, TRUE);
    RunFor(300);
    EXPECT_EQ(ScreenPixel(200 + 1, 150 + 1), 0x0028C8u);
    DestroyWindow(h);
    RunFor(200);
}

namespace {

std::vector<MSG> g_mouse;

// Paints itself red and notes its mouse moves and its lost captures.
LRESULT MouseProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_MOUSEMOVE || msg == WM_CAPTURECHANGED)
        g_mouse.push_back(MSG{h, msg, w, l, 0, {0, 0}});
    return RedProc(h, msg, w, l);
}

// The last mouse move a window had, in its client coordinates; false when it had none.
bool LastMove(HWND h, POINT* pt) {
    for (auto it = g_mouse.rbegin(); it != g_mouse.rend(); ++it)
        if (it->hwnd == h && it->message == WM_MOUSEMOVE) {
            *pt = POINT{GET_X_LPARAM(it->lParam), GET_Y_LPARAM(it->lParam)};
            return true;
        }
    return false;
}

} // namespace

TEST_F(GtkDisplayTest, TheCaptureHolderGetsTheMouseAlsoOutsideItself) {
    std::string xdotool = XvfbDisplay::Find("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed: the pointer is not moved";
    WNDCLASS wc{};
    wc.lpfnWndProc = &MouseProc;
    wc.lpszClassName = "QvxMouseTest";
    RegisterClass(&wc);
    HWND a = CreateWindow("QvxMouseTest", "a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 120, nullptr,
                          nullptr, nullptr, nullptr);
    HWND b = CreateWindow("QvxMouseTest", "b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 100, 200, 120, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_TRUE(a && b);
    RunFor(500);
    auto moveTo = [&](int x, int y) {
        std::string cmd = "DISPLAY=" + g_x->Name() + " " + xdotool + " mousemove " + std::to_string(x) + " " +
                          std::to_string(y);
        std::thread user([cmd] { EXPECT_EQ(system(cmd.c_str()), 0); });
        RunFor(400);
        user.join();
        RunFor(200);
    };
    SetCapture(a);
    RunFor(300);
    g_mouse.clear();
    // Over the other window, then over no window at all: the holder hears both, in its coordinates.
    moveTo(500, 160);
    POINT pt{};
    ASSERT_TRUE(LastMove(a, &pt));
    EXPECT_EQ(pt.x, 400);
    EXPECT_EQ(pt.y, 60);
    EXPECT_FALSE(LastMove(b, &pt)) << "the window under the pointer hears nothing";
    moveTo(900, 600);
    ASSERT_TRUE(LastMove(a, &pt));
    EXPECT_EQ(pt.x, 800);
    EXPECT_EQ(pt.y, 500);
    // Released: the window under the pointer has it again.
    ReleaseCapture();
    RunFor(300);
    g_mouse.clear();
    moveTo(510, 170);
    ASSERT_TRUE(LastMove(b, &pt));
    EXPECT_EQ(pt.x, 110);
    EXPECT_EQ(pt.y, 70);
    EXPECT_FALSE(LastMove(a, &pt));
    DestroyWindow(a);
    DestroyWindow(b);
    RunFor(200);
}

TEST_F(GtkDisplayTest, TheWaitCursorShowsOverTheWindowsAtOnce) {
    HWND h = CreateWindow("QvxRedTest", "cursor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 120,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    RunFor(400);
    GtkWidget* top = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t && !top; t = t->next)
        if (gtk_widget_get_visible(GTK_WIDGET(t->data)) &&
            !g_strcmp0(gtk_window_get_title(GTK_WINDOW(t->data)), "cursor"))
            top = GTK_WIDGET(t->data);
    g_list_free(tops);
    ASSERT_NE(top, nullptr);
    GdkWindow* w = gtk_widget_get_window(top);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(gdk_window_get_cursor(w), nullptr);
    GdkCursor* wait = gdk_cursor_new_from_name(gdk_window_get_display(w), "wait");
    {
        // No turn of the message loop between: the shape is there while the thread is busy.
        CWaitCursor busy;
        EXPECT_EQ(gdk_window_get_cursor(w), wait);
    }
    EXPECT_EQ(gdk_window_get_cursor(w), nullptr) << "the shape before comes back";
    SetCursor(LoadCursor(nullptr, IDC_CROSS));
    EXPECT_NE(gdk_window_get_cursor(w), nullptr);
    // A window made meanwhile shows the current shape too.
    HWND later = CreateWindow("QvxRedTest", "later", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 350, 100, 100, 80,
                              nullptr, nullptr, nullptr, nullptr);
    RunFor(400);
    GtkWidget* second = nullptr;
    tops = gtk_window_list_toplevels();
    for (GList* t = tops; t && !second; t = t->next)
        if (!g_strcmp0(gtk_window_get_title(GTK_WINDOW(t->data)), "later"))
            second = GTK_WIDGET(t->data);
    g_list_free(tops);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gdk_window_get_cursor(gtk_widget_get_window(second)), gdk_window_get_cursor(w));
    SetCursor(nullptr);
    EXPECT_EQ(gdk_window_get_cursor(w), nullptr);
    if (wait)
        g_object_unref(wait);
    DestroyWindow(later);
    DestroyWindow(h);
    RunFor(200);
}

namespace {

// An owner-drawn virtual list: each row it is asked to draw is noted and painted in a colour of its own.
class RowsList : public CListCtrl {
public:
    std::vector<int> drawn;
    void DrawItem(LPDRAWITEMSTRUCT d) override {
        drawn.push_back(static_cast<int>(d->itemID));
        HBRUSH b = CreateSolidBrush(RGB(0, 40, static_cast<int>(d->itemID) * 4));
        FillRect(d->hDC, &d->rcItem, b);
        DeleteObject(b);
    }
};

} // namespace

TEST_F(GtkDisplayTest, AListViewsRowsBeyondItsHeightAreReachedByItsScrollBarAndTheWheel) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 120, 320, 240,
                               nullptr, nullptr));
    RowsList list;
    const int header = 20, row = list.GetRowHeight();
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED,
                            RECT{10, 10, 310, 10 + header + 10 * row}, &owner, 7));
    list.InsertColumn(0, "Row", LVCFMT_LEFT, 280);
    list.SetItemCount(50);
    RunFor(500);
    GtkWidget* bar = FindInToplevels(GTK_TYPE_SCROLLBAR);
    ASSERT_NE(bar, nullptr) << "fifty rows in a list of ten";
    EXPECT_TRUE(gtk_widget_get_visible(bar));
    GtkAdjustment* a = gtk_range_get_adjustment(GTK_RANGE(bar));
    EXPECT_EQ(gtk_adjustment_get_upper(a), 50.0);
    EXPECT_EQ(gtk_adjustment_get_page_size(a), 10.0);
    // The user drags the thumb to row 20: the list shows (and its owner draws) the rows from there.
    list.drawn.clear();
    gtk_range_set_value(GTK_RANGE(bar), 20.0);
    RunFor(400);
    EXPECT_EQ(list.GetTopIndex(), 20);
    ASSERT_FALSE(list.drawn.empty());
    EXPECT_EQ(*std::min_element(list.drawn.begin(), list.drawn.end()), 20);
    // On the screen: the first row shown is row 20's colour.
    CRect lr;
    list.GetWindowRect(&lr);
    EXPECT_EQ(ScreenPixel(lr.left + 100, lr.top + header + row / 2), 0x002850u);
    std::string xdotool = XvfbDisplay::Find("xdotool");
    if (!xdotool.empty()) {
        // A turn of the wheel towards the user: three rows down, and the bar follows.
        std::string cmd = "DISPLAY=" + g_x->Name() + " " + xdotool + " mousemove " +
                          std::to_string(lr.left + 100) + " " + std::to_string(lr.top + 80) + " click 5";
        std::thread user([cmd] { EXPECT_EQ(system(cmd.c_str()), 0); });
        RunFor(600);
        user.join();
        RunFor(300);
        EXPECT_EQ(list.GetTopIndex(), 23);
        EXPECT_EQ(gtk_adjustment_get_value(a), 23.0);
    }
    // Few rows: no bar.
    list.SetItemCount(4);
    RunFor(300);
    EXPECT_FALSE(gtk_widget_get_visible(bar));
    list.DestroyWindow();
    owner.DestroyWindow();
    RunFor(200);
}

namespace {

unsigned g_seed = 1;

// Paints a few rectangles of random colours and places over a grey ground, different at every paint.
LRESULT SpotsProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg != WM_PAINT)
        return DefWindowProc(h, msg, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(dc, &rc, grey);
    DeleteObject(grey);
    for (int i = 0; i < 6; ++i) {
        auto next = [] { return (g_seed = g_seed * 1103515245u + 12345u) >> 16; };
        const int x = static_cast<int>(next() % 280), y = static_cast<int>(next() % 180);
        RECT r{x, y, x + 1 + static_cast<int>(next() % 40), y + 1 + static_cast<int>(next() % 30)};
        HBRUSH b = CreateSolidBrush(RGB(next() % 256, next() % 256, next() % 256));
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    EndPaint(h, &ps);
    return 0;
}

} // namespace

TEST_F(GtkDisplayTest, AfterManyPartlyChangedPicturesTheScreenShowsTheLastOneExactly) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &SpotsProc;
    wc.lpszClassName = "QvxSpotsTest";
    RegisterClass(&wc);
    const int x0 = 150, y0 = 130, w = 300, h = 200;
    HWND win = CreateWindow("QvxSpotsTest", "spots", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x0, y0, w, h, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(win, nullptr);
    RunFor(400);
    for (int round = 0; round < 8; ++round) {
        InvalidateRect(win, nullptr, TRUE);
        RunFor(round % 2 ? 60 : 250); // now and then a new picture before the last one was shown
    }
    RunFor(400);
    WindowPixels px;
    ASSERT_TRUE(GetWindowPixels(win, &px));
    GdkPixbuf* pb = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x0, y0, w, h);
    ASSERT_NE(pb, nullptr);
    const int stride = gdk_pixbuf_get_rowstride(pb), n = gdk_pixbuf_get_n_channels(pb);
    const guchar* sp = gdk_pixbuf_get_pixels(pb);
    int wrong = 0;
    for (int y = 0; y < h && y < px.height; ++y)
        for (int x = 0; x < w && x < px.width; ++x) {
            const BYTE* q = px.bits + y * px.stride + x * 4; // B, G, R, X
            const guchar* s = sp + y * stride + x * n;
            wrong += s[0] != q[2] || s[1] != q[1] || s[2] != q[0];
        }
    g_object_unref(pb);
    EXPECT_EQ(wrong, 0) << "pixels on the screen that the picture does not have";
    DestroyWindow(win);
    RunFor(200);
}

namespace {

// The user in GTK's print dialog: the file printer, writing to the file named, then Print.
struct PrintUser {
    std::string uri;
    bool settingsGiven = false;
    int turns = 0;
};

gboolean ChoosePrintToFile(gpointer data) {
    auto* user = static_cast<PrintUser*>(data);
    if (++user->turns > 200)
        return G_SOURCE_REMOVE; // the test fails on the dialog's answer
    GtkWidget* dialog = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t && !dialog; t = t->next)
        if (GTK_IS_PRINT_UNIX_DIALOG(t->data) && gtk_widget_get_visible(GTK_WIDGET(t->data)))
            dialog = GTK_WIDGET(t->data);
    g_list_free(tops);
    if (!dialog)
        return G_SOURCE_CONTINUE;
    GtkPrintUnixDialog* pd = GTK_PRINT_UNIX_DIALOG(dialog);
    if (!user->settingsGiven) {
        GtkPrintSettings* s = gtk_print_settings_new();
        gtk_print_settings_set_printer(s, "Print to File");
        gtk_print_settings_set(s, GTK_PRINT_SETTINGS_OUTPUT_URI, user->uri.c_str());
        gtk_print_settings_set(s, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        gtk_print_unix_dialog_set_settings(pd, s);
        g_object_unref(s);
        user->settingsGiven = true;
        return G_SOURCE_CONTINUE;
    }
    // The printers come in one by one; the file printer is taken once it is there.
    GtkPrinter* p = gtk_print_unix_dialog_get_selected_printer(pd);
    if (!p || !gtk_printer_is_virtual(p))
        return G_SOURCE_CONTINUE;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    return G_SOURCE_REMOVE;
}

} // namespace

TEST_F(GtkDisplayTest, APageGoesToThePrinterChosenInThePrintDialog) {
    char folder[] = "/tmp/qvx-print-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string out = std::string(folder) + "/page.pdf";
    PrintUser user;
    user.uri = "file://" + out;
    g_timeout_add(50, &ChoosePrintToFile, &user);
    PrintDialogAnswer answer = GetUiBackend().ShowPrintDialog(PrintDialogRequest{});
    ASSERT_TRUE(answer.ok) << "the dialog was not answered with the file printer";
    ASSERT_TRUE(answer.printed);
    ASSERT_FALSE(answer.path.IsEmpty());
    EXPECT_NE(answer.path.GetString(), out) << "the page is written to a file of the program's own first";
    // The page, written as a view writes it, then handed on.
    HDC dc = CreatePrinterDC(answer.path.GetString(), answer.printerKind);
    ASSERT_NE(dc, nullptr);
    RECT r{100, 100, 600, 400};
    HBRUSH b = CreateSolidBrush(RGB(0, 40, 200));
    FillRect(dc, &r, b);
    DeleteObject(b);
    ASSERT_TRUE(EndPrinterPage(dc));
    DeleteDC(dc);
    answer.printed(answer.path);
    std::string head;
    for (int i = 0; i < 50 && head.size() < 5; ++i) {
        RunFor(100);
        if (FILE* f = fopen(out.c_str(), "rb")) {
            char buf[5] = {0};
            head.assign(buf, fread(buf, 1, 5, f));
            fclose(f);
        }
    }
    EXPECT_EQ(head, "%PDF-") << "the file printer wrote no PDF";
    RunFor(200);
    EXPECT_NE(access(answer.path.GetString(), F_OK), 0) << "the program's own file is removed once printed";
    unlink(out.c_str());
    // A print whose page was never written leaves no file behind.
    user = PrintUser{};
    user.uri = "file://" + out;
    g_timeout_add(50, &ChoosePrintToFile, &user);
    std::string unused;
    {
        PrintDialogAnswer again = GetUiBackend().ShowPrintDialog(PrintDialogRequest{});
        ASSERT_TRUE(again.ok);
        unused = again.path.GetString();
        EXPECT_EQ(access(unused.c_str(), F_OK), 0);
    }
    EXPECT_NE(access(unused.c_str(), F_OK), 0);
    rmdir(folder);
}

namespace {

LRESULT TipProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NOTIFY) {
        auto* t = reinterpret_cast<TOOLTIPTEXTA*>(l);
        if (t->hdr.code == TTN_NEEDTEXTA && t->hdr.idFrom == 100) {
            snprintf(t->szText, sizeof t->szText, "Start measurement");
            t->lpszText = t->szText;
            return TRUE;
        }
        return 0;
    }
    return DefWindowProc(h, msg, w, l);
}

// The buttons of the tool bars below a widget, in the order the bar has them.
void ToolButtons(GtkWidget* top, std::vector<GtkWidget*>& out) {
    gtk_test_desktop::ForEachWidget(top, [&](GtkWidget* w) {
        if (GTK_IS_TOGGLE_BUTTON(w) && !GTK_IS_CHECK_BUTTON(w))
            out.push_back(w);
    });
}

// How many colours the screen shows inside a widget.
size_t ColoursOf(GtkWidget* w) {
    GtkWidget* top = gtk_widget_get_toplevel(w);
    int x = 0, y = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(w, top, 0, 0, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    GdkPixbuf* pb =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), ox + x, oy + y,
                                   gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w));
    if (!pb)
        return 0;
    std::vector<unsigned> seen;
    const int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
    const guchar* px = gdk_pixbuf_get_pixels(pb);
    for (int j = 0; j < gdk_pixbuf_get_height(pb); ++j)
        for (int i = 0; i < gdk_pixbuf_get_width(pb); ++i) {
            const guchar* p = px + j * stride + i * n;
            unsigned v = (p[0] << 16) | (p[1] << 8) | p[2];
            if (std::find(seen.begin(), seen.end(), v) == seen.end())
                seen.push_back(v);
        }
    g_object_unref(pb);
    return seen.size();
}

} // namespace

TEST_F(GtkDisplayTest, ToolBarButtonsShowTheirPicturesTipsAndStates) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &TipProc;
    wc.lpszClassName = "QvxTipTest";
    RegisterClass(&wc);
    HWND h = CreateWindow("QvxTipTest", "tools", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 120,
                          nullptr, nullptr, nullptr, nullptr);
    CToolBar bar;
    ASSERT_TRUE(bar.Create(CWnd::FromHandle(h)));
    const UINT ids[] = {100, 101, ID_SEPARATOR, 102, 103};
    bar.SetButtons(ids, 5);
    bar.SetCommandPicture(100, "media-playback-start");
    bar.SetCommandPicture(101, "view-dual", "2");
    bar.SetCommandPicture(102, "media-playback-stop");
    bar.SetButtonStyle(3, TBBS_BUTTON | TBBS_CHECKED);
    bar.SetButtonStyle(4, TBBS_DISABLED);
    RunFor(600);
    GtkWidget* top = gtk_test_desktop::Toplevel("tools");
    ASSERT_NE(top, nullptr);
    std::vector<GtkWidget*> buttons;
    ToolButtons(top, buttons);
    ASSERT_EQ(buttons.size(), 4u);
    // Pictures: a face of more than a button's plain colours; the badge is drawn beside its icon.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(ColoursOf(buttons[static_cast<size_t>(i)]), 6u) << "button " << i;
    EXPECT_NE(FindWidget(buttons[1], GTK_TYPE_IMAGE), nullptr);
    GtkWidget* badge = FindWidget(buttons[1], GTK_TYPE_LABEL);
    ASSERT_NE(badge, nullptr);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(badge)), "2");
    // Each face stays in the button's place on the bar.
    for (GtkWidget* b : buttons)
        EXPECT_LE(gtk_widget_get_allocated_width(b), CToolBar::BUTTON_WIDTH + 1);
    // The frame's tip for the command; none where the frame has none and no menu names it.
    gchar* tip = gtk_widget_get_tooltip_text(buttons[0]);
    EXPECT_STREQ(tip, "Start measurement");
    g_free(tip);
    EXPECT_EQ(gtk_widget_get_tooltip_text(buttons[1]), nullptr);
    // A checked command is pressed, a disabled one grey; then both change with the bar.
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(buttons[2])));
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(buttons[0])));
    EXPECT_FALSE(gtk_widget_get_sensitive(buttons[3]));
    bar.SetButtonStyle(3, TBBS_BUTTON);
    bar.SetButtonStyle(4, TBBS_BUTTON);
    RunFor(300);
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(buttons[2])));
    EXPECT_TRUE(gtk_widget_get_sensitive(buttons[3]));
    // Pressing a button that is not checked sends its command and leaves it as the bar has it.
    g_seen.msgs.clear();
    gtk_button_clicked(GTK_BUTTON(buttons[0]));
    RunFor(200);
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(buttons[0])));
    DestroyWindow(h);
    RunFor(100);
}

TEST_F(GtkDisplayTest, RadioButtonsShowTheLayersGroupsAndADropDownIsOneLineHigh) {
    DialogTemplate t = dlg::ModalFrame(9460, "radios", 200, 120);
    t.items = {dlg::Group(dlg::RadioButton("A", 1, 10, 10, 40, 10)),
               dlg::RadioButton("B", 2, 10, 22, 40, 10),
               dlg::RadioButton("C", 3, 10, 34, 40, 10),
               dlg::Group(dlg::RadioButton("X", 4, 80, 10, 40, 10)),
               dlg::RadioButton("Y", 5, 80, 22, 40, 10),
               dlg::ComboBox(6, 10, 60, 80, 130),
               dlg::LText("below", 7, 10, 78, 60, 8)};
    RegisterDialogTemplate(t);
    CDialog d;
    ASSERT_TRUE(d.Create(9460));
    d.CheckRadioButton(1, 3, 2);
    d.ShowWindow(SW_SHOW);
    RunFor(600);
    GtkWidget* top = gtk_test_desktop::Toplevel("radios");
    ASSERT_NE(top, nullptr);
    std::vector<GtkWidget*> radios;
    gtk_test_desktop::ForEachWidget(top, [&](GtkWidget* w) {
        if (GTK_IS_RADIO_BUTTON(w))
            radios.push_back(w);
    });
    ASSERT_EQ(radios.size(), 5u);
    auto shown = [&] {
        std::string s;
        for (GtkWidget* r : radios)
            s += gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(r)) ? '1' : '0';
        return s;
    };
    // Only what the program checked shows checked: B, and nothing of the second group.
    EXPECT_EQ(shown(), "01000");
    // The user clicks C and then Y: C's group loses B, the other group keeps its own.
    gtk_button_clicked(GTK_BUTTON(radios[2]));
    RunFor(200);
    gtk_button_clicked(GTK_BUTTON(radios[4]));
    RunFor(200);
    EXPECT_EQ(shown(), "00101");
    EXPECT_EQ(d.GetCheckedRadioButton(1, 3), 3);
    EXPECT_EQ(d.IsDlgButtonChecked(2), BST_UNCHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(5), BST_CHECKED);
    // The drop-down list is drawn one line high and leaves the text below it free.
    GtkWidget* combo = FindWidget(top, GTK_TYPE_COMBO_BOX);
    ASSERT_NE(combo, nullptr);
    CRect r;
    d.GetDlgItem(6)->GetWindowRect(&r);
    EXPECT_LE(gtk_widget_get_allocated_height(combo), r.Height() + 2);
    EXPECT_LT(r.Height(), 30);
    int cy = 0, ly = 0, x = 0;
    gtk_widget_translate_coordinates(combo, top, 0, 0, &x, &cy);
    std::vector<GtkWidget*> labels;
    gtk_test_desktop::ForEachWidget(top, [&](GtkWidget* w) {
        if (GTK_IS_LABEL(w) && !g_strcmp0(gtk_label_get_text(GTK_LABEL(w)), "below"))
            labels.push_back(w);
    });
    ASSERT_EQ(labels.size(), 1u);
    gtk_widget_translate_coordinates(labels[0], top, 0, 0, &x, &ly);
    EXPECT_LE(cy + gtk_widget_get_allocated_height(combo), ly);
    d.DestroyWindow();
    RunFor(100);
}

TEST_F(GtkDisplayTest, ADropDownListOpensBelowItsBoxAsHighAsItsCreatorMadeIt) {
    std::string xdotool = XvfbDisplay::Find("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed: desktop input is not tested";
    // Two boxes sized 100 dialog units high with their lists open: one with more items than fit, one
    // with two.
    DialogTemplate t = dlg::ModalFrame(9470, "drop lists", 200, 160);
    t.items = {dlg::ComboBox(1, 10, 10, 80, 100), dlg::ComboBox(2, 100, 10, 80, 100)};
    RegisterDialogTemplate(t);
    CDialog d;
    ASSERT_TRUE(d.Create(9470));
    auto* many = static_cast<CComboBox*>(d.GetDlgItem(1));
    auto* two = static_cast<CComboBox*>(d.GetDlgItem(2));
    for (int i = 0; i < 30; ++i)
        many->AddString(("item " + std::to_string(i)).c_str());
    two->AddString("on");
    two->AddString("off");
    many->SetCurSel(0);
    two->SetCurSel(0);
    d.MoveWindow(100, 100, 400, 400);
    d.ShowWindow(SW_SHOW);
    RunFor(600);
    GtkWidget* top = gtk_test_desktop::Toplevel("drop lists");
    ASSERT_NE(top, nullptr);
    std::vector<GtkWidget*> combos;
    gtk_test_desktop::ForEachWidget(top, [&](GtkWidget* w) {
        if (GTK_IS_COMBO_BOX(w))
            combos.push_back(w);
    });
    ASSERT_EQ(combos.size(), 2u);
    // The list's room: the open height in dialog units in the dialog's font, less the closed box.
    RECT open{0, 0, 0, 100};
    d.MapDialogRect(&open);
    CRect closed;
    many->GetWindowRect(&closed);
    const int room = open.bottom - closed.Height();
    ASSERT_GT(room, 100);
    using OnScreen = gtk_test_desktop::ScreenBox;
    const auto screenOf = &gtk_test_desktop::OnScreen;
    const std::string tool = "DISPLAY=" + g_x->Name() + " " + xdotool;
    auto user = [&](const std::string& args) {
        std::thread u([cmd = tool + " " + args] { EXPECT_EQ(system(cmd.c_str()), 0); });
        RunFor(700);
        u.join();
        RunFor(200);
    };
    auto clickOn = [&](const OnScreen& s) {
        user("mousemove " + std::to_string(s.x + s.w / 2) + " " + std::to_string(s.y + s.h / 2) + " click 1");
    };
    const OnScreen box = screenOf(combos[0]);
    clickOn(box);
    GtkWidget* list = CComboDropList::Shown(combos[0]);
    ASSERT_NE(list, nullptr) << "a click on the box drops no list of its own";
    ASSERT_TRUE(gtk_widget_get_mapped(list));
    EXPECT_EQ(FindInToplevels(GTK_TYPE_MENU), nullptr) << "GTK's menu over the box opened as well";
    const OnScreen shown = screenOf(list);
    EXPECT_GE(shown.y, box.y + box.h) << "the list covers its box";
    EXPECT_LE(shown.y, box.y + box.h + 2);
    EXPECT_NEAR(shown.x, box.x, 1);
    EXPECT_NEAR(shown.h, room, 2) << "not the list height the box was created with";
    EXPECT_GE(shown.w, box.w);
    // A click on an item chooses it and closes the list.
    GtkWidget* items = FindWidget(list, GTK_TYPE_LIST_BOX);
    ASSERT_NE(items, nullptr);
    GtkListBoxRow* fourth = gtk_list_box_get_row_at_index(GTK_LIST_BOX(items), 3);
    ASSERT_NE(fourth, nullptr);
    const OnScreen row = screenOf(GTK_WIDGET(fourth));
    EXPECT_GE(row.y, shown.y) << "the list does not start at its first item";
    user("mousemove " + std::to_string(row.x + 20) + " " + std::to_string(row.y + row.h / 2) + " click 1");
    EXPECT_EQ(CComboDropList::Shown(combos[0]), nullptr);
    EXPECT_EQ(many->GetCurSel(), 3);
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(combos[0])), 3);
    // Two items take less than the room; Escape closes the list and keeps the choice.
    clickOn(screenOf(combos[1]));
    list = CComboDropList::Shown(combos[1]);
    ASSERT_NE(list, nullptr);
    const OnScreen small = screenOf(list);
    EXPECT_LT(small.h, room / 2);
    EXPECT_GT(small.h, 2 * 10);
    user("key Escape");
    EXPECT_EQ(CComboDropList::Shown(combos[1]), nullptr);
    EXPECT_EQ(two->GetCurSel(), 0);
    // A click beside the list closes it too, choosing nothing.
    clickOn(screenOf(combos[1]));
    ASSERT_NE(CComboDropList::Shown(combos[1]), nullptr);
    user("mousemove " + std::to_string(box.x + 5) + " " + std::to_string(box.y + 200) + " click 1");
    EXPECT_EQ(CComboDropList::Shown(combos[1]), nullptr) << "the list stays open after a click beside it";
    EXPECT_EQ(two->GetCurSel(), 0);
    // From the keys: F4 drops the list of the box with the focus, Down and Enter choose the next item.
    gtk_widget_grab_focus(combos[1]);
    RunFor(100);
    user("key F4");
    ASSERT_NE(CComboDropList::Shown(combos[1]), nullptr) << "F4 drops no list";
    EXPECT_EQ(FindInToplevels(GTK_TYPE_MENU), nullptr) << "GTK's menu opened as well";
    user("key Down sleep 0.2 key Return");
    EXPECT_EQ(CComboDropList::Shown(combos[1]), nullptr);
    EXPECT_EQ(two->GetCurSel(), 1);
    d.DestroyWindow();
    RunFor(100);
}

namespace {

// A user at a save chooser: picks the file of the path and presses Save until the chooser takes it, and
// answers "yes" to any question the chooser asks itself (counted). Gives up (Cancel) after ten seconds.
struct SaveChooserUser {
    std::string path;
    bool picked = false;
    int ticks = 0;
    std::vector<GtkWidget*> questions;
    static gboolean Tick(gpointer p) {
        auto& u = *static_cast<SaveChooserUser*>(p);
        GtkWidget* chooser = nullptr;
        bool asking = false;
        GList* tops = gtk_window_list_toplevels();
        for (GList* t = tops; t; t = t->next) {
            GtkWidget* w = GTK_WIDGET(t->data);
            if (!gtk_widget_get_visible(w))
                continue;
            if (GTK_IS_MESSAGE_DIALOG(w)) {
                asking = true;
                if (std::find(u.questions.begin(), u.questions.end(), w) == u.questions.end())
                    u.questions.push_back(w);
                gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_ACCEPT);
            } else if (GTK_IS_FILE_CHOOSER_DIALOG(w)) {
                chooser = w;
            }
        }
        g_list_free(tops);
        if (!chooser || asking)
            return G_SOURCE_CONTINUE;
        if (++u.ticks > 100) {
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        } else if (!u.picked) {
            u.picked = true;
            gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), u.path.c_str());
        } else {
            gtk_button_clicked(
                GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT)));
        }
        return G_SOURCE_CONTINUE;
    }
};

} // namespace

TEST_F(GtkDisplayTest, SavingOverAFileAsksOnceAndOnlyWhenTheCallerWantsItAsked) {
    TempDir dir("save");
    const std::string existing = dir.file("old.txt");
    FILE* f = fopen(existing.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("kept\n", f);
    fclose(f);
    const struct {
        DWORD flags;
        size_t questions;
    } cases[] = {{OFN_OVERWRITEPROMPT, 1}, {0, 0}};
    for (const auto& c : cases) {
        SaveChooserUser user;
        user.path = existing;
        const guint source = g_timeout_add(100, &SaveChooserUser::Tick, &user);
        std::vector<std::string> asked;
        MessageBoxResponder before = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
            asked.push_back(r.text.GetString());
            return IDYES;
        });
        CFileDialog save(FALSE, "txt", nullptr, c.flags, "Text (*.txt)|*.txt||");
        const INT_PTR answer = save.DoModal();
        SetMessageBoxResponder(before);
        g_source_remove(source);
        EXPECT_TRUE(user.picked) << "the chooser did not appear";
        EXPECT_EQ(answer, IDOK);
        EXPECT_EQ(std::string(save.GetPathName().GetString()), existing);
        EXPECT_TRUE(user.questions.empty()) << "the chooser asked whether to replace the file as well";
        ASSERT_EQ(asked.size(), c.questions) << "flags " << c.flags;
        if (c.questions) {
            EXPECT_NE(asked[0].find("old.txt already exists"), std::string::npos) << asked[0];
        }
    }
}

TEST_F(GtkDisplayTest, AToolBarsBoxLinesUpWithItsButtons) {
    HWND h = CreateWindow("QvxRedTest", "box bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 120,
                          nullptr, nullptr, nullptr, nullptr);
    CToolBar bar;
    ASSERT_TRUE(bar.Create(CWnd::FromHandle(h)));
    const UINT ids[] = {100, 101};
    bar.SetButtons(ids, 2);
    // The box takes the first button's place, one pixel from the bar's top edge with its list's height.
    bar.SetButtonInfo(0, 100, TBBS_SEPARATOR, 50);
    CRect place;
    bar.GetItemRect(0, &place);
    place.top = 1;
    place.bottom = 1 + 130;
    CComboBox box;
    ASSERT_TRUE(box.Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_CHILD, place, &bar, 100));
    box.AddString("Off");
    box.SetCurSel(0);
    RunFor(600);
    GtkWidget* top = gtk_test_desktop::Toplevel("box bar");
    ASSERT_NE(top, nullptr);
    std::vector<GtkWidget*> buttons;
    ToolButtons(top, buttons);
    ASSERT_EQ(buttons.size(), 1u);
    GtkWidget* combo = FindWidget(top, GTK_TYPE_COMBO_BOX);
    ASSERT_NE(combo, nullptr);
    const gtk_test_desktop::ScreenBox b = gtk_test_desktop::OnScreen(buttons[0]),
                                      c = gtk_test_desktop::OnScreen(combo);
    EXPECT_EQ(c.y, b.y) << "the box sits higher or lower than the buttons";
    EXPECT_EQ(c.h, b.h);
    DestroyWindow(h);
    RunFor(100);
}

TEST_F(GtkDisplayTest, OnlyAWindowWithACaptionGetsATitleBar) {
    HWND framed = CreateWindow("QvxRedTest", "framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 120, 80,
                               nullptr, nullptr, nullptr, nullptr);
    HWND panel = CreateWindow("QvxRedTest", "panel", WS_POPUP | WS_VISIBLE, 200, 10, 120, 80, nullptr,
                              nullptr, nullptr, nullptr);
    RunFor(400);
    ASSERT_NE(gtk_test_desktop::Toplevel("framed"), nullptr);
    ASSERT_NE(gtk_test_desktop::Toplevel("panel"), nullptr);
    EXPECT_TRUE(gtk_window_get_decorated(GTK_WINDOW(gtk_test_desktop::Toplevel("framed"))));
    EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(gtk_test_desktop::Toplevel("panel"))));
    DestroyWindow(framed);
    DestroyWindow(panel);
    RunFor(100);
}

// A panel made without a parent belongs to the main window and a modal dialog is modal over it: the
// window manager then keeps the dialog above the panel (the desktop test of the program sees the stack).
TEST_F(GtkDisplayTest, AModalDialogIsShownAboveTheMainWindowsPanels) {
    CWnd mainWnd;
    ASSERT_TRUE(mainWnd.CreateEx(0, "QvxRedTest", "owner main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                 200, nullptr, nullptr));
    AfxSetMainWnd(&mainWnd);
    DialogTemplate panelTemplate = dlg::ModalFrame(9470, "", 80, 40);
    panelTemplate.style = WS_POPUP | DS_SETFONT | WS_VISIBLE;
    RegisterDialogTemplate(panelTemplate);
    RegisterDialogTemplate(dlg::ModalFrame(9471, "modal over panel", 120, 60));
    CDialog panel;
    ASSERT_TRUE(panel.Create(9470));
    panel.SetWindowText("owned panel");
    RunFor(400);
    struct Seen {
        bool panelOwned = false, panelModal = true, dialogOwned = false, dialogModal = false;
    } seen;
    g_timeout_add(
        500,
        +[](gpointer d) -> gboolean {
            auto* s = static_cast<Seen*>(d);
            GtkWidget* main = gtk_test_desktop::Toplevel("owner main");
            GtkWidget* panelWin = gtk_test_desktop::Toplevel("owned panel");
            GtkWidget* dialogWin = gtk_test_desktop::Toplevel("modal over panel");
            if (main && panelWin && dialogWin) {
                s->panelOwned = GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(panelWin))) == main;
                s->panelModal = gtk_window_get_modal(GTK_WINDOW(panelWin));
                s->dialogOwned = GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(dialogWin))) == main;
                s->dialogModal = gtk_window_get_modal(GTK_WINDOW(dialogWin));
            }
            if (HWND dlgWnd = ::FindWindow(nullptr, "modal over panel"))
                ::PostMessage(dlgWnd, WM_COMMAND, IDCANCEL, 0);
            return G_SOURCE_REMOVE;
        },
        &seen);
    CDialog modal(9471);
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen.panelOwned) << "the panel is not shown above the main window";
    EXPECT_FALSE(seen.panelModal) << "the panel is modal while the main window is disabled";
    EXPECT_TRUE(seen.dialogOwned);
    EXPECT_TRUE(seen.dialogModal);
    panel.DestroyWindow();
    AfxSetMainWnd(nullptr);
    mainWnd.DestroyWindow();
    RunFor(100);
}

// The pointer resting on a tool-bar button shows the button's tip on the desktop.
TEST_F(GtkDisplayTest, AToolBarButtonsTipAppearsWhereThePointerRests) {
    std::string xdotool = XvfbDisplay::Find("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed: desktop input is not tested";
    WNDCLASS wc{};
    wc.lpfnWndProc = &TipProc;
    wc.lpszClassName = "QvxTipTest";
    RegisterClass(&wc);
    HWND h = CreateWindow("QvxTipTest", "tip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 300, 120, nullptr,
                          nullptr, nullptr, nullptr);
    CToolBar bar;
    ASSERT_TRUE(bar.Create(CWnd::FromHandle(h)));
    const UINT ids[] = {100, 101};
    bar.SetButtons(ids, 2);
    RunFor(500);
    RECT b, wr, fr;
    bar.GetItemRect(0, &b);
    bar.GetWindowRect(&wr);
    GetWindowRect(h, &fr);
    const std::string at = std::to_string(300 + (wr.left - fr.left) + (b.left + b.right) / 2) + " " +
                           std::to_string(300 + (wr.top - fr.top) + (b.top + b.bottom) / 2);
    const std::string cmd =
        "DISPLAY=" + g_x->Name() + " " + xdotool + " mousemove 10 10 sleep 0.2 mousemove " + at;
    std::thread user([cmd] { EXPECT_EQ(system(cmd.c_str()), 0); });
    RunFor(400);
    user.join();
    auto shownTip = [] {
        std::string text;
        GList* tops = gtk_window_list_toplevels();
        for (GList* t = tops; t; t = t->next)
            if (gtk_widget_get_mapped(GTK_WIDGET(t->data)) &&
                gtk_window_get_window_type(GTK_WINDOW(t->data)) == GTK_WINDOW_POPUP)
                gtk_test_desktop::ForEachWidget(GTK_WIDGET(t->data), [&](GtkWidget* w) {
                    if (GTK_IS_LABEL(w))
                        text += gtk_label_get_text(GTK_LABEL(w));
                });
        g_list_free(tops);
        return text;
    };
    std::string tip;
    for (int i = 0; i < 30 && tip.empty(); ++i) {
        RunFor(100);
        tip = shownTip();
    }
    EXPECT_EQ(tip, "Start measurement");
    DestroyWindow(h);
    RunFor(100);
}

namespace {

UINT g_picked = 0;

// A window whose right click opens a menu of two items at the pointer, as the views' plot menus do.
LRESULT MenuProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_RBUTTONDOWN) {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 41, "first");
        menu.AppendMenu(MF_STRING, 42, "second");
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ClientToScreen(h, &p);
        g_picked = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, p.x, p.y, CWnd::FromHandle(h)));
        return 0;
    }
    return DefWindowProc(h, msg, w, l);
}

} // namespace

// The window takes the press after GTK's handler has returned, so the menu may open before the click's
// release comes: the release must not close it, and the keys then pick from it.
TEST_F(GtkDisplayTest, AMenuOpenedByARightClickStaysOpenAfterTheClicksRelease) {
    std::string xdotool = XvfbDisplay::Find("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed: desktop input is not tested";
    WNDCLASS wc{};
    wc.lpfnWndProc = &MenuProc;
    wc.lpszClassName = "QvxMenuTest";
    RegisterClass(&wc);
    HWND h = CreateWindow("QvxMenuTest", "menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
    RunFor(500);
    for (int round = 0; round < 3; ++round) {
        g_picked = 0;
        const std::string cmd = "DISPLAY=" + g_x->Name() + " " + xdotool +
                                " mousemove 200 200 click 3 sleep 0.8 key --delay 200 Down Return";
        std::thread user([cmd] { EXPECT_EQ(system(cmd.c_str()), 0); });
        for (int i = 0; i < 30 && g_picked == 0; ++i)
            RunFor(100);
        user.join();
        EXPECT_EQ(g_picked, 41u) << "round " << round;
    }
    DestroyWindow(h);
    RunFor(100);
}

GtkWidget* ToplevelTitled(const char* title) {
    GList* tops = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* t = tops; t && !found; t = t->next) {
        const char* shown = gtk_window_get_title(GTK_WINDOW(t->data));
        if (shown && strcmp(shown, title) == 0)
            found = GTK_WIDGET(t->data);
    }
    g_list_free(tops);
    return found;
}

// The program keeps many dialogs made and hidden while their texts follow the measurement: the display
// leaves a hidden window's controls as they were, and shows them as they are in the pass that shows it.
TEST_F(GtkDisplayTest, AHiddenWindowsControlsWaitAndShowTheirTextsWhenItShows) {
    HWND dlg = CreateWindow("QvxRedTest", "kept-hidden", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 120,
                            nullptr, nullptr, nullptr, nullptr);
    HWND value = CreateWindow(kStaticClass, "1.0 dB", WS_CHILD | WS_VISIBLE, 10, 10, 160, 22, dlg, nullptr,
                              nullptr, nullptr);
    HWND gone = CreateWindow(kStaticClass, "soon gone", WS_CHILD | WS_VISIBLE, 10, 40, 160, 22, dlg, nullptr,
                             nullptr, nullptr);
    RunFor(400);
    GtkWidget* top = ToplevelTitled("kept-hidden");
    ASSERT_NE(top, nullptr);
    GtkWidget* label = FindWidget(top, GTK_TYPE_LABEL);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "1.0 dB");
    ShowWindow(dlg, SW_HIDE);
    RunFor(200);
    EXPECT_FALSE(gtk_widget_get_visible(top));
    for (const char* text : {"2.0 dB", "3.0 dB", "4.5 dB"}) {
        SetWindowText(value, text);
        RunFor(60);
    }
    DestroyWindow(gone);
    RunFor(100);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "1.0 dB") << "not followed while hidden";
    ShowWindow(dlg, SW_SHOW);
    RunFor(300);
    ASSERT_EQ(ToplevelTitled("kept-hidden"), top);
    EXPECT_TRUE(gtk_widget_get_visible(top));
    ASSERT_EQ(FindWidget(top, GTK_TYPE_LABEL), label) << "the same widgets, shown again";
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "4.5 dB");
    int labels = 0;
    std::function<void(GtkWidget*)> count = [&](GtkWidget* w) {
        if (GTK_IS_LABEL(w) && gtk_widget_get_visible(w))
            ++labels;
        if (GTK_IS_CONTAINER(w)) {
            GList* kids = gtk_container_get_children(GTK_CONTAINER(w));
            for (GList* k = kids; k; k = k->next)
                count(GTK_WIDGET(k->data));
            g_list_free(kids);
        }
    };
    count(top);
    EXPECT_EQ(labels, 1) << "the control destroyed while hidden is gone";
    DestroyWindow(dlg);
    RunFor(100);
}
