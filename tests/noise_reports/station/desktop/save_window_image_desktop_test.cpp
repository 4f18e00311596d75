// The station's screen picture on a desktop: what the display's screen shows, taken by the station's
// own thread while the user-interface thread serves the desktop.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "noise_reports/station/save_window_image.h"
#include "platform/display/gtk_ui_backend.h"
#include "platform/framework/client_dc.h"
#include "platform/framework/wnd.h"
#include "platform/graphics/image_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_display.h"

namespace {

// The X server ends with the test program (GTK keeps its connection to the last).
XvfbDisplay* g_x = nullptr;
class XvfbEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete g_x;
        g_x = nullptr;
    }
};
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Runs the message loop (and with it the desktop) until done or for at most ms.
void RunUntil(const std::atomic<bool>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    UINT_PTR t = SetTimer(nullptr, 0, 20, nullptr);
    MSG m;
    while (!done && std::chrono::steady_clock::now() < end && GetMessage(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    KillTimer(nullptr, t);
}

void RunFor(int ms) {
    const std::atomic<bool> never{false};
    RunUntil(never, ms);
}

// Another program's window: plain GTK, unknown to the program's window layer.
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

} // namespace

TEST(SaveWindowImageOnADesktop, TheScreenshotIsWhatTheScreenShowsOtherProgramsIncluded) {
    g_x = new XvfbDisplay("800x600x24");
    if (!g_x->Installed())
        GTEST_SKIP() << "Xvfb is not installed: the screen picture on a desktop is not tested";
    ASSERT_TRUE(g_x->Running()) << "Xvfb did not start";
    setenv("DISPLAY", g_x->Name().c_str(), 1);
    ASSERT_TRUE(CGtkUiBackend::Install()) << "GTK could not open " << g_x->Name();

    TempDir dir;
    CWnd station;
    ASSERT_TRUE(station.CreateEx(0, nullptr, "station", WS_OVERLAPPEDWINDOW, 60, 40, 220, 140, nullptr, nullptr));
    station.ShowWindow(SW_SHOW);
    {
        CClientDC dc(&station);
        CRect r;
        station.GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(220, 20, 30));
    }
    GtkWidget* other = ForeignWindow(420, 300, 150, 100);
    RunFor(800);
    POINT inside{110, 70};
    station.ClientToScreen(&inside);

    // The station's web-page thread takes the picture.
    const std::string path = dir.file("screenshot.png");
    std::atomic<bool> saved{false};
    std::thread worker([&] {
        SaveWindowImage(nullptr, path.c_str(), IMAGE_FORMAT_PNG);
        saved = true;
    });
    RunUntil(saved, 10000);
    worker.join();

    CImageFile picture;
    ASSERT_TRUE(picture.Load(path.c_str()));
    EXPECT_EQ(picture.GetWidth(), 800) << "the display's screen";
    EXPECT_EQ(picture.GetHeight(), 600);
    EXPECT_EQ(picture.GetPixelColor(inside.x, inside.y), RGB(220, 20, 30)) << "the program's window";
    EXPECT_EQ(picture.GetPixelColor(420 + 75, 300 + 50), RGB(0, 40, 200)) << "the other program's window";

    // One window is still its own picture.
    SaveWindowImage(station.GetSafeHwnd(), dir.file("station.png").c_str(), IMAGE_FORMAT_PNG);
    CImageFile one;
    ASSERT_TRUE(one.Load(dir.file("station.png").c_str()));
    CRect client;
    station.GetClientRect(&client);
    EXPECT_EQ(one.GetWidth(), client.Width());
    EXPECT_EQ(one.GetPixelColor(0, 0), RGB(220, 20, 30));

    gtk_widget_destroy(other);
    station.DestroyWindow();
    RunFor(100);
}
