#include "plot/windows/plot_preview_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/shell_functions.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/property_sheet.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/message_box.h"
#include "plot/windows/plot_window_templates.h"
#include "tests/support/config_home_test.h"
#include "tests/support/dialog_picture.h"

namespace {

// Counts its paintings.
class CountingPreview : public CPlotPreviewDlg {
public:
    int paints = 0;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_PAINT)
            ++paints;
        return CPlotPreviewDlg::OnWndMsg(message, wParam, lParam, pResult);
    }
};

class PlotPreviewDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        for (int i = 0; i < 64; ++i)
            values[i] = static_cast<float>(i);
        CPlotEngine& p = dlg.m_plot;
        p.m_channelCount = 1;
        p.m_yData = values;
        p.m_xSpacing = 100.0;
        p.m_data.m_pointCount = p.m_view.m_pointCount = 64;
        for (CPlotXYMapping* m : {&p.m_view, &p.m_data}) {
            m->m_xMin = 0;
            m->m_xMax = 6400;
            m->m_yMin = 0;
            m->m_yMax = 64;
        }
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    void ZoomTo(const char* xMin, const char* xMax, bool logX, int close) {
        PushDialogScript([=](CDialog& sheet) {
            CPropertyPage& page = *ActiveSheetPage(sheet);
            TypeDlgItemText(page, IDC_ZOOM_X_MIN, xMin);
            TypeDlgItemText(page, IDC_ZOOM_X_MAX, xMax);
            if (logX)
                ClickDlgButton(page, IDC_ZOOM_X_LOG);
            ClickDlgButton(sheet, close);
        });
    }
    float values[64];
    CountingPreview dlg;
};

} // namespace

TEST_F(PlotPreviewDlgTest, ZoomOkLeavesTheNewLimitsAndFlagInTheEngineAndRepaints) {
    PushDialogScript([&](CDialog& d) {
        ZoomTo("20", "2000", true, IDOK);
        const int before = dlg.paints;
        EXPECT_TRUE(ClickDlgButton(d, IDC_PLOT_PREVIEW_ZOOM));
        PumpPaintMessages();
        EXPECT_GT(dlg.paints, before);
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
    EXPECT_DOUBLE_EQ(dlg.m_plot.m_view.m_xMin, 20);
    EXPECT_DOUBLE_EQ(dlg.m_plot.m_view.m_xMax, 2000);
    EXPECT_EQ(dlg.m_plot.m_view.m_xLog, 1);
    EXPECT_EQ(dlg.m_plot.m_data.m_xLog, 1);
    EXPECT_DOUBLE_EQ(dlg.m_plot.m_view.m_yMin, 0);
    EXPECT_DOUBLE_EQ(dlg.m_plot.m_view.m_yMax, 64);
}

TEST_F(PlotPreviewDlgTest, ZoomCancelLeavesTheEnginesRanges) {
    PushDialogScript([&](CDialog& d) {
        ZoomTo("20", "2000", true, IDCANCEL);
        EXPECT_TRUE(ClickDlgButton(d, IDC_PLOT_PREVIEW_ZOOM));
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
    EXPECT_DOUBLE_EQ(dlg.m_plot.m_view.m_xMin, 0);
    EXPECT_DOUBLE_EQ(dlg.m_plot.m_view.m_xMax, 6400);
    EXPECT_EQ(dlg.m_plot.m_view.m_xLog, 0);
}

TEST_F(PlotPreviewDlgTest, TheZoomButtonStaysInTheBottomRightCorner) {
    PushDialogScript([&](CDialog& d) {
        CRect before, window;
        d.GetDlgItem(IDC_PLOT_PREVIEW_ZOOM)->GetWindowRect(&before);
        d.GetWindowRect(&window);
        d.MoveWindow(window.left, window.top, window.Width() + 150, window.Height() + 90);
        CRect client, zoom;
        d.GetClientRect(&client);
        d.GetDlgItem(IDC_PLOT_PREVIEW_ZOOM)->GetWindowRect(&zoom);
        d.ScreenToClient(&zoom);
        EXPECT_EQ(zoom.Size(), before.Size());
        EXPECT_EQ(zoom.BottomRight(), client.BottomRight());
        d.SendMessage(WM_PAINT, 0, 0); // draws the whole client area
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
}

TEST_F(PlotPreviewDlgTest, ThePaintingShowsTheCurveOverTheWholeClientArea) {
    // As a caller fills it: x and y values, the ranges, a logarithmic x axis and the labels.
    float freq[40], level[40];
    for (int i = 0; i < 40; ++i) {
        freq[i] = static_cast<float>(100.0 * std::pow(2.0, i / 6.0));
        level[i] = static_cast<float>(40.0 + 10.0 * std::sin(i / 5.0));
    }
    CPlotEngine& p = dlg.m_plot;
    p.m_yData = level;
    p.m_xArray = freq;
    p.m_data.m_pointCount = p.m_view.m_pointCount = 40;
    for (CPlotXYMapping* m : {&p.m_view, &p.m_data}) {
        m->m_xLog = 1;
        m->m_xMin = freq[0];
        m->m_xMax = freq[39];
        m->m_yMin = 0;
        m->m_yMax = 80;
    }
    p.m_xTitle = "frequency [Hz]";
    p.m_yTitle = "level [dB]";
    PushDialogScript([&](CDialog& d) {
        CRect client;
        d.GetClientRect(&client);
        const auto picture = [&] {
            d.SendMessage(WM_PAINT, 0, 0);
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            HGDIOBJ old = dc.SelectObject(GetWindowSurface(d.GetSafeHwnd()));
            std::vector<COLORREF> all;
            for (int yy = 0; yy < client.Height(); ++yy)
                for (int xx = 0; xx < client.Width(); ++xx)
                    all.push_back(dc.GetPixel(xx, yy));
            dc.SelectObject(old);
            return all;
        };
        if (const char* keep = std::getenv("QVX_KEEP_PICTURES"))
            SaveDialogPicture(d, std::string(keep) + "/plot_preview.png");
        const std::vector<COLORREF> withCurve = picture();
        // The plot background reaches the right half of the client area.
        const COLORREF background = p.m_colors.GetColor(0);
        int backgroundRight = 0;
        for (size_t i = 0; i < withCurve.size(); ++i)
            backgroundRight +=
                static_cast<int>(i % static_cast<size_t>(client.Width())) > client.Width() * 3 / 4 &&
                withCurve[i] == background;
        EXPECT_GT(backgroundRight, client.Width() * client.Height() / 10);
        // The same chart without points differs by the curve's line.
        p.m_data.m_pointCount = p.m_view.m_pointCount = 0;
        const std::vector<COLORREF> withoutCurve = picture();
        ASSERT_EQ(withoutCurve.size(), withCurve.size());
        int line = 0;
        for (size_t i = 0; i < withCurve.size(); ++i)
            line += withCurve[i] != withoutCurve[i];
        EXPECT_GT(line, 300);
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
}
