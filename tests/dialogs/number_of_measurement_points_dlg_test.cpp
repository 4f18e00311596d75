/*
 * Checks how the dialog thins a recording to fewer points or a longer interval, and the memory
 * estimate it shows for the result. The first test sets the members and calls SetByPoints or
 * SetByInterval directly, without a window. The second runs the modal dialog with a script that
 * types and clicks, and reads the members after it has closed. FakeMemory gives the estimate round
 * figures.
 */
#include "dialogs/number_of_measurement_points_dlg.h"

#include "dialogs/level_dialog_templates.h"
#include "dialogs/measurement_points_memory.h"
#include "platform/system/message_box.h"
#include "tests/support/setup_dialog_test.h"

namespace {
class NumberOfMeasurementPointsDlgTest : public SetupDialogTest {};

// 1 MiB per point with spectral data, 1/4 MiB without.
class FakeMemory : public CMeasurementPointsMemory {
public:
    int64_t GetMemoryNeed(int points, bool skipSpectral) const override {
        // The cast comes before the multiplication because 7200 points at 1 MiB are 7,549,747,200
        // bytes, more than a 32-bit int can hold.
        return static_cast<int64_t>(points) * (skipSpectral ? 262144 : 1048576);
    }
};
} // namespace

// A wish becomes a whole decimation, and the points and interval are then set to what it really
// gives. 7200 points to 1000 is a ratio of 7.2, which becomes 10 and leaves 720 points at 10 s;
// 60.4 s becomes 60 and leaves 120 points. Wishes that cannot thin the recording go back to its
// own values with decimation 1, except that 995 out of 1000, a ratio of about 1.005, keeps its 995
// points.
TEST_F(NumberOfMeasurementPointsDlgTest, TheSetRules) {
    struct Case {
        const char* name;
        int points;
        double interval;
        bool byPoints;
        int newPoints;
        double newInterval;
        int decimation, resultPoints;
        double resultInterval;
    };
    const Case cases[] = {
        {"7200 at 1 s to 1000 points", 7200, 1.0, true, 1000, 0.0, 10, 720, 10.0},
        {"new points equal", 7200, 1.0, true, 7200, 0.0, 1, 7200, 1.0},
        {"new points 0", 7200, 1.0, true, 0, 0.0, 1, 7200, 1.0},
        {"new points above", 7200, 1.0, true, 9000, 0.0, 1, 7200, 1.0},
        {"ratio not above 1.01", 1000, 1.0, true, 995, 1.0, 1, 995, 1.0},
        {"interval 60 s", 7200, 1.0, false, 0, 60.4, 60, 120, 60.0},
        {"interval longer than the duration", 7200, 1.0, false, 0, 7201.0, 1, 7200, 1.0},
        {"interval not above the recorded", 7200, 1.0, false, 0, 1.0, 1, 7200, 1.0},
        {"recorded interval 0, by points", 7200, 0.0, true, 1000, 0.0, 1, 7200, 0.0},
        {"recorded interval -1, by interval", 7200, -1.0, false, 0, 5.0, 1, 7200, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNumberOfMeasurementPointsDlg dlg;
        dlg.m_nPoints = c.points;
        dlg.m_dInterval = c.interval;
        // The duration must fit the other two members, as the case of 7201 s is refused for being
        // longer than these 7200 s.
        dlg.m_dDuration = c.points * c.interval;
        dlg.m_nNewPoints = c.newPoints;
        dlg.m_dNewInterval = c.newInterval;
        if (c.byPoints)
            dlg.SetByPoints();
        else
            dlg.SetByInterval();
        EXPECT_EQ(dlg.m_nDecimation, c.decimation);
        EXPECT_EQ(dlg.m_nNewPoints, c.resultPoints);
        EXPECT_DOUBLE_EQ(dlg.m_dNewInterval, c.resultInterval);
    }
}

TEST_F(NumberOfMeasurementPointsDlgTest, TheWindowShowsTheRecordingAndTheMemoryEstimate) {
    FakeMemory memory;
    CNumberOfMeasurementPointsDlg dlg;
    dlg.m_pLoggerData = &memory;
    dlg.m_nPoints = 7200;
    dlg.m_dInterval = 1.0;
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_NMP_POINTS), "7200");
        EXPECT_STREQ(Text(d, IDC_NMP_INTERVAL), "1.000");
        EXPECT_STREQ(Text(d, IDC_NMP_MEMORY), "7200Mbytes");
        TypeDlgItemText(d, IDC_NMP_NEW_POINTS, "1000");
        ClickDlgButton(d, IDC_NMP_SET_POINTS);
        EXPECT_STREQ(Text(d, IDC_NMP_NEW_POINTS), "720");
        EXPECT_STREQ(Text(d, IDC_NMP_MEMORY), "720Mbytes");
        ClickDlgButton(d, IDC_NMP_SKIP_SPECTRAL);
        // Without spectral data a point takes a quarter, so the 720 points left by the decimation
        // need 720 / 4 = 180.
        EXPECT_STREQ(Text(d, IDC_NMP_MEMORY), "180Mbytes");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The test never sets the duration; the dialog derives it as 7200 points times 1.0 s.
    EXPECT_DOUBLE_EQ(dlg.m_dDuration, 7200.0);
    EXPECT_EQ(dlg.m_nDecimation, 10);
    EXPECT_EQ(dlg.m_bSkipSpectral, 1);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 1553u);
    EXPECT_STREQ(ShownDialogs()[0].caption, "Number of measurements points");
}
