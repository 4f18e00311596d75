#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "building/building_acoustics_record.h"
#include "building/geometry_dlg.h"
#include "common/decimal_comma.h"
#include "platform/base/c_locale.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

class GeometryDialog : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_GERMAN);
        GetLangString(1000015);
        g_bDecimalComma = 0;
        ClearDialogScripts();
        ClearShownDialogs();
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ConfigHomeTest::TearDown();
    }
    // The caller's part: the record's geometry in, and back on OK.
    INT_PTR Edit(CBuildingAcousticsRecord& rec) {
        CGeometryDlg dlg;
        dlg.m_Mode = rec.m_Mode;
        dlg.m_Area = rec.m_WallArea;
        dlg.m_Volume = rec.m_RXVolume;
        INT_PTR result = dlg.DoModal();
        if (result == IDOK) {
            rec.m_WallArea = dlg.m_Area;
            rec.m_RXVolume = dlg.m_Volume;
        }
        return result;
    }
};

} // namespace

TEST_F(GeometryDialog, ShowsTheRecordsGeometryAndTakesTheEditedValues) {
    CBuildingAcousticsRecord rec;
    rec.m_Mode = 1;
    rec.m_WallArea = 12.5;
    rec.m_RXVolume = 48;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(Text(d, IDC_GEOMETRY_VOLUME_LABEL), "Raumvolumen Empfangsraum");
        EXPECT_EQ(Text(d, IDC_GEOMETRY_AREA_LABEL), "Fläche der Trennwand");
        EXPECT_EQ(Text(d, IDCANCEL), "Abbrechen");
        EXPECT_EQ(AtofC(Text(d, IDC_GEOMETRY_AREA)), 12.5);
        EXPECT_EQ(AtofC(Text(d, IDC_GEOMETRY_VOLUME)), 48);
        TypeDlgItemText(d, IDC_GEOMETRY_AREA, "9.75");
        TypeDlgItemText(d, IDC_GEOMETRY_VOLUME, "61");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(Edit(rec), IDOK);
    EXPECT_EQ(rec.m_WallArea, 9.75);
    EXPECT_EQ(rec.m_RXVolume, 61);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, IDD_GEOMETRY);
    EXPECT_EQ(ShownDialogs()[0].caption, "Informationen zur Geometrie");
}

TEST_F(GeometryDialog, ValuesOutsideTheRangesAreRefusedAndTheDialogStaysOpen) {
    CapturedMessageBoxes boxes;
    struct Case {
        const char *area, *volume;
    } cases[] = {{"0.05", "50"}, {"10", "2000000"}, {"10000001", "50"}, {"10", "0.09"}};
    for (const Case& c : cases) {
        CBuildingAcousticsRecord rec;
        rec.m_Mode = 1;
        PushDialogScript([&c](CDialog& d) {
            TypeDlgItemText(d, IDC_GEOMETRY_AREA, c.area);
            TypeDlgItemText(d, IDC_GEOMETRY_VOLUME, c.volume);
            ClickDlgButton(d, IDOK);
            EXPECT_TRUE(d.ContinueModal()) << c.area << " " << c.volume;
            TypeDlgItemText(d, IDC_GEOMETRY_AREA, "0.1");
            TypeDlgItemText(d, IDC_GEOMETRY_VOLUME, "1000000");
            ClickDlgButton(d, IDOK);
        });
        EXPECT_EQ(Edit(rec), IDOK);
        EXPECT_EQ(rec.m_WallArea, 0.1);
        EXPECT_EQ(rec.m_RXVolume, 1000000);
    }
    EXPECT_EQ(boxes.texts.size(), 4u);
}

TEST_F(GeometryDialog, CancelLeavesTheRecordAsItWas) {
    CBuildingAcousticsRecord rec;
    rec.m_Mode = 1;
    rec.m_WallArea = 12.5;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_GEOMETRY_AREA, "20");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(Edit(rec), IDCANCEL);
    EXPECT_EQ(rec.m_WallArea, 12.5);
    EXPECT_EQ(rec.m_RXVolume, 10);
}

TEST_F(GeometryDialog, SoundPowerModeAsksForTheReverberationRoom) {
    CBuildingAcousticsRecord rec;
    rec.m_Mode = 4;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(Text(d, IDC_GEOMETRY_AREA_LABEL), "Hüllfläche (Wand+Decke+Boden)");
        EXPECT_EQ(Text(d, IDC_GEOMETRY_VOLUME_LABEL), "Raumvolumen");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(Edit(rec), IDOK);
    EXPECT_EQ(ShownDialogs().back().caption, "Geometrie des Hallraumes");
}

TEST_F(GeometryDialog, EnglishTexts) {
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    CBuildingAcousticsRecord rec;
    rec.m_Mode = 2;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(Text(d, IDC_GEOMETRY_VOLUME_LABEL), "Room capacity receiving room");
        EXPECT_EQ(Text(d, IDC_GEOMETRY_AREA_LABEL), "Area of partition wall");
        EXPECT_EQ(Text(d, IDCANCEL), "Cancel");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(Edit(rec), IDOK);
    EXPECT_EQ(ShownDialogs().back().caption, "Geometry information");
}
