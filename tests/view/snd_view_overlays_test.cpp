// The overlay slots of the view: capturing and combining curves, overlay text files, limit overlays,
// the curve clipboard, the drawing passes, the overlay message and the overlay remote commands.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "production/production_test_settings.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/curve_operations.h"
#include "dialogs/display_dialog_templates.h"
#include "live_view_fixture.h"
#include "platform/framework/headless_ui.h"
#include "platform/graphics/bitmap.h"
#include "settings/report_curve_record.h"
#include "tests/support/temp_dir.h"

namespace {

using Overlays = live_view::Fixture;

// Three channel curves of n points: x = 100 + 10 i, curve c has y = (c + 1) (i + 1).
void SetUpCurves(CSndView* v, std::vector<float>& data, int n) {
    // The plot only borrows the curves: m_yData points into the caller's vector, so the vector
    // must outlive each use of the plot. That is why the tests that call this set m_yData back to
    // null before their local vector is destroyed.
    CPlotEngine& p = *v->m_pPlot;
    p.m_channelCount = 3;
    for (int c = 0; c < PLOT_MAX_CHANNELS; ++c)
        p.m_channelOn[c] = c < 3 ? 1 : 0;
    p.m_curveMode = 0;
    // The buffer is filled before its address is taken below, because assign may move it. Calling
    // the function again on the same vector is fine for the same reason: the pointer is renewed
    // each time.
    data.assign(static_cast<size_t>(3 * n), 0.0f);
    // The curves lie one after another, each n values long, which is what m_rowStride = n tells
    // the plot. With n = 8, point 2 of curve 1 sits at index 1 * 8 + 2 = 10 and holds (1 + 1) * (2
    // + 1) = 6.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i)
            data[static_cast<size_t>(c * n + i)] = static_cast<float>((c + 1) * (i + 1));
    p.m_yData = data.data();
    p.m_rowStride = n;
    p.m_data.m_pointCount = n;
    // Without an x array the plot works x out from offset and spacing, so point 2 lies at 100 + 2
    // * 10 = 120.
    p.m_xArray = nullptr;
    p.m_xSpacing = 10.0;
    p.m_view.m_xFactor = 1.0;
    p.m_data.m_xOffset = 100.0;
    // This only hides the overlays. Their stored points stay, so a slot can have a curve and still
    // not count as shown.
    for (COverlay_settings& o : v->m_pSettings->overlays)
        o.visible = 0;
}

void WriteFile(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // loader opens the file. An existing file is replaced, which lets one path serve several
    // cases.
    std::ofstream(path) << text;
}

// Queues the answer to the next dialog, so it has to be called before the SetAsOverlay that opens
// it. Cancel is clicked alone; any other choice is selected first and then confirmed with OK.
void ChooseExisting(int button) {
    // The button is captured by value because the script runs after ChooseExisting has returned.
    PushDialogScript([button](CDialog& dlg) {
        if (button != IDCANCEL)
            ClickDlgButton(dlg, button);
        ClickDlgButton(dlg, button == IDCANCEL ? IDCANCEL : IDOK);
    });
}

// Counts over the whole list of shown dialogs, so a test that wants a count from a certain point
// calls ClearShownDialogs there first.
int ShownOverlayExistsDialogs() {
    int n = 0;
    for (const ShownDialog& d : ShownDialogs())
        n += d.templateId == IDD_OVERLAY_EXISTS;
    return n;
}

} // namespace

TEST_F(Overlays, SlotOutsideTheRangeChangesNothing) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<float> data;
    SetUpCurves(v, data, 8);
    // The valid slots are 0 to 63, so these are the nearest indexes outside on either side.
    for (int slot : {-1, 64}) {
        v->SetAsOverlay(slot, 0, 0, CURVE_OP_NONE, 0, 0.0);
        for (const COverlay_settings& o : v->m_pSettings->overlays) {
            EXPECT_EQ(o.curve.count, 0);
            EXPECT_EQ(o.visible, 0);
        }
    }
    v->m_pPlot->m_yData = nullptr;
}

TEST_F(Overlays, CapturedCurveKeepsItsPointsScalesAndDomain) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<float> data;
    SetUpCurves(v, data, 8);
    // Set before the capture, because the overlay takes its dB factor from the plot at that
    // moment; plotScale2 is checked against this 20 below.
    v->m_pPlot->m_data.m_logFactor = 20.0;
    // The arguments are the slot, the first curve, the second curve, the operation, a flag that
    // makes a constant the operand, and that constant. Without an operation and without the flag,
    // the curve is copied as it is.
    v->SetAsOverlay(3, 1, 1, CURVE_OP_NONE, 0, 0.0);
    const COverlay_settings& o = v->m_pSettings->overlays[3];
    ASSERT_EQ(o.curve.count, 8);
    EXPECT_EQ(o.visible, 1);
    EXPECT_EQ(o.viewMode, v->IsFrequencyXAxis());
    EXPECT_EQ(o.plotScale2, 20.0);
    EXPECT_FLOAT_EQ(o.curve.xValues[2], 120.0f);
    EXPECT_FLOAT_EQ(o.curve.yValues[2], 6.0f);
    // A fresh capture counts as an average of one, the starting weight for later averaging into
    // the slot.
    EXPECT_EQ(v->m_nOverlayAverage[3], 1);
    ASSERT_NE(v->m_pOverlayPlot[3], nullptr);
    EXPECT_EQ(v->m_pOverlayPlot[3]->m_data.m_pointCount, 8);

    // Curve 0 minus curve 1, and the constant in display units as the operand.
    v->SetAsOverlay(4, 0, 1, CURVE_OP_SUB, 0, 0.0);
    EXPECT_FLOAT_EQ(v->m_pSettings->overlays[4].curve.yValues[2], 3.0f - 6.0f);
    // With a linear scale, factor 2 and offset 0, a shown value is twice the raw one. The constant
    // is therefore turned back from 10 to 5 before it meets the raw curve values.
    v->m_pPlot->m_data.m_valueLogMode = 0;
    v->m_pPlot->m_data.m_yFactor = 2.0;
    v->m_pPlot->m_data.m_yOffset = 0.0;
    v->SetAsOverlay(5, 0, 0, CURVE_OP_ADD, 1, 10.0); // constant 10 shown = raw 5
    EXPECT_FLOAT_EQ(v->m_pSettings->overlays[5].curve.yValues[0], 1.0f + 5.0f);
    v->SetAsOverlay(6, 0, 0, CURVE_OP_NONE, 1, 10.0); // no operation: the constant itself
    EXPECT_FLOAT_EQ(v->m_pSettings->overlays[6].curve.yValues[7], 5.0f);
    v->m_pPlot->m_yData = nullptr;
}

TEST_F(Overlays, FilledSlotAsksOnlyWithoutAnOperation) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<float> data;
    SetUpCurves(v, data, 8);
    v->SetAsOverlay(0, 0, 0, CURVE_OP_NONE, 0, 0.0);
    ClearShownDialogs();
    // Curve 1 multiplied by itself gives 2 * 2 = 4 at the first point, a value the plain curves do
    // not have there, so the cancel check below can tell whether the slot was touched.
    v->SetAsOverlay(0, 1, 1, CURVE_OP_MUL, 0, 0.0); // any operation overwrites
    EXPECT_EQ(ShownOverlayExistsDialogs(), 0);
    EXPECT_FLOAT_EQ(v->m_pSettings->overlays[0].curve.yValues[0], 4.0f);

    ChooseExisting(IDCANCEL);
    v->SetAsOverlay(0, 0, 0, CURVE_OP_NONE, 0, 0.0);
    EXPECT_EQ(ShownOverlayExistsDialogs(), 1);
    EXPECT_FLOAT_EQ(v->m_pSettings->overlays[0].curve.yValues[0], 4.0f); // cancelled

    // The cases depend on their order, since each starts from what the one before left in the
    // slot. The first point goes from 4 to 1 when replaced, to 1 + 1 = 2 when added, and to 2 - 1
    // = 1 when subtracted; the new curve is taken away from the stored one.
    const struct {
        int button;
        float first;
    } cases[] = {{IDC_OVL_CHOICE, 1.0f}, {IDC_OVL_ADD, 1.0f + 1.0f}, {IDC_OVL_SUBTRACT, 2.0f - 1.0f}};
    for (const auto& c : cases) {
        ChooseExisting(c.button);
        v->SetAsOverlay(0, 0, 0, CURVE_OP_NONE, 0, 0.0);
        EXPECT_FLOAT_EQ(v->m_pSettings->overlays[0].curve.yValues[0], c.first) << c.button;
    }
    v->m_pPlot->m_yData = nullptr;
}

TEST_F(Overlays, AveragingTheSameCurveThreeTimesKeepsItAndCountsFour) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<float> data;
    SetUpCurves(v, data, 8);
    v->SetAsOverlay(2, 2, 2, CURVE_OP_NONE, 0, 0.0);
    // The capture above counts as one and each pass adds one more, giving 4. The mean of equal
    // curves is the curve itself, so a wrong weight in the running average would show up as
    // changed y values.
    for (int k = 0; k < 3; ++k) {
        ChooseExisting(IDC_OVL_AVERAGE);
        v->SetAsOverlay(2, 2, 2, CURVE_OP_NONE, 0, 0.0);
    }
    const COverlay_settings& o = v->m_pSettings->overlays[2];
    ASSERT_EQ(o.curve.count, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(o.curve.yValues[i], 3.0f * (i + 1));
    EXPECT_EQ(v->m_nOverlayAverage[2], 4);
    v->m_pPlot->m_yData = nullptr;
}

TEST_F(Overlays, CombiningIntoALongerSlotNeverReadsPastTheShorterCurve) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<float> data;
    SetUpCurves(v, data, 4); // x 100..130, y 1..4
    std::vector<float> x(20), y(20, 10.0f);
    // The slot runs from 100 to 195 in steps of 5, well past the end of the plot's curve at 130,
    // and its points do not share indexes with that curve.
    for (int i = 0; i < 20; ++i)
        x[static_cast<size_t>(i)] = 100.0f + 5.0f * i;
    v->StoreOverlay(0, 20, x.data(), y.data(), 1);
    ChooseExisting(IDC_OVL_ADD);
    v->SetAsOverlay(0, 0, 0, CURVE_OP_NONE, 0, 0.0);
    const COverlay_settings& o = v->m_pSettings->overlays[0];
    ASSERT_EQ(o.curve.count, 20);
    EXPECT_FLOAT_EQ(o.curve.xValues[1], 110.0f); // curve a's own x where it has points
    EXPECT_FLOAT_EQ(o.curve.xValues[4], 120.0f); // beyond its count the slot keeps its x
    EXPECT_FLOAT_EQ(o.curve.xValues[19], 195.0f);
    // Slot point 4 lies at 100 + 4 * 5 = 120, where the plot's curve has its third value, 3. The
    // values are thus matched by x, not by index. Point 19 at 195 is beyond 130, so the last
    // value, 4, is used.
    EXPECT_FLOAT_EQ(o.curve.yValues[4], 10.0f + 3.0f);  // a at 120
    EXPECT_FLOAT_EQ(o.curve.yValues[19], 10.0f + 4.0f); // held at a's last value
    v->m_pPlot->m_yData = nullptr;
}

TEST_F(Overlays, TextFileLoadsItsNumberLinesOnly) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    TempDir dir;
    const std::string path = dir.path() + "/curve.txt";
    // Two header lines and the lines with nan and inf are dropped, which leaves three points; the
    // return value is that number.
    WriteFile(path, "Frequency response\nHz dB\n100 0\nnan 3\n200 20\n400 inf\n1000 -20\n");
    EXPECT_EQ(v->LoadOverlayTextFile(path.c_str(), 7, 0, 0), 3);
    const COverlay_settings& o = v->m_pSettings->overlays[7];
    ASSERT_EQ(o.curve.count, 3);
    EXPECT_FLOAT_EQ(o.curve.xValues[1], 200.0f);
    // The file's dB values are stored as linear ratios: 20 dB becomes 10^(20/20) = 10 and -20 dB
    // becomes 10^(-20/20) = 0.1.
    EXPECT_FLOAT_EQ(o.curve.yValues[1], 10.0f);
    EXPECT_FLOAT_EQ(o.curve.yValues[2], 0.1f);
    EXPECT_EQ(o.plotScale2, 20.0);
    EXPECT_EQ(o.visible, 1);

    // With the third argument set to 1 the values are divided by 100 instead of being read as dB,
    // so 150 is stored as 1.5. The zero frequency is raised to a tiny positive x, as a logarithm
    // of zero does not exist.
    WriteFile(path, "0 50\n10 150\n");
    EXPECT_EQ(v->LoadOverlayTextFile(path.c_str(), 8, 1, 0), 2);
    EXPECT_FLOAT_EQ(v->m_pSettings->overlays[8].curve.xValues[0], 1e-9f);
    EXPECT_FLOAT_EQ(v->m_pSettings->overlays[8].curve.yValues[1], 1.5f);
}

TEST_F(Overlays, LeadingZeroFrequenciesStayInOrder) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    TempDir dir;
    const std::string path = dir.path() + "/zeros.txt";
    // Leading zeros become 1e-9, unless the first positive frequency is smaller; then they take
    // that frequency. In the last case 1e-9 in front of 1e-12 would make x run backwards, so all
    // three points end up at 1e-12. Equal neighbours are accepted.
    const struct {
        const char* text;
        std::vector<float> x;
    } cases[] = {
        {"0 2\n0 2\n", {1e-9f, 1e-9f}},
        {"0 2\n0 2\n10 2\n", {1e-9f, 1e-9f, 10.0f}},
        {"0 2\n0 2\n1e-12 2\n", {1e-12f, 1e-12f, 1e-12f}},
    };
    for (const auto& c : cases) {
        WriteFile(path, c.text);
        // Stops the test on a wrong count, because the loop below reads as many x values as the
        // case expects.
        ASSERT_EQ(v->LoadOverlayTextFile(path.c_str(), 2, 0, 0), static_cast<int>(c.x.size())) << c.text;
        const COverlay_settings& o = v->m_pSettings->overlays[2];
        for (size_t i = 0; i < c.x.size(); ++i)
            EXPECT_FLOAT_EQ(o.curve.xValues[i], c.x[i]) << c.text << " point " << i;
    }
}

TEST_F(Overlays, BadTextFilesLeaveTheSlotAlone) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    TempDir dir;
    const std::string path = dir.path() + "/bad.txt";
    // A null message means the load fails without a message box, as for files that hold no
    // numbers. A zero frequency is refused here because resampling is asked for; without
    // resampling it is raised to a small positive value. A negative one is refused even without
    // resampling.
    const struct {
        const char* text;
        int resample;
        const char* message;
    } cases[] = {
        {"100 1\n50 2\n", 0, "frequency must be monotonic"},
        {"0 1\n50 2\n", 3, "frequency must not be negative or zero"},
        {"-5 1\n50 2\n", 0, "frequency must not be negative or zero"},
        {"header only\n", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const auto& c : cases) {
        boxes.clear();
        WriteFile(path, c.text);
        EXPECT_EQ(v->LoadOverlayTextFile(path.c_str(), 1, 0, c.resample), -1) << c.text;
        EXPECT_EQ(v->m_pSettings->overlays[1].curve.count, 0) << c.text;
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u) << c.text;
            EXPECT_EQ(boxes[0], c.message);
        } else {
            EXPECT_TRUE(boxes.empty()) << c.text;
        }
    }
    EXPECT_EQ(v->LoadOverlayTextFile((dir.path() + "/missing.txt").c_str(), 1, 0, 0), -1);
    EXPECT_EQ(v->LoadOverlayTextFile(path.c_str(), 64, 0, 0), -1);
}

TEST_F(Overlays, LimitFilesResampleShortCurvesTo512Points) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    TempDir dir;
    // These settings belong to the sound input and not to the view, so the folder is kept here and
    // put back at the end of the test.
    CProductionTest_settings& limits = GetSoundIn()->m_ProductionTest_settings;
    const CString folder = limits.m_strLimitFolder;
    limits.m_strLimitFolder = dir.path().c_str();
    for (int limit : {4, 5}) {
        // One curve is shorter than 512 points and one longer, to cover both paths: the short one
        // is resampled, the long one keeps its 600 points.
        const int n = limit == 4 ? 100 : 600;
        std::string text;
        // The frequencies are spaced evenly on a log scale, from 20 at i = 0 to 20 * 1000 = 20000
        // at i = n - 1. The level is constant, 4 dB or 5 dB, so resampling must not change it.
        for (int i = 0; i < n; ++i)
            text +=
                std::to_string(20.0 * std::pow(1000.0, i / (n - 1.0))) + " " + std::to_string(limit) + "\n";
        WriteFile(limits.GetLimitFilePath(limit).GetString(), text);
    }
    EXPECT_EQ(v->LoadLimitOverlaysForTest(1), 0);
    const COverlay_settings& lower = v->m_pSettings->overlays[0];
    const COverlay_settings& upper = v->m_pSettings->overlays[1];
    ASSERT_EQ(lower.curve.count, 512);
    EXPECT_EQ(upper.curve.count, 600);
    EXPECT_NEAR(lower.curve.xValues[0], 20.0f, 1e-3);
    // The last point lies one step below the last x.
    EXPECT_NEAR(lower.curve.xValues[511], 20000.0 / std::pow(1000.0, 1.0 / 512), 0.5);
    // 4 dB is stored as the ratio 10^(4/20), about 1.585, and any index would do since the curve
    // is flat.
    EXPECT_NEAR(lower.curve.yValues[300], std::pow(10.0, 4.0 / 20.0), 1e-4);
    EXPECT_EQ(lower.name, "lim:Freq. resp. low");
    EXPECT_EQ(lower.lineStyle.m_width, 2);

    // Auto load: a missing limit file is named.
    std::remove(limits.GetLimitFilePath(5).GetString());
    boxes.clear();
    // Slot 1 still has the upper limit from the load above, so the check on its visible flag shows
    // that a failed reload does not leave the old limit on display.
    v->SendMessage(WM_COMMAND, 33004);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string("Failed to load ") + limits.GetLimitFilePath(5).GetString());
    EXPECT_EQ(v->m_pSettings->overlays[1].visible, 0);
    // A type without a file loads nothing, even with the folder at hand.
    EXPECT_LT(v->LoadLimitOverlay(0, 0), 1);
    // From here on the limit folder is the former one, where the files written above do not exist,
    // so loading limit 4 no longer succeeds.
    limits.m_strLimitFolder = folder;
    EXPECT_LT(v->LoadLimitOverlay(4, 0), 1);
}

TEST_F(Overlays, SavedInDbAndLoadedInDbShowsTheSameValues) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    TempDir dir;
    const std::string path = dir.path() + "/saved.txt";
    const float x[] = {100.0f, 200.0f, 400.0f};
    const float y[] = {2.0f, 0.5f, 10.0f};
    // The raw values need not survive the round trip, only the shown dB. With factor 10 a raw 2 is
    // saved as 10 * log10(2) = 3.01 dB; read back with factor 20 it becomes about 1.41, which
    // again shows as 3.01 dB. Hence the comparison below multiplies each side by its own
    // plotScale2.
    for (double factor : {10.0, 20.0}) {
        CReportCurveRecord scale;
        scale.dbFactor = factor;
        v->StoreOverlay(0, 3, x, y, 1, &scale);
        ASSERT_EQ(v->SaveOverlayTextFile(path.c_str(), 0, 0), 1);
        ASSERT_EQ(v->LoadOverlayTextFile(path.c_str(), 1, 0, 0), 3);
        const COverlay_settings& a = v->m_pSettings->overlays[0];
        const COverlay_settings& b = v->m_pSettings->overlays[1];
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(b.plotScale2 * std::log10(b.curve.yValues[i]),
                        a.plotScale2 * std::log10(a.curve.yValues[i]), 1e-4);
    }
    // An empty slot gives 0 and a file that can't be written gives -1, while success gives 1.
    EXPECT_EQ(v->SaveOverlayTextFile(path.c_str(), 5, 0), 0);
    boxes.clear();
    const int writeFailed = v->SaveOverlayTextFile((dir.path() + "/no/such/dir.txt").c_str(), 0, 0);
    EXPECT_EQ(writeFailed, -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "WriteFloatXYtxtFile:Can't write to '" + dir.path() + "/no/such/dir.txt'");
}

TEST_F(Overlays, FrequencyOverlayIsNotDrawnOnATimeAxis) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    ASSERT_EQ(v->IsFrequencyXAxis(), 1);
    const float x[] = {100.0f, 200.0f, 400.0f};
    const float y[] = {2.0f, 0.5f, 10.0f};
    v->StoreOverlay(0, 3, x, y, 1);
    CBitmap bitmap;
    // Declared after the bitmap, so the device context is destroyed first.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, 400, 300);
    CBitmap* old = dc.SelectObject(&bitmap);
    const RECT rect{0, 0, 400, 300};
    // Runs both drawing passes and returns how often the overlay was drawn in total. A result of 1
    // therefore also proves that the two passes do not both draw the same overlay.
    auto draws = [&] {
        const int before = v->m_pOverlayPlot[0]->m_drawCount;
        v->DrawOvlPlot(&dc, rect);
        v->DrawDynamicOverlays(&dc, rect);
        return v->m_pOverlayPlot[0]->m_drawCount - before;
    };
    EXPECT_EQ(draws(), 1);
    // The overlay stays stored while the axis is a time axis; switching back to the spectrum below
    // draws it again without a new store.
    v->SendMessage(WM_COMMAND, 33035); // oscilloscope
    ASSERT_EQ(v->IsFrequencyXAxis(), 0);
    EXPECT_EQ(draws(), 0);
    v->SendMessage(WM_COMMAND, 33033); // spectrum
    ASSERT_EQ(v->IsFrequencyXAxis(), 1);
    EXPECT_EQ(draws(), 1);
    // A dynamic overlay is drawn by the second pass only.
    v->m_pSettings->dynamicOverlays[0].enabled = 1;
    // The two passes are measured one by one here, since the sum from the lambda would not tell
    // which of them drew.
    const int before = v->m_pOverlayPlot[0]->m_drawCount;
    v->DrawOvlPlot(&dc, rect);
    EXPECT_EQ(v->m_pOverlayPlot[0]->m_drawCount, before);
    v->DrawDynamicOverlays(&dc, rect);
    EXPECT_EQ(v->m_pOverlayPlot[0]->m_drawCount, before + 1);
    // The first bitmap goes back into the device context, so that ours is no longer selected when
    // it is destroyed.
    dc.SelectObject(old);
}

TEST_F(Overlays, CopyAndPasteGoThroughTheEngineClipboard) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<float> data;
    SetUpCurves(v, data, 8);
    v->SendMessage(WM_COMMAND, 32951); // empty clipboard: nothing
    EXPECT_EQ(v->GetOverlayCount(), 0);
    // The copy command takes the curve the cursor is on, here curve 1, whose first value is 2.
    v->m_pPlot->m_cursorCurve = 1;
    v->SendMessage(WM_COMMAND, 32950);
    ASSERT_EQ(engine.m_curveClipboard.curve.count, 8);
    EXPECT_EQ(engine.m_curveClipboard.curve.yValues[0], 2.0f);
    const float x[] = {1.0f};
    const float y[] = {1.0f};
    // Fills slot 0, so the paste has to look further and lands in slot 1, the first empty one.
    v->StoreOverlay(0, 1, x, y, 1);
    v->SendMessage(WM_COMMAND, 32951);
    const COverlay_settings& o = v->m_pSettings->overlays[1];
    ASSERT_EQ(o.curve.count, 8);
    EXPECT_EQ(o.curve.yValues[7], 16.0f);
    EXPECT_EQ(o.visible, 1);

    // Fills the remaining slots by hand with the least that makes them count as used. The arrays
    // are handed over to the curve records and not deleted here.
    for (int slot = 2; slot < CSndView::kOverlays; ++slot) {
        Ccurve_data& c = v->m_pSettings->overlays[slot].curve;
        c.count = 1;
        c.yValues = new float[1]{1.0f};
    }
    // Copies the value, not the pointer, so that a write into the same array would still be
    // noticed.
    std::vector<float> before(v->m_pSettings->overlays[63].curve.yValues,
                              v->m_pSettings->overlays[63].curve.yValues + 1);
    v->SendMessage(WM_COMMAND, 32951); // all 64 slots filled
    EXPECT_EQ(v->m_pSettings->overlays[63].curve.count, 1);
    EXPECT_EQ(v->m_pSettings->overlays[63].curve.yValues[0], before[0]);
    v->m_pPlot->m_yData = nullptr;
}

TEST_F(Overlays, CopyAllTextListsTheShownOverlaysSideBySide) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    const float x[] = {100.0f, 200.0f};
    const float y[] = {10.0f, 100.0f};
    v->StoreOverlay(2, 2, x, y, 1);
    // Only the first of the two points is stored, which makes this curve shorter than the other.
    v->StoreOverlay(5, 1, x, y, 1);
    v->m_pSettings->overlays[2].name = "a";
    v->m_pSettings->overlays[5].name = "b";
    // With the log mode off the text has the stored numbers themselves, 10 and 100, rather than
    // dB.
    v->m_pOverlayPlot[2]->m_data.m_valueLogMode = 0;
    v->m_pOverlayPlot[5]->m_data.m_valueLogMode = 0;
    // There is one row for each point of the longest curve. The shorter overlay fills its missing
    // second row with zeros, so the columns stay aligned.
    EXPECT_EQ(v->GetAllOverlaysText(), "X-Data\ta\tX-Data\tb\t\n"
                                       "1.000000e+02\t1.000000e+01\t1.000000e+02\t1.000000e+01\t\n"
                                       "2.000000e+02\t1.000000e+02\t0.000000e+00\t0.000000e+00\t\n");
}

TEST_F(Overlays, DeleteAllEmptiesAndRenamesEverySlot) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    const float y[] = {1.0f, 2.0f};
    // A null x array is accepted when storing.
    v->StoreOverlay(9, 2, nullptr, y, 1);
    v->DeleteAllOverlays();
    // Slots that were empty from the start are checked too, because the deletion also resets their
    // names and line styles. The plot objects must still exist afterwards.
    for (int slot = 0; slot < CSndView::kOverlays; ++slot) {
        const COverlay_settings& o = v->m_pSettings->overlays[slot];
        EXPECT_EQ(o.curve.count, 0);
        EXPECT_EQ(o.curve.yValues, nullptr);
        EXPECT_EQ(o.visible, 0);
        EXPECT_EQ(o.lineStyle.m_width, 2);
        EXPECT_NE(v->m_pOverlayPlot[slot], nullptr);
    }
    // Names count from 1 while slots count from 0.
    EXPECT_EQ(v->m_pSettings->overlays[0].name, "Overlay 1");
    EXPECT_EQ(v->m_pSettings->overlays[63].name, "Overlay 64");
}

TEST_F(Overlays, OverlayMessageAndRemoteCommands) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CReportCurveRecord record;
    // The record's m_word picks the slot. Its x values come from a start and a step: point 2 lies
    // at 50 + 2 * 25 = 100.
    record.m_word = 4;
    record.name = "sweep";
    record.dbFactor = 10.0;
    record.m_values[0] = 50.0;
    record.points.count = 3;
    record.points.step = 25.0;
    record.points.yValues = new float[3]{1.0f, 2.0f, 3.0f};
    // The message carries just the address of the local record. That works because SendMessage
    // returns only after the handler has finished; a posted message could find the record gone.
    EXPECT_EQ(v->SendMessage(WM_VIEW_OVERLAY, reinterpret_cast<WPARAM>(&record), 0), 0);
    const COverlay_settings& o = v->m_pSettings->overlays[4];
    ASSERT_EQ(o.curve.count, 3);
    EXPECT_FLOAT_EQ(o.curve.xValues[2], 100.0f);
    EXPECT_EQ(o.name, "sweep");
    EXPECT_EQ(o.plotScale2, 10.0);
    record.m_word = 64;
    v->SendMessage(WM_VIEW_OVERLAY, reinterpret_cast<WPARAM>(&record), 0);

    // Packs a command the way WM_COPYDATA does, with a pointer to a local command that stays valid
    // during the synchronous call. The arguments are unsigned, so a slot of -1 arrives as
    // 0xFFFFFFFF and has to be turned away as out of range.
    auto remote = [&](int code, int a, int b) {
        CRemoteCommand c;
        c.m_nCommand = code;
        c.m_args[0] = static_cast<uint32_t>(a);
        c.m_args[1] = static_cast<uint32_t>(b);
        COPYDATASTRUCT cds{1, sizeof c, &c};
        return v->SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&cds));
    };
    std::vector<float> data;
    SetUpCurves(v, data, 8);             // hides slot 4
    EXPECT_EQ(remote(100003, 64, 0), 0); // the handler answers 0
    EXPECT_EQ(remote(100003, -1, 0), 0); // the handler answers 0
    // Slot 4 still has its three points, but the count covers shown overlays only, so it is 0.
    EXPECT_EQ(v->GetOverlayCount(), 0);
    SetUpCurves(v, data, 8);
    // With nothing shown the command captures into slot 0: the number of shown overlays picks the
    // slot. This is why the visible flags are set by hand between the calls.
    remote(100013, 0, 0);
    SetUpCurves(v, data, 8);
    EXPECT_EQ(v->m_pSettings->overlays[0].curve.count, 8);
    v->m_pSettings->overlays[0].visible = 1;
    remote(100013, 0, 0); // one in use: slot 1
    EXPECT_EQ(v->m_pSettings->overlays[1].curve.count, 8);
    // Empties hidden slots as well, including slot 4, which the overlay message filled.
    remote(100002, 0, 0);
    for (const COverlay_settings& s : v->m_pSettings->overlays)
        EXPECT_EQ(s.curve.count, 0);
    // After the call the view's own command record holds 9999 instead of the code just sent.
    EXPECT_EQ(v->m_RCs.m_nCommand, 9999);
    v->m_pPlot->m_yData = nullptr;
}
