#include <gtest/gtest.h>

#include <string>

#include "common/controls/entry_dialog_templates.h"
#include "common/controls/measurement_place_selection.h"
#include "common/controls/room_manager_dialog_templates.h"
#include "platform/framework/dialog.h"
#include "tests/common/controls/dialog_fixture.h"
#include "tests/support/scoped_folder_tree_root.h"

namespace {

class PlaceSelectionTest : public DialogEnvironment {
protected:
    void SetUp() override {
        DialogEnvironment::SetUp();
        rec.AddRoom("Saal");
        rec.m_bUseManager = 1;
        rec.m_bSkipParameters = 1;
        rec.m_bSkipLevelling = 0;
    }
    ScopedFolderTreeRoot m_tree{m_dir + "/tree"};
    CRoomManagerRecord rec;
};

} // namespace

TEST_F(PlaceSelectionTest, CancelChangesNothingAndGivesAnEmptyPath) {
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.GetTemplateID(), IDD_MEASUREMENT_POSITIONS);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_SET_PARAMETERS), 0u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LEVEL_MEASUREMENT), 1u);
        ClickDlgButton(d, IDC_SET_PARAMETERS);
        ClickDlgButton(d, IDC_USE_MANAGER);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_STREQ(SelectMeasurementPosition("caption", rec), "");
    EXPECT_EQ(rec.m_bUseManager, 1);
    EXPECT_EQ(rec.m_bSkipParameters, 1);
    EXPECT_EQ(rec.m_bSkipLevelling, 0);
}

TEST_F(PlaceSelectionTest, OkGivesTheSectionOrPositionFolderAndStoresTheOptions) {
    struct Case {
        int function;
        std::string expected;
    } cases[] = {{0, rec.GetPositionFolder(0, 0).GetString()},
                 {1, rec.GetSectionFolder().GetString()},
                 {2, rec.GetPositionFolder(0, 0).GetString()}};
    for (const Case& c : cases) {
        rec.m_bSkipParameters = 1;
        PushDialogScript([](CDialog& d) {
            ClickDlgButton(d, IDC_SET_PARAMETERS);
            ClickDlgButton(d, IDOK);
        });
        CString got = c.function == 0   ? SelectMeasurementPlaceFolder("", "", "", rec)
                      : c.function == 1 ? SelectMeasurementPosition("", rec)
                                        : SelectMeasurementPositionFolder("", rec);
        EXPECT_EQ(std::string(got.GetString()), c.expected) << c.function;
        EXPECT_EQ(rec.m_bSkipParameters, 0) << c.function;
    }
}

TEST_F(PlaceSelectionTest, ManagerSwitchedOffGivesAnEmptyPathAndKeepsTheOptions) {
    for (int function = 0; function < 3; function++) {
        rec.m_bUseManager = 1;
        PushDialogScript([](CDialog& d) {
            ClickDlgButton(d, IDC_USE_MANAGER);
            ClickDlgButton(d, IDC_SET_PARAMETERS);
            ClickDlgButton(d, IDOK);
        });
        CString got = function == 0   ? SelectMeasurementPlaceFolder("", "", "", rec)
                      : function == 1 ? SelectMeasurementPosition("", rec)
                                      : SelectMeasurementPositionFolder("", rec);
        EXPECT_STREQ(got, "") << function;
        EXPECT_EQ(rec.m_bUseManager, 0) << function;
        EXPECT_EQ(rec.m_bSkipParameters, 1) << function;
    }
}
