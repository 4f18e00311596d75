/*
 * Runs the whole display properties sheet without a screen, from the settings to the pages and
 * back. RunDisplayProperties gets the view settings, the sound engine and the plot engine; the
 * scripts click and type on the pages, and the tests then check where the values ended up. Bad
 * axis ranges bring up message boxes and open the sheet again, so scripts must be queued in the
 * order of the openings. A page must be selected before its controls are used.
 */
#include "dialogs/display_properties.h"

#include <gtest/gtest.h>

#include <memory>

#include "dialogs/display_dialog_templates.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "engine/sound_in.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/property_sheet.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

// Looks up the active page at each call. After a change of tab, call it again instead of keeping
// the reference, which would still mean the earlier page.
CPropertyPage& Page(CDialog& sheet) {
    return *ActiveSheetPage(sheet);
}

class DisplayPropertiesTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
        engine = std::make_unique<CSoundIn>();
        plot = std::make_unique<CPlotEngine>();
        settings = std::make_unique<CViewSettings>();
        CAxisProp& axis = settings->workAxes[0];
        axis.xMin = 20;
        axis.xMax = 20000;
        axis.yMin = -100;
        axis.yMax = 0;
        axis.logX = 1;
        settings->sampleRate = 48000;
        // The top byte is the number of 3D lines, 0x64 = 100, and 0xC0 holds the solid fill and
        // jet colour bits. The OK test relies on both starting switched on.
        engine->m_nViewFlags = 0x640000C2;
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    INT_PTR Run(int guiMode = 0) { return RunDisplayProperties(*settings, *engine, *plot, guiMode); }

    std::unique_ptr<CSoundIn> engine;
    std::unique_ptr<CPlotEngine> plot;
    std::unique_ptr<CViewSettings> settings;
};

} // namespace

TEST_F(DisplayPropertiesTest, TheSimpleInterfaceHasThreeTabsTheFullOneTen) {
    std::vector<CString> simple, full;
    PushDialogScript([&](CDialog& d) {
        auto& sheet = static_cast<CPropertySheet&>(d);
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            simple.push_back(sheet.GetPageTitle(i));
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(Run(1), IDCANCEL);
    ASSERT_EQ(simple.size(), 3u);
    EXPECT_STREQ(simple[0], "Zoom");
    EXPECT_STREQ(simple[1], "Color");
    EXPECT_STREQ(simple[2], "Line style");
    ASSERT_FALSE(ShownDialogs().empty());
    EXPECT_STREQ(ShownDialogs()[0].caption, GetLangString(1000085));
    EXPECT_STREQ(GetLangString(1000085), "Display properties");

    PushDialogScript([&](CDialog& d) {
        auto& sheet = static_cast<CPropertySheet&>(d);
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            full.push_back(sheet.GetPageTitle(i));
            EXPECT_TRUE(sheet.SetActivePage(i)) << i; // every page opens from its template
        }
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(Run(0), IDCANCEL);
    const char* expected[] = {"Zoom",        "Bars",   "Math",    "Line style", "Color",
                              "Spectrogram", "Marker", "Special", "3D",         "Reduction"};
    ASSERT_EQ(full.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(full[static_cast<size_t>(i)], expected[i]) << i;
}

TEST_F(DisplayPropertiesTest, BadRangesAreToldInTurnAndTheSheetReopensWithTheEnteredValues) {
    CapturedMessageBoxes boxes;
    // Three scripts for three openings: equal y limits give the first message, x min -5 on the
    // logarithmic axis gives two more, and the last opening is cancelled.
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(Page(d), IDC_ZOOM_Y_MIN, "-20");
        TypeDlgItemText(Page(d), IDC_ZOOM_Y_MAX, "-20");
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([&](CDialog& d) {
        CString s;
        Page(d).GetDlgItemText(IDC_ZOOM_Y_MAX, s);
        EXPECT_STREQ(s, "-20") << "the reopened sheet shows what was entered";
        // One box at this point shows that the message came before the sheet opened again.
        EXPECT_EQ(boxes.texts.size(), 1u);
        TypeDlgItemText(Page(d), IDC_ZOOM_Y_MAX, "10");
        TypeDlgItemText(Page(d), IDC_ZOOM_X_MIN, "-5");
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    EXPECT_EQ(Run(), IDCANCEL);
    ASSERT_EQ(boxes.texts.size(), 3u);
    EXPECT_EQ(boxes.texts[0], "y max must be larger than y min");
    EXPECT_EQ(boxes.texts[1], "x min must not be negative");
    EXPECT_EQ(boxes.texts[2], "negative x axis range can't be logarithmic");
    EXPECT_DOUBLE_EQ(settings->workAxes[0].yMin, -100) << "Cancel wrote nothing";
    EXPECT_DOUBLE_EQ(settings->workAxes[0].xMin, 20);
    EXPECT_EQ(engine->m_bInvalidateRequest, 1);
}

TEST_F(DisplayPropertiesTest, OkWritesThePagesBackAndLimitsXMaxToTheSampleRate) {
    // An old marker at 50 that must be gone after OK, because the list typed below replaces the
    // markers instead of adding to them.
    engine->m_nMarkerCount = 1;
    engine->m_dMarker[0] = 50;
    settings->barsPerOctave = 3;
    settings->mathMode = 1;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(Page(d), IDC_ZOOM_X_MAX, "30000");
        // ASSERT in a script leaves just the lambda: a missing tab skips the remaining steps,
        // including the click on OK, and Run carries on.
        ASSERT_TRUE(SelectSheetPage(d, "Marker"));
        ClickDlgButton(Page(d), IDC_MARKER_SHOW);
        TypeDlgItemText(Page(d), IDC_MARKER_LIST, "100\r\n100\r\n0\r\n\r\n250\r\n");
        ASSERT_TRUE(SelectSheetPage(d, "3D"));
        EXPECT_EQ(Page(d).IsDlgButtonChecked(IDC_3D_SOLID), 1u);
        EXPECT_EQ(Page(d).IsDlgButtonChecked(IDC_3D_JET), 1u);
        ClickDlgButton(Page(d), IDC_3D_SOLID);
        TypeDlgItemText(Page(d), IDC_3D_LINES, "60");
        ASSERT_TRUE(SelectSheetPage(d, "Line style"));
        SelectDlgItem(Page(d), 381, 9); // curve 2's colour
        // List positions count from 0 and widths from 1, so entry 2 comes back as width 3.
        SelectDlgItem(Page(d), 404, 2); // the grid's width
        ASSERT_TRUE(SelectSheetPage(d, "Special"));
        MoveDlgItemTo(Page(d), IDC_SPC_SMOOTHING_SLIDER, 12);
        CString shown;
        Page(d).GetDlgItemText(IDC_SPC_SMOOTHING_VALUE, shown);
        EXPECT_STREQ(shown, "12");
        ClickDlgButton(Page(d), IDC_SPC_ODD);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(Run(), IDOK);
    // Half of 48000 is 24000; the typed 30000 is cut to 100 below that.
    EXPECT_DOUBLE_EQ(settings->workAxes[0].xMax, 23900);
    EXPECT_EQ(engine->m_bMarkers, 1);
    // The repeated 100, the 0 and the empty line are dropped, which leaves 100 and 250.
    ASSERT_EQ(engine->m_nMarkerCount, 2);
    EXPECT_DOUBLE_EQ(engine->m_dMarker[0], 100);
    EXPECT_DOUBLE_EQ(engine->m_dMarker[1], 250);
    // The typed 60 replaces 100 in the top byte, 0xC0 is cleared and the remaining bit 0x02 is
    // kept.
    EXPECT_EQ(engine->m_nViewFlags, (60 << 24) | 0x02) << "no solid fill keeps no jet colour either";
    EXPECT_EQ(settings->channels.get(1).lineStyle.m_colorIndex, 9);
    // Curve 2 has index 1 in both the channel settings and the engine, and OK must update the two
    // together.
    EXPECT_EQ(engine->m_LineStyle[1].m_colorIndex, 9);
    EXPECT_EQ(engine->m_LineStyle[3].m_width, 3);
    EXPECT_DOUBLE_EQ(engine->m_dSmoothingOctaves, 12);
    // The odd button was on in the starting mask 3; the click takes out bit 2 and leaves 1.
    EXPECT_EQ(settings->harmonicsMask, 3 & ~2);
    // Pages never shown keep their values, although OK was pressed on another page.
    EXPECT_EQ(settings->barsPerOctave, 3);
    EXPECT_EQ(settings->mathMode, 1);
    EXPECT_EQ(settings->decimateMode, 0);
}

TEST_F(DisplayPropertiesTest, ColourAndSpectrogramPagesReachTheEngineAndThePlot) {
    engine->m_nBackgroundColorMode = 0;
    // Colour 4 is stored, but in mode 0 the background list must still show no selection.
    engine->m_PlotColors.SetColorIndex(0, 4);
    PushDialogScript([](CDialog& d) {
        ASSERT_TRUE(SelectSheetPage(d, "Color"));
        EXPECT_EQ(Page(d).SendDlgItemMessage(IDC_COLOR_BACKGROUND, CB_GETCURSEL), -1)
            << "the background list shows a colour only in the mode \"other\"";
        ClickDlgButton(Page(d), IDC_COLOR_OTHER);
        SelectDlgItem(Page(d), IDC_COLOR_BACKGROUND, 6);
        SelectDlgItem(Page(d), IDC_COLOR_FRAME, 11);
        ASSERT_TRUE(SelectSheetPage(d, "Spectrogram"));
        ClickDlgButton(Page(d), IDC_SPG_GREYSCALE);
        ClickDlgButton(Page(d), IDC_SPG_SWAP);
        ClickDlgButton(Page(d), IDC_SPG_REVERSE_TIME);
        ASSERT_TRUE(SelectSheetPage(d, "Reduction"));
        ClickDlgButton(Page(d), 147); // Sum
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(engine->m_nBackgroundColorMode, 3);
    EXPECT_EQ(engine->m_PlotColors.GetColorIndex(0), 6);
    EXPECT_EQ(engine->m_PlotColors.GetColorIndex(1), 11);
    EXPECT_EQ(engine->m_nSpectrogramColor, 0) << "the colour map is the engine's, kept over mode changes";
    EXPECT_EQ(plot->m_spectrogramColor, 0);
    EXPECT_EQ(plot->m_spectrogram.m_direction_mode, 0);
    // Reversing time must leave the frequency mapping as it was, even with the swap button clicked
    // as well.
    EXPECT_EQ(plot->m_spectrogram.m_timeMapping.m_reversed, 1);
    EXPECT_EQ(plot->m_spectrogram.m_freqMapping.m_reversed, 0);
    EXPECT_EQ(settings->decimateMode, 5);
}
