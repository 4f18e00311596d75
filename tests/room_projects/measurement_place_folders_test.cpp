#include "room_projects/measurement_place_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/controls/entry_dialog_templates.h"
#include "common/controls/room_manager_record.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_folder_tree_root.h"

namespace fs = std::filesystem;

namespace {

class PlaceFoldersTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
        ClearDialogScripts();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return IDOK;
        });
        SetFolderBrowseResponder([this](const FolderBrowseRequest& r) {
            browsed.push_back(r.title.GetString());
            return FolderBrowseAnswer{!browseAnswer.empty(), browseAnswer.c_str()};
        });
        rec.AddRoom("Saal");
        rec.m_nMicrophonePositions = 2;
        rec.SaveSection();
        rec.m_bUseManager = 1;
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        SetFolderBrowseResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    static void Ok(bool switchManagerOff = false) {
        PushDialogScript([switchManagerOff](CDialog& d) {
            if (switchManagerOff)
                ClickDlgButton(d, IDC_USE_MANAGER);
            ClickDlgButton(d, IDOK);
        });
    }

    ScopedFolderTreeRoot m_tree{m_dir + "/tree"};
    CRoomManagerRecord rec;
    std::vector<std::string> boxes;
    std::vector<std::string> browsed;
    std::string browseAnswer;
};

} // namespace

TEST_F(PlaceFoldersTest, ASectionWithoutMeasurementsIsSaidOnce) {
    Ok();
    EXPECT_STREQ(SelectLevelMeasurementFolder(rec), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Room 'Saal' section 'Standard' has no measurements");

    // One measured position is enough.
    const std::string position = rec.GetPositionFolder(1, 0).GetString();
    fs::create_directories(position);
    std::ofstream(position + "/Room_Report.htm") << "<html>";
    Ok();
    CString last;
    EXPECT_STREQ(SelectReverbMeasurementFolder(rec, last), rec.GetSectionFolder());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(browsed.empty());
}

TEST_F(PlaceFoldersTest, ReverbFolderWithTheManagerOffComesFromTheFolderBrowser) {
    CString last = Path("before").c_str();
    Ok(true);
    EXPECT_STREQ(SelectReverbMeasurementFolder(rec, last), "");
    ASSERT_EQ(browsed.size(), 1u);
    EXPECT_EQ(browsed[0], "Folder with saved reports");
    EXPECT_STREQ(last, Path("before").c_str()); // cancelled: kept

    browseAnswer = Path("reports");
    Ok();
    EXPECT_STREQ(SelectReverbMeasurementFolder(rec, last), Path("reports").c_str());
    EXPECT_STREQ(last, Path("reports").c_str());

    // The level wizard's form gives an empty path and no browser.
    rec.m_bUseManager = 1;
    Ok(true);
    EXPECT_STREQ(SelectLevelMeasurementFolder(rec), "");
    EXPECT_EQ(browsed.size(), 2u);
    EXPECT_TRUE(boxes.empty());
}
