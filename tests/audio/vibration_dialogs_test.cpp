// The vibrometer, vibration calibration and vibration range-preset dialogs, and the device sheet dialog.
#include <gtest/gtest.h>

#include "audio/device_dialog_templates.h"
#include "audio/device_info_dlg.h"
#include "audio/device_info_sheet.h"
#include "audio/vibro_calibration_dlg.h"
#include "audio/vibro_range_presets_dlg.h"
#include "audio/vibrometer_dlg.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

class VibrationDialogsTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(0);
        ClearDialogScripts();
        tree = std::make_unique<CFolderTree>(CString(dir.path().c_str()));
        tree->CreateFolders();
        SetAppFolderTree(tree.get());
    }
    void TearDown() override {
        SetAppFolderTree(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    TempDir dir{"vibdlg"};
    std::unique_ptr<CFolderTree> tree;
};

CString Selected(CWnd& d, int id) {
    char text[64] = {};
    const LRESULT sel = d.SendDlgItemMessage(id, CB_GETCURSEL);
    if (sel >= 0)
        d.SendDlgItemMessage(id, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return text;
}

class TestSheet : public CDeviceInfoSheet {
public:
    void fillTexts() override {
        ++fills;
        for (int r = 0; r < kRows; ++r) {
            CString l, v;
            l.Format("label %i", r);
            v.Format("value %i", r);
            setRow(r, l, v);
        }
    }
    int fills = 0;
};

} // namespace

TEST_F(VibrationDialogsTest, VibrometerRefusesASensitivityAboveOneMillionAndStaysOpen) {
    CVibrometerDlg dlg;
    dlg.m_nQuantity = 1;
    dlg.m_nUnitV = 2;
    CapturedMessageBoxes boxes;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_VIB_VELOCITY), 1u);
        EXPECT_STREQ(Selected(d, IDC_VIB_SENS_ACC_UNIT), "g");
        EXPECT_STREQ(Selected(d, IDC_VIB_VEL_UNIT), "mm/s");
        EXPECT_EQ(d.SendDlgItemMessage(IDC_VIB_ACC_UNIT, CB_GETCURSEL), -1);
        CString text;
        d.GetDlgItemText(IDC_VIB_ACCELERATION, text);
        EXPECT_STREQ(text, "Acceleration");
        TypeDlgItemText(d, IDC_VIB_SENSITIVITY, "1000000.5");
        ClickDlgButton(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        TypeDlgItemText(d, IDC_VIB_SENSITIVITY, "1000000");
        SelectDlgItem(d, IDC_VIB_ACC_UNIT, 0);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_DOUBLE_EQ(dlg.m_dSensitivity, 1000000.0);
    EXPECT_EQ(dlg.m_nUnitA, 0);
}

TEST_F(VibrationDialogsTest, CalibrationWithUnitThreeShowsMillimetresPerSecondSquared) {
    CVibroCalibrationDlg dlg;
    EXPECT_EQ(dlg.m_nUnit, 3);
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Selected(d, IDC_VCAL_UNIT), "mm/s\xC2\xB2");
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, "calibration");
        TypeDlgItemText(d, IDC_VCAL_LEVEL, "0.000001");
        ClickDlgButton(d, IDOK); // below 0.00001: refused
        TypeDlgItemText(d, IDC_VCAL_LEVEL, "9.81");
        SelectDlgItem(d, IDC_VCAL_UNIT, 0);
        ClickDlgButton(d, IDC_VCAL_SAVE);
        ClickDlgButton(d, IDOK);
    });
    CapturedMessageBoxes boxes;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_DOUBLE_EQ(dlg.m_dReferenceLevel, 9.81);
    EXPECT_EQ(dlg.m_nUnit, 0);
    EXPECT_EQ(dlg.m_bSave, 1);
}

TEST_F(VibrationDialogsTest, RangePresetsSaveTheHiddenRowsUnchanged) {
    const CString user = tree->GetPath(FILE_DEFAULT_CAL);
    CIniWriter ini(user);
    const struct {
        const char* section;
        double min, max;
    } stored[] = {{"Axis ranges.Level Vibro A", 0.001, 10.0},
                  {"Axis ranges.Level Vibro V", 0.0002, 0.5},
                  {"Axis ranges.Level Vibro S", 1e-6, 0.01}};
    for (const auto& s : stored) {
        ini.WriteDouble(s.section, "Min", s.min);
        ini.WriteDouble(s.section, "Max", s.max);
    }
    CVibroRangePresetsDlg dlg;
    PushDialogScript([](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_VRP_VEL_MIN)->IsWindowVisible());
        CString text;
        d.GetDlgItemText(IDC_VRP_ACC_MAX, text);
        EXPECT_DOUBLE_EQ(atof(text), 10.0);
        TypeDlgItemText(d, IDC_VRP_ACC_MAX, "20");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const CIniReader saved(user);
    EXPECT_DOUBLE_EQ(saved.ReadDouble("Axis ranges.Level Vibro A", "Max", 0), 20.0);
    EXPECT_DOUBLE_EQ(saved.ReadDouble("Axis ranges.Level Vibro A", "Min", 0), 0.001);
    EXPECT_DOUBLE_EQ(saved.ReadDouble("Axis ranges.Level Vibro V", "Min", 0), 0.0002);
    EXPECT_DOUBLE_EQ(saved.ReadDouble("Axis ranges.Level Vibro V", "Max", 0), 0.5);
    EXPECT_DOUBLE_EQ(saved.ReadDouble("Axis ranges.Level Vibro S", "Min", 0), 1e-6);
    EXPECT_DOUBLE_EQ(saved.ReadDouble("Axis ranges.Level Vibro S", "Max", 0), 0.01);
}

TEST_F(VibrationDialogsTest, DeviceInfoShowsTheSheetsTwelveTextsInRowOrder) {
    TestSheet sheet;
    CDeviceInfoDlg dlg;
    dlg.m_pDevice = &sheet;
    PushDialogScript([](CDialog& d) {
        for (int r = 0; r < 6; ++r) {
            CString label, value;
            d.GetDlgItemText(kDeviceInfoLabels[r], label);
            d.GetDlgItemText(kDeviceInfoValues[r], value);
            EXPECT_EQ(std::string(label.GetString()), "label " + std::to_string(r));
            EXPECT_EQ(std::string(value.GetString()), "value " + std::to_string(r));
        }
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(sheet.fills, 1);

    CDeviceInfoDlg empty;
    PushDialogScript([](CDialog& d) {
        CString label;
        d.GetDlgItemText(kDeviceInfoLabels[0], label);
        EXPECT_TRUE(label.IsEmpty());
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(empty.DoModal(), IDOK);
}
