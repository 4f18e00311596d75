/*
 * Checks the small measurement window: where it opens beside its frame, how its texts are stored
 * and shown, how it hands remote commands on, and which icon it carries. ViewStandIn serves as
 * both frame and view, and records what the dialog sends it. The dialogs here are modeless, so
 * each test creates one, looks at the real window and destroys it again. Members such as m_nCurve
 * and m_pView are set before Create.
 */
#include "dialogs/measurements_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/window_search.h"
#include "dialogs/program_icon.h"
#include "dialogs/shell_dialog_templates.h"
#include "platform/graphics/screen_density.h"
#include "platform/system/messages.h"
#include "remote/remote_command.h"

namespace {

// Stands in for the measurement view (and, as a top-level window, for its frame).
class ViewStandIn : public CWnd {
public:
    struct Got {
        WPARAM wParam;
        std::string bytes;
    };
    ViewStandIn() { CreateEx(0, nullptr, "", WS_OVERLAPPED, 100, 50, 800, 600, nullptr, nullptr); }
    ~ViewStandIn() override { DestroyWindow(); }
    std::vector<Got> got;

protected:
    LRESULT OnRemote(WPARAM wParam, LPARAM lParam) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The bytes are copied at once, because the data of WM_COPYDATA belongs to the sender and
        // is valid only while the message is handled.
        got.push_back({wParam, std::string(static_cast<const char*>(cds->lpData), cds->cbData)});
        // A value other than 0, so the test can tell the dialog's own answer from one passed back
        // from the view.
        return 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ViewStandIn, CWnd)
ON_MESSAGE(CMeasurementsDlg::WM_MEAS_REMOTE_CMD, OnRemote)
END_MESSAGE_MAP()

class ScopedDensity {
public:
    // The setter hands back the density it replaces, which the destructor restores, so a failed
    // assertion cannot leave the changed density to later tests.
    explicit ScopedDensity(int dpi) : m_old(SetScreenPixelsPerInch(dpi)) {}
    ~ScopedDensity() { SetScreenPixelsPerInch(m_old); }

private:
    int m_old;
};

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

} // namespace

// The left edge is counted from the frame's right edge and the top from its upper edge: at 96 dpi
// the first window stands at 900 - 215 - 10 = 675 and 50 + 84 = 134. The row for 100 dpi expects
// the sizes of 96 dpi, so the width is not simply scaled, which would give about 240 instead of
// 230. The distances 84 and 74 from the top are the same at 120 dpi.
TEST(MeasurementsDlg, PlacementByScreenDensity) {
    struct Case {
        int dpi;
        int curve;
        int x, y, cx, cy;
        const char* title;
    };
    // The frame stands at (100, 50) .. (900, 650).
    const Case cases[] = {
        {96, 0, 900 - 215 - 10, 50 + 84, 230, 250, "Measurements "},
        {96, 1, 900 - 215 - 50, 50 + 74, 230, 190, "Measurements 2.nd curve"},
        {100, 0, 900 - 215 - 10, 50 + 84, 230, 250, "Measurements "},
        {120, 0, 900 - 273 - 10, 50 + 84, 288, 302, "Measurements "},
        {120, 1, 900 - 273 - 50, 50 + 74, 288, 212, "Measurements 2.nd curve"},
    };
    ViewStandIn frame;
    for (const Case& c : cases) {
        // The density has to be in force before Create, as the size and place are read right after
        // it.
        ScopedDensity density(c.dpi);
        CMeasurementsDlg dlg(&frame);
        dlg.m_nCurve = c.curve;
        ASSERT_TRUE(dlg.Create(IDD_MEASUREMENTS, &frame));
        CRect r;
        dlg.GetWindowRect(&r);
        EXPECT_EQ(r.left, c.x) << c.dpi << " " << c.curve;
        EXPECT_EQ(r.top, c.y) << c.dpi << " " << c.curve;
        EXPECT_EQ(r.Width(), c.cx) << c.dpi << " " << c.curve;
        EXPECT_EQ(r.Height(), c.cy) << c.dpi << " " << c.curve;
        CString title;
        dlg.GetWindowText(title);
        EXPECT_STREQ(title, c.title);
        dlg.DestroyWindow();
    }
}

// The second text for the same control replaces the first, so three calls leave two entries and
// applyItemTexts returns 2.
TEST(MeasurementsDlg, TextsAreKeptOncePerControlAndAppliedTogether) {
    CMeasurementsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_MEASUREMENTS));
    dlg.setItemText(IDC_MEAS_IN_BAND, "1 dB");
    dlg.setItemText(IDC_MEAS_THD, "0.1 %");
    dlg.setItemText(IDC_MEAS_IN_BAND, "2 dB");
    EXPECT_STREQ(Text(dlg, IDC_MEAS_IN_BAND), ""); // nothing shows before the apply
    EXPECT_EQ(dlg.applyItemTexts(), 2);
    EXPECT_STREQ(Text(dlg, IDC_MEAS_IN_BAND), "2 dB");
    EXPECT_STREQ(Text(dlg, IDC_MEAS_THD), "0.1 %");
    // The list stays: a control changed meanwhile gets its stored text again.
    dlg.SetDlgItemText(IDC_MEAS_THD, "x");
    EXPECT_EQ(dlg.applyItemTexts(), 2);
    EXPECT_STREQ(Text(dlg, IDC_MEAS_THD), "0.1 %");
    dlg.DestroyWindow();
}

TEST(MeasurementsDlg, ACommandGoesOnWithTheSendersWindowAndIsNotFoundByTitle) {
    ViewStandIn view, sender;
    CMeasurementsDlg dlg(&view);
    dlg.m_pView = &view;
    ASSERT_TRUE(dlg.Create(IDD_MEASUREMENTS, &view));
    // The bare word must find no window; the titles in the placement table are longer than it, the
    // first by just a trailing space.
    EXPECT_EQ(FindWindowByTitle("Measurements"), nullptr);
    CRemoteCommand r;
    r.m_nCommand = 30000;
    COPYDATASTRUCT cds{1, sizeof r, &r};
    EXPECT_EQ(dlg.SendMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(sender.GetSafeHwnd()),
                              reinterpret_cast<LPARAM>(&cds)),
              0);
    // This message claims only 10 bytes of the command. The view must not receive it, which is why
    // exactly one entry is expected below although two messages were sent.
    COPYDATASTRUCT shortData{1, 10, &r};
    dlg.SendMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(sender.GetSafeHwnd()), reinterpret_cast<LPARAM>(&shortData));
    ASSERT_EQ(view.got.size(), 1u);
    // The handle passed on is that of the original sender and not the dialog's, so the view knows
    // whom to answer.
    EXPECT_EQ(view.got[0].wParam, reinterpret_cast<WPARAM>(sender.GetSafeHwnd()));
    EXPECT_EQ(view.got[0].bytes, std::string(reinterpret_cast<const char*>(&r), sizeof r));
    dlg.DestroyWindow();
}

TEST(MeasurementsDlg, BothWindowsTakeTheProgramIconAsTheirLargeIcon) {
    ViewStandIn frame;
    for (int curve : {0, 1}) {
        CMeasurementsDlg dlg(&frame);
        dlg.m_nCurve = curve;
        ASSERT_TRUE(dlg.Create(IDD_MEASUREMENTS, &frame));
        // Needed before the comparison, since two null handles would count as equal as well.
        EXPECT_NE(dlg.GetIcon(TRUE), nullptr);
        EXPECT_EQ(dlg.GetIcon(TRUE), LoadProgramIcon()) << curve;
        EXPECT_EQ(dlg.GetIcon(FALSE), nullptr) << curve;
        dlg.DestroyWindow();
    }
}
