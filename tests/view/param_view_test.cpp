// The big read-out window: its title, and its text drawn in its colour on its ground.
#include "view/param_view.h"

#include <gtest/gtest.h>

#include "platform/graphics/dc.h"
#include "platform/graphics/window_dc.h"
#include "tests/view/window_picture.h"

TEST(ParamView, ShowsItsTextInItsColourUnderItsTitle) {
    CParamView view;
    view.m_title = "Level";
    view.m_text = "88";
    view.m_colorFont = RGB(0, 255, 0);
    view.m_statEnable = 0; // the minimum's read-out is green too
    ASSERT_TRUE(view.Create(IDD_PARAM_VIEW_BIG));
    CString title;
    view.GetWindowText(title);
    EXPECT_EQ(title, "Level");
    view.MoveWindow(0, 0, 240, 120);
    view.SendMessage(WM_PAINT, 0, 0);
    // The count is kept because the next check compares it with the ground: some green pixels
    // prove that text was drawn, more black ones that it stands on its background.
    const int text = CountColour(view, RGB(0, 255, 0));
    EXPECT_GT(text, 50);
    EXPECT_GT(CountColour(view, RGB(0, 0, 0)), text); // the black ground around the figures
    // With an empty text no green pixel may remain, which shows that painting clears the ground
    // first and does not draw over the old figures.
    view.m_text = "";
    view.Invalidate();
    view.SendMessage(WM_PAINT, 0, 0);
    EXPECT_EQ(CountColour(view, RGB(0, 255, 0)), 0);
    view.DestroyWindow();
}

TEST(ParamView, WithoutATitleItKeepsTheTemplatesCaption) {
    CParamView view;
    ASSERT_TRUE(view.Create(IDD_PARAM_VIEW_BIG));
    CString title;
    view.GetWindowText(title);
    // The two escapes are the UTF-8 bytes of one letter. The second escape ends by itself, because
    // the h that follows is no hexadecimal digit.
    EXPECT_EQ(title, "Abweichung der Tonh\xC3\xB6he");
    view.DestroyWindow();
}

TEST(ParamView, NewWindowsTakeTheParameterTemplateAndItsDefaults) {
    CParamView view;
    EXPECT_DOUBLE_EQ(view.m_barMax, 100.0);
    EXPECT_DOUBLE_EQ(view.m_barThr, 50.0);
    EXPECT_EQ(view.m_fontSizeFixed, -20);
    EXPECT_STREQ(view.m_valueFormat, "%e");
    ASSERT_TRUE(view.CreateDisplay());
    CString title;
    view.GetWindowText(title);
    EXPECT_EQ(title, "THD+N");
    // The start values lie far outside real readings and the wrong way round, so the first valid
    // value replaces both the minimum and the maximum.
    EXPECT_EQ(view.m_statMin, 1e99);
    EXPECT_EQ(view.m_statMax, -1e99);
    view.DestroyWindow();
}

TEST(ParamView, BarPositionMeasuresAlongTheBarsAxis) {
    CParamView view;
    ASSERT_TRUE(view.CreateDisplay());
    view.MoveWindow(0, 0, 300, 150);
    CRect client;
    view.GetClientRect(&client);
    struct Case {
        int orientation;
        double min, max, value;
        int expected;
    } cases[] = {
        {0, 0.0, 100.0, 50.0, client.Width() / 2},
        {1, 0.0, 100.0, 50.0, client.Height() / 2},
        {0, -60.0, 0.0, -15.0, static_cast<int>(client.Width() * 0.75)},
        {0, 0.0, 100.0, 150.0, static_cast<int>(client.Width() * 1.5)},
        {0, 20.0, 20.0, 30.0, 0}, // equal limits: no division by zero
        {1, 5.0, 5.0, 5.0, 0},
    };
    // The expected position is (value - min) / (max - min) times the client width, or the height
    // for orientation 1. For -15 between -60 and 0 this is 45 / 60 = 0.75 of the width. A value of
    // 150 between 0 and 100 gives 1.5 widths, so the position is not clipped to the window; equal
    // limits give 0.
    for (const Case& c : cases) {
        view.m_barOrientation = c.orientation;
        view.m_barMin = c.min;
        view.m_barMax = c.max;
        EXPECT_EQ(view.BarPosition(c.value), c.expected) << c.min << " " << c.max << " " << c.value;
    }
    view.DestroyWindow();
}

TEST(ParamView, AutomaticSizeFillsNinetyPercentAndAFixedSizeIsKept) {
    CParamView view;
    view.m_text = "88.88";
    view.m_colorFont = RGB(0, 0, 255);
    view.m_statEnable = 1;
    view.m_minMode = view.m_maxMode = 0;
    ASSERT_TRUE(view.CreateDisplay());
    view.MoveWindow(0, 0, 320, 160);
    view.SendMessage(WM_PAINT, 0, 0);
    CRect client;
    view.GetClientRect(&client);
    const CRect box = ColourBounds(view, RGB(0, 0, 255));
    ASSERT_FALSE(box.IsRectEmpty());
    // The extra 1 leaves a pixel of slack over the ninety percent.
    EXPECT_LE(box.Width(), client.Width() * 0.9 + 1);
    EXPECT_LE(box.Height(), client.Height() * 0.9 + 1);
    // It fills the window in one of the two directions.
    EXPECT_TRUE(box.Width() > client.Width() * 0.6 || box.Height() > client.Height() * 0.5);
    // The size found by this paint is kept, as the last part of the test has to arrive at the same
    // one again.
    const double automatic = view.m_fontSize;
    EXPECT_GT(automatic, 20.0);

    // A positive fixed size is taken as it stands, while the default of -20 leaves the choice to
    // the window, as the paint above showed.
    view.m_fontSizeFixed = 14;
    view.Invalidate();
    view.SendMessage(WM_PAINT, 0, 0);
    EXPECT_DOUBLE_EQ(view.m_fontSize, 14.0);
    EXPECT_LT(ColourBounds(view, RGB(0, 0, 255)).Height(), box.Height());

    // A text without extent keeps the size of the last picture.
    view.m_fontSizeFixed = -20;
    // The first paint brings the automatic size back, since the last picture was drawn with 14.
    // Only then can the empty text show that it leaves that size alone.
    view.m_text = "88.88";
    view.SendMessage(WM_PAINT, 0, 0);
    view.m_text = "";
    view.SendMessage(WM_PAINT, 0, 0);
    EXPECT_DOUBLE_EQ(view.m_fontSize, automatic);
    view.DestroyWindow();
}

// The value 5.0 exceeds the limits 1.0 in slot 0 and 4.0 in slot 2 but not 9.0 in slot 3, so slot
// 2 gives the colour. Neither the first match nor the last enabled slot would pass, because the
// pixel counts demand green and forbid both red and yellow.
TEST(ParamView, TheHighestExceededThresholdColoursTheValue) {
    CParamView view;
    view.m_valueFormat = "%.1f";
    view.m_value = 5.0;
    view.m_valueValid = 1;
    view.m_statEnable = 0;
    view.m_fontThr[0] = {1, 1.0, RGB(255, 0, 0)};
    view.m_fontThr[2] = {1, 4.0, RGB(0, 255, 0)};
    view.m_fontThr[3] = {1, 9.0, RGB(255, 255, 0)}; // not exceeded
    ASSERT_TRUE(view.CreateDisplay());
    view.MoveWindow(0, 0, 200, 100);
    view.SendMessage(WM_PAINT, 0, 0);
    EXPECT_GT(CountColour(view, RGB(0, 255, 0)), 20);
    EXPECT_EQ(CountColour(view, RGB(255, 0, 0)), 0);
    EXPECT_EQ(CountColour(view, RGB(255, 255, 0)), 0);
    // An invalid value keeps the text colour.
    view.m_valueValid = 0;
    // The thresholds are still enabled here, so only the validity flag can take the green away.
    view.SendMessage(WM_PAINT, 0, 0);
    EXPECT_EQ(CountColour(view, RGB(0, 255, 0)), 0);
    EXPECT_GT(CountColour(view, view.m_colorFont), 20);
    view.DestroyWindow();
}

TEST(ParamView, StatisticsFollowOnlyValidValues) {
    CParamView view;
    view.m_valueFormat = "%.1f";
    ASSERT_TRUE(view.CreateDisplay());
    view.MoveWindow(0, 0, 200, 100);
    const struct {
        double value;
        int valid;
    } shown[] = {{3.0, 1}, {-2.0, 1}, {-50.0, 0}, {7.5, 1}, {99.0, 0}};
    // The invalid values -50 and 99 are the extremes of the list, so counting either of them would
    // move a limit. The valid ones 3, -2 and 7.5 leave -2 and 7.5.
    for (const auto& s : shown) {
        view.m_value = s.value;
        view.m_valueValid = s.valid;
        view.ShowValue();
    }
    EXPECT_DOUBLE_EQ(view.m_statMin, -2.0);
    EXPECT_DOUBLE_EQ(view.m_statMax, 7.5);
    // The no-value marker shows "--" and does not count.
    view.m_value = view.m_valueInit;
    view.m_valueValid = 1;
    view.ShowValue();
    EXPECT_DOUBLE_EQ(view.m_statMax, 7.5);
    // Painting draws them and changes none.
    view.m_value = 50.0;
    view.SendMessage(WM_PAINT, 0, 0);
    EXPECT_DOUBLE_EQ(view.m_statMax, 7.5);
    view.ResetStatistics();
    EXPECT_EQ(view.m_statMin, 1e99);
    view.DestroyWindow();
}

// The text and the statistics are off, so the green and red pixels found can only belong to the
// bar. It runs up to 100 with the threshold at its default of 50: 25 fills a quarter of the width
// in the bar colour, and 75 fills three quarters in the threshold colour.
TEST(ParamView, TheBarTakesTheThresholdColourAboveTheThreshold) {
    CParamView view;
    view.m_barEnable = 1;
    view.m_textEnable = 0;
    view.m_statEnable = 0;
    view.m_colorBar = RGB(0, 255, 0);
    view.m_colorBarThr = RGB(255, 0, 0);
    ASSERT_TRUE(view.CreateDisplay());
    view.MoveWindow(0, 0, 200, 100);
    CRect client;
    view.GetClientRect(&client);
    view.m_value = 25.0;
    view.SendMessage(WM_PAINT, 0, 0);
    const CRect low = ColourBounds(view, RGB(0, 255, 0), 6); // below the scale strip
    EXPECT_EQ(low.right, client.Width() / 4);
    EXPECT_TRUE(ColourBounds(view, RGB(255, 0, 0), 6).IsRectEmpty());
    view.m_value = 75.0;
    view.SendMessage(WM_PAINT, 0, 0);
    EXPECT_EQ(ColourBounds(view, RGB(255, 0, 0), 6).right, client.Width() * 3 / 4);
    view.DestroyWindow();
}

// No paint message is sent here, so the limits must come from ShowValue itself, whether or not the
// window can be seen.
TEST(ParamView, AHiddenWindowKeepsItsStatisticsToo) {
    CParamView view;
    view.m_valueFormat = "%.1f";
    ASSERT_TRUE(view.CreateDisplay());
    view.ShowWindow(SW_HIDE);
    for (double v : {4.0, -1.0, 2.0}) {
        view.m_value = v;
        view.m_valueValid = 1;
        view.ShowValue();
    }
    EXPECT_DOUBLE_EQ(view.m_statMin, -1.0);
    EXPECT_DOUBLE_EQ(view.m_statMax, 4.0);
    view.DestroyWindow();
}

// A value that stands still is not painted again; any change of what the window shows is.
TEST(ParamView, RepaintsOnlyWhenItWouldShowSomethingElse) {
    CParamView view;
    view.m_valueFormat = "%.2f";
    view.m_barEnable = 1;
    ASSERT_TRUE(view.CreateDisplay());
    view.MoveWindow(0, 0, 200, 100);
    view.m_value = 3.0;
    view.m_valueValid = 1;
    view.ShowValue();
    // With a null rectangle GetUpdateRect merely tells whether an area waits to be painted. That
    // makes it the measure for the whole test: ShowValue may mark the window, and the paint that
    // follows clears the mark.
    EXPECT_TRUE(view.GetUpdateRect(nullptr));
    view.SendMessage(WM_PAINT, 0, 0);
    EXPECT_FALSE(view.GetUpdateRect(nullptr));
    view.ShowValue();
    EXPECT_FALSE(view.GetUpdateRect(nullptr)) << "the same value";
    // The entries build on each other, so their order matters. The threshold of 0.0 is exceeded by
    // the 3.5 set before it, the validity entry then takes that colour away again, and the marker
    // can only be seen to move after the entry before has switched it on.
    const struct {
        const char* what;
        void (*change)(CParamView&);
    } changes[] = {
        {"value", [](CParamView& v) { v.m_value = 3.5; }},
        {"threshold",
         [](CParamView& v) {
             v.m_fontThr[2].enable = 1;
             v.m_fontThr[2].value = 0.0;
         }},
        {"validity", [](CParamView& v) { v.m_valueValid = 0; }}, // the threshold no longer counts
        {"text", [](CParamView& v) { v.m_text = "88"; }},
        {"label", [](CParamView& v) { v.m_label = "dB"; }},
        {"text colour", [](CParamView& v) { v.m_colorFont = 0x00FFFF; }},
        {"background", [](CParamView& v) { v.m_colorBackground = 0x202020; }},
        {"bar range", [](CParamView& v) { v.m_barMax = 10.0; }},
        {"bar band", [](CParamView& v) { v.m_barThrMax[3] = 5.0; }},
        {"marker", [](CParamView& v) { v.m_markerEnable = 1; }},
        {"marker place", [](CParamView& v) { v.m_markerValue = 1.0; }},
        {"minimum read-out",
         [](CParamView& v) {
             v.m_minMode = 2;
             v.m_statMin = -7.0;
         }},
        {"font size", [](CParamView& v) { v.m_fontSizeFixed = 12; }},
    };
    // Each round ends with a paint, so the next one starts from a clean window and its mark can
    // only come from its own change.
    for (const auto& c : changes) {
        c.change(view);
        view.ShowValue();
        EXPECT_TRUE(view.GetUpdateRect(nullptr)) << c.what;
        view.SendMessage(WM_PAINT, 0, 0);
    }
    // A value that moves less than its text, its bar's pixel and its colours show looks the same.
    view.m_text = CParamView::kShowValue;
    // The table above left a fixed text and a range up to 10, so both are set back first. Over 100
    // units the window has at most 200 pixels, so a step of 0.001 moves the bar by about 0.002 of
    // a pixel, and two decimals print 3.50 both times.
    view.m_barMax = 100.0;
    view.m_value = 3.5;
    view.m_valueValid = 1;
    view.ShowValue();
    view.SendMessage(WM_PAINT, 0, 0);
    view.m_value = 3.501;
    view.ShowValue();
    EXPECT_FALSE(view.GetUpdateRect(nullptr)) << "3.50 on the same pixel";
    // A new maximum is a change of what is shown.
    view.m_text = CParamView::kShowValue;
    view.m_valueValid = 1;
    // The value 1000 becomes the maximum and is painted, so showing it once more changes nothing.
    // Then 2000 raises the maximum and must mark the window again.
    view.m_value = 1000.0;
    view.ShowValue();
    view.SendMessage(WM_PAINT, 0, 0);
    view.ShowValue();
    EXPECT_FALSE(view.GetUpdateRect(nullptr));
    view.m_value = 2000.0;
    view.ShowValue();
    EXPECT_TRUE(view.GetUpdateRect(nullptr));
    view.DestroyWindow();
}
