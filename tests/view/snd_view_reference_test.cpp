// The legend's "Set as reference" on the engine's reference curve, and the band spectrum copied for
// building-acoustics forms.
#include <gtest/gtest.h>

#include <vector>

#include "common/clipboard_text.h"
#include "live_view_fixture.h"
#include "platform/framework/cmd_ui.h"

namespace {

using Reference = live_view::Fixture;

// One channel curve of n points at x = start + step i with the values 1, 2, 3, ...
void SetUpCurve(CSndView* v, std::vector<float>& data, int n, double start, double step) {
    CPlotEngine& p = *v->m_pPlot;
    p.m_channelCount = 1;
    for (int c = 0; c < PLOT_MAX_CHANNELS; ++c)
        p.m_channelOn[c] = c < 1 ? 1 : 0;
    p.m_curveMode = 0;
    data.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        data[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    // The engine keeps a bare pointer into the caller's vector, so the vector must outlive the use
    // of the curve and must not be resized apart from here.
    p.m_yData = data.data();
    p.m_rowStride = n;
    p.m_data.m_pointCount = n;
    p.m_xArray = nullptr;
    // With no x array set, x comes from spacing and offset: point i lies at start + step i, so
    // start 40 and step 10 put point 3 at 70 Hz.
    p.m_xSpacing = step;
    p.m_view.m_xFactor = 1.0;
    p.m_data.m_xOffset = start;
    p.m_data.m_valueLogMode = 0;
    p.m_data.m_yFactor = 1.0;
    p.m_data.m_yOffset = 0.0;
    p.m_cursorCurve = 0;
    // Overlays are hidden so that the engine's own curve is the one curve left to take or copy.
    for (COverlay_settings& o : v->m_pSettings->overlays)
        o.visible = 0;
}

// Stands in for a menu item. A result of -1 means that the update handler did not call SetCheck,
// which differs from an unchecked 0.
struct Check : CCmdUI {
    void SetCheck(int c) override { checked = c; }
    int checked = -1;
};

int Checked(CSndView* v) {
    Check check;
    check.m_nID = 32949;
    v->OnCmdMsg(32949, CN_UPDATE_COMMAND_UI, &check, nullptr);
    return check.checked;
}

} // namespace

TEST_F(Reference, SetAsReferenceTakesTheCurveThenHidesAndAsksBeforeOverwriting) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<float> data;
    SetUpCurve(v, data, 512, 0.0, 48000.0 / 1024.0); // a spectrum of a 1024-point FFT at 48 kHz
    engine.m_Reference.Reset();
    engine.m_bDisplayReference = 0;
    EXPECT_EQ(Checked(v), 0);
    v->SendMessage(WM_COMMAND, 32949);
    // The 512 points are 46.875 Hz apart, and 2 x 512 x 46.875 gives the 48000 expected as the
    // sample rate below.
    ASSERT_EQ(engine.m_Reference.m_nPoints, 512);
    EXPECT_EQ(engine.m_Reference.m_values[511], 512.0f);
    EXPECT_EQ(engine.m_Reference.m_nSampleRate, 48000);
    EXPECT_EQ(engine.m_bDisplayReference, 1);
    EXPECT_EQ(Checked(v), 1);
    EXPECT_TRUE(boxes.empty());

    v->SendMessage(WM_COMMAND, 32949); // shown: hidden
    EXPECT_EQ(engine.m_bDisplayReference, 0);
    EXPECT_EQ(Checked(v), 0);

    // Hidden: asked; No shows the old one again, Yes takes the current curve.
    data[0] = 99.0f;
    // The order matters: No must leave the old value 1 in place, which could not be seen once Yes
    // had stored 99.
    for (int answer : {IDNO, IDYES}) {
        boxes.clear();
        // Each pass has to start hidden, since a shown reference would just be hidden without a
        // question.
        engine.m_bDisplayReference = 0;
        SetMessageBoxResponder([&, answer](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            // The low four bits of a message box style hold its button set; the icon and default
            // button bits are masked off.
            EXPECT_EQ(r.style & 0xF, MB_YESNO);
            return answer;
        });
        v->SendMessage(WM_COMMAND, 32949);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Do you want to overwrite the old reference with the current measurement?");
        EXPECT_EQ(engine.m_bDisplayReference, 1);
        EXPECT_EQ(engine.m_Reference.m_values[0], answer == IDYES ? 99.0f : 1.0f);
    }
    engine.m_Reference.Reset();
    engine.m_bDisplayReference = 0;
}

TEST_F(Reference, BandSpectrumFrom50HzTo5kHz) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<float> data;
    SetUpCurve(v, data, 8, 40.0, 10.0); // 40 .. 110 Hz
    // The value 1.0 at 40 Hz is left out as it lies below 50 Hz; 50 Hz gives 2.0 and so on up to
    // 8.0 at 110 Hz.
    EXPECT_EQ(v->GetBandSpectrumText(), "2.0\r\n3.0\r\n4.0\r\n5.0\r\n6.0\r\n7.0\r\n8.0\r\n");
    SetUpCurve(v, data, 4, 4980.0, 10.0); // 4980 .. 5010 Hz
    // Both limits belong to the range: 5000 Hz is the third point and gives 3.0, while the fourth,
    // at 5010 Hz, is dropped.
    EXPECT_EQ(v->GetBandSpectrumText(), "1.0\r\n2.0\r\n3.0\r\n");
    v->SendMessage(WM_COMMAND, 33115);
    EXPECT_EQ(GetClipboardText(), "1.0\r\n2.0\r\n3.0\r\n");
}
