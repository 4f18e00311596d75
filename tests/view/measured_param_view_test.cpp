// The measured parameter windows: what each kind reads from the value record, how it is shown, and the
// set-up on a double click.
#include "view/measured_param_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/text_format.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/view/window_picture.h"
#include "texts/lang_string.h"
#include "view/param_view_setup_dlg.h"

namespace {

std::unique_ptr<CLiveValueRecord> Record() {
    auto r = std::make_unique<CLiveValueRecord>();
    r->ch[0].thdN = 0.001;
    r->ch[0].thd = 0.0005;
    r->ch[0].inband = -10.0;
    r->ch[1].inband = -16.0;
    r->ch[0].rms = 2.0;
    r->ch[0].leq = 1e-2;
    r->ch[0].leqMin = 1e-3;
    r->ch[0].leqMax = 1e-1;
    r->ch[0].longMax = 0.2;
    r->ch[0].longMin = 0.5;
    r->ch[0].peakLevel = -6.0;
    r->ch[3].rms = 0.5;
    r->loadResistance = 8.0;
    r->phaseDiff = -190.0;
    r->delay = 0.01;
    r->measurementTime = 75.0;
    r->spectrum[0] = 0.5; // fundamental
    r->spectrum[1] = 0.005;
    return r;
}

struct Shown {
    CString text;
    double value;
    int valid;
    CString title;
};

Shown Update(int kind, int channel, const CLiveValueRecord* record) {
    CMeasuredParamView w;
    w.m_kind = kind;
    w.m_channel = channel;
    w.m_source = record;
    w.UpdateValue();
    return {w.m_text, w.m_value, w.m_valueValid, w.m_title};
}

} // namespace

TEST(MeasuredParamView, NamesAndGroupsOfTheKinds) {
    GetLangString(1000031);
    EXPECT_STREQ(CMeasuredParamView::GetParamName(2), "THD+N");
    EXPECT_STREQ(CMeasuredParamView::GetParamName(12), "Channel Seperation");
    EXPECT_STREQ(CMeasuredParamView::GetParamName(37), "5s Taktmaximalpegel");
    EXPECT_STREQ(CMeasuredParamView::GetParamName(24), "THD K1");
    EXPECT_STREQ(CMeasuredParamView::GetParamName(33), "THD K10");
    EXPECT_STREQ(CMeasuredParamView::GetParamName(20), GetLangString(1000031));
    EXPECT_STREQ(CMeasuredParamView::GetParamName(42), "TX remote buffer level");
    EXPECT_STREQ(CMeasuredParamView::GetParamName(43), "");
    EXPECT_STREQ(CMeasuredParamView::GetParamName(-1), "");
    const struct {
        int kind, group;
    } groups[] = {{0, CMeasuredParamView::GROUP_LEVEL},   {34, CMeasuredParamView::GROUP_POWER},
                  {13, CMeasuredParamView::GROUP_TIME},   {20, CMeasuredParamView::GROUP_TIME},
                  {3, CMeasuredParamView::GROUP_PERCENT}, {42, CMeasuredParamView::GROUP_PLAIN},
                  {38, CMeasuredParamView::GROUP_ANGLE},  {23, CMeasuredParamView::GROUP_NONE},
                  {41, CMeasuredParamView::GROUP_LEVEL},  {43, CMeasuredParamView::GROUP_NONE_KIND}};
    for (const auto& g : groups)
        EXPECT_EQ(CMeasuredParamView::GetParamGroup(g.kind), g.group) << g.kind;
}

TEST(MeasuredParamView, EachKindShowsItsQuantityInItsFormat) {
    GetLangString(1000031);
    auto r = Record();
    const struct {
        int kind, channel;
        const char* text;
        double value;
        int valid;
    } cases[] = {
        {2, 0, "-60.00dB", -60.0, 1},
        {3, 0, "0.1000%", 0.1, 1},
        {0, 0, "-66.02dB", 20 * std::log10(0.0005), 1},
        {12, 0, " 6.00dB", 6.0, 1},
        {12, 5, " 6.00dB", 6.0, 1}, // whatever channel is chosen
        {38, 0, "170.0\xC2\xB0", 170.0, 1},
        {34, 0, "-3.01dBW", 10 * std::log10(0.5), 1},
        {8, 3, "-6.02dB", 20 * std::log10(0.5), 1},
        {8, 70, " 6.02dB", 20 * std::log10(2.0), 1}, // outside 0..63: channel 0
        {8, 2, CMeasuredParamView::kDash, 0.0, 0},   // no level to show in dB
        {10, 2, CMeasuredParamView::kDash, 0.0, 0},  // crest of a silent channel
        {7, 0, "0.0000", 0.0, 1},                    // peak-peak never negative
        {16, 0, "3.33m", 3.33, 1},
        {17, 0, "-20.00dB", -20.0, 1},
        {21, 0, CMeasuredParamView::kDash, 0.0, 0},
        {23, 0, CMeasuredParamView::kDash, 0.0, 0},
        {5, 0, "-6.00dB", -6.0, 1},
        {99, 0, CMeasuredParamView::kDash, 0.0, 1},
    };
    for (const auto& c : cases) {
        const Shown s = Update(c.kind, c.channel, r.get());
        EXPECT_STREQ(s.text, c.text) << "kind " << c.kind;
        EXPECT_NEAR(s.value, c.value, 1e-9) << "kind " << c.kind;
        EXPECT_EQ(s.valid, c.valid) << "kind " << c.kind;
    }
    EXPECT_STREQ(Update(99, 0, r.get()).title, "1:");
    EXPECT_STREQ(Update(20, 0, r.get()).text, FormatDuration(75.0));
}

TEST(MeasuredParamView, TheHarmonicsInPercentAreTakenRelativeToTheFundamental) {
    auto r = Record();
    r->ch[0].peakLevel = 20 * std::log10(0.5);
    CMeasuredParamView w;
    w.m_kind = 25; // K2
    w.m_source = r.get();
    w.UpdateValue();
    w.m_scaleMode = 1;
    w.UpdateValue();
    EXPECT_STREQ(w.m_text, "0.5000%"); // the text keeps the undivided figure
    EXPECT_NEAR(w.m_value, 1.0, 1e-6); // 0.005 of 0.5 as a percentage
}

TEST(MeasuredParamView, TimeHidesTheExtremesAndLeqShowsItsOwn) {
    GetLangString(1000031);
    auto r = Record();
    CMeasuredParamView w;
    w.m_source = r.get();
    w.m_kind = 20;
    w.UpdateValue();
    EXPECT_EQ(w.m_minMode, 0);
    EXPECT_EQ(w.m_maxMode, 0);
    w.m_kind = 17;
    w.UpdateValue();
    EXPECT_EQ(w.m_minMode, 2);
    EXPECT_EQ(w.m_maxMode, 2);
    EXPECT_NEAR(w.m_statMin, -30.0, 1e-9);
    EXPECT_NEAR(w.m_statMax, -10.0, 1e-9);
}

TEST(MeasuredParamView, ANewWindowShowsDashesThenItsCaption) {
    auto r = Record();
    CMeasuredParamView w, dashes;
    w.m_colorFont = dashes.m_colorFont = RGB(255, 255, 255);
    w.m_statEnable = dashes.m_statEnable = 0;
    dashes.m_text = "--";
    ASSERT_TRUE(w.CreateDisplay());
    ASSERT_TRUE(dashes.CreateDisplay());
    w.MoveWindow(0, 0, 200, 100);
    dashes.MoveWindow(0, 0, 200, 100);
    w.SendMessage(WM_PAINT, 0, 0);
    dashes.SendMessage(WM_PAINT, 0, 0);
    const int n = CountColour(w, RGB(255, 255, 255));
    EXPECT_GT(n, 0);
    EXPECT_EQ(n, CountColour(dashes, RGB(255, 255, 255)));

    w.m_source = r.get();
    w.UpdateValue();
    CString caption;
    w.GetWindowText(caption);
    EXPECT_STREQ(caption, "1:THD+N");
    w.DestroyWindow();
    dashes.DestroyWindow();
}

TEST(MeasuredParamView, AKindChangeResetsTheStatisticsAndTakesItsFormat) {
    auto r = Record();
    CMeasuredParamView w;
    w.m_source = r.get();
    w.UpdateValue();
    w.m_statMin = -5.0;
    w.m_scaleMode = 0; // the user's choice, kept while the kind stays
    w.UpdateValue();
    EXPECT_EQ(w.m_statMin, -5.0);
    EXPECT_STREQ(w.m_text, "0.0010");
    w.m_kind = 3;
    w.UpdateValue();
    // The extremes start again from the new kind's first value: THD+N 0.001 as 0.1 %.
    EXPECT_DOUBLE_EQ(w.m_statMin, 0.1);
    EXPECT_DOUBLE_EQ(w.m_statMax, 0.1);
    EXPECT_EQ(w.m_scaleMode, 1);
    EXPECT_DOUBLE_EQ(w.m_scale, 100.0);
    w.m_kind = 34;
    w.UpdateValue();
    EXPECT_DOUBLE_EQ(w.m_dBFactor, 10.0);
}

// At every refresh the view updates its windows: one whose value stands still is not painted again, and
// the running extremes follow every value also while the window is hidden.
TEST(MeasuredParamView, AnUnchangedValueIsNotPaintedAgainAndHiddenWindowsKeepTheirExtremes) {
    auto r = Record();
    CMeasuredParamView w;
    w.m_kind = 8; // RMS, tracked extremes
    w.m_source = r.get();
    ASSERT_TRUE(w.CreateDisplay());
    w.MoveWindow(0, 0, 200, 100);
    w.UpdateValue();
    EXPECT_TRUE(w.GetUpdateRect(nullptr));
    w.SendMessage(WM_PAINT, 0, 0);
    w.UpdateValue();
    EXPECT_FALSE(w.GetUpdateRect(nullptr));
    r->ch[0].rms = 4.0;
    w.UpdateValue();
    EXPECT_TRUE(w.GetUpdateRect(nullptr));
    w.SendMessage(WM_PAINT, 0, 0);
    w.ShowWindow(SW_HIDE);
    for (double rms : {0.5, 8.0, 1.0}) {
        r->ch[0].rms = rms;
        w.UpdateValue();
    }
    EXPECT_NEAR(w.m_statMin, 20.0 * std::log10(0.5), 1e-9);
    EXPECT_NEAR(w.m_statMax, 20.0 * std::log10(8.0), 1e-9);
    EXPECT_STREQ(w.m_text, " 0.00dB");
    w.DestroyWindow();
}

TEST(MeasuredParamView, ADoubleClickSetsTheWindowUp) {
    GetLangString(1000264);
    ClearDialogScripts();
    CMeasuredParamView w;
    ASSERT_TRUE(w.CreateDisplay());
    w.m_label = "Hall";
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem(IDC_PVS_PARAMETER)->SendMessage(CB_GETCOUNT, 0, 0), 43);
        EXPECT_EQ(d.GetDlgItem(IDC_PVS_PARAMETER)->SendMessage(CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PVS_SIZE_AUTO), 1u);
        SelectDlgItem(d, IDC_PVS_PARAMETER, 8);
        ClickDlgButton(d, IDC_PVS_SIZE_AUTO);
        TypeDlgItemText(d, IDC_PVS_SIZE, "33");
        ClickDlgButton(d, IDC_PVS_BAR_ENABLE);
        TypeDlgItemText(d, IDC_PVS_LABEL, "Stage");
        ClickDlgButton(d, IDOK);
    });
    w.SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(w.m_kind, 8);
    EXPECT_EQ(w.m_fontSizeFixed, 33);
    EXPECT_EQ(w.m_barEnable, 1);
    EXPECT_STREQ(w.m_label, "Stage");

    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(
            [&] {
                CString s;
                d.GetDlgItemText(IDC_PVS_SIZE, s);
                return s;
            }(),
            "33");
        SelectDlgItem(d, IDC_PVS_PARAMETER, 1);
        ClickDlgButton(d, IDCANCEL);
    });
    w.SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(w.m_kind, 8);
    w.DestroyWindow();
}
