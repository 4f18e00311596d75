#include "app/measurement_export_link.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/app_view_neighbour.h"
#include "common/controls/entry_dialog_templates.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

struct Browse {
    std::string title;
    std::string selection;
};

} // namespace

// Without the room manager the reverberation export asks for a folder of saved reports under the title
// "Folder with saved reports" and starts the next time in the folder chosen last.
TEST(MeasurementExportLink, WithoutTheRoomManagerTheReverbPlaceIsAFolderOfSavedReports) {
    CAppViewNeighbour neighbour;
    InstallMeasurementExportLink(neighbour);
    CWizardReverb_settings& record = GetRoomReverbSettings();
    const int savedManager = record.m_bUseManager;
    record.m_bUseManager = 0;
    TempDir dir;
    const std::string hall = dir.file("Hall"), foyer = dir.file("Foyer");
    std::filesystem::create_directories(hall);
    std::filesystem::create_directories(foyer);
    std::vector<Browse> asked;
    std::vector<std::string> answers = {hall, "", foyer};
    FolderBrowseResponder previous = SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        asked.push_back({r.title.GetString(), r.selection.GetString()});
        FolderBrowseAnswer a;
        const std::string answer = answers[asked.size() - 1];
        a.ok = !answer.empty();
        a.path = answer.c_str();
        return a;
    });
    // The positions dialog comes first and is confirmed with the room manager still off.
    ClearDialogScripts();
    for (int i = 0; i < 3; ++i)
        PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    EXPECT_EQ(neighbour.SelectExportPlace(true), hall.c_str());
    EXPECT_EQ(neighbour.SelectExportPlace(true), "") << "cancelled";
    EXPECT_EQ(neighbour.SelectExportPlace(true), foyer.c_str());
    EXPECT_EQ(PendingDialogScripts(), 0u);
    SetFolderBrowseResponder(previous);
    record.m_bUseManager = savedManager;
    ASSERT_EQ(asked.size(), 3u);
    for (const Browse& b : asked)
        EXPECT_EQ(b.title, GetLangString(1000017).GetString());
    EXPECT_EQ(asked[1].selection, hall);
    EXPECT_EQ(asked[2].selection, hall) << "a cancel keeps the last folder";
}

// Switching the room manager off in the positions dialog leads the reverberation export to the folder
// browser; the level export then has no place.
TEST(MeasurementExportLink, TheManagerSwitchedOffInTheDialogLeadsToTheBrowser) {
    CAppViewNeighbour neighbour;
    InstallMeasurementExportLink(neighbour);
    CWizardReverb_settings& record = GetRoomReverbSettings();
    const int savedManager = record.m_bUseManager;
    record.m_bUseManager = 1;
    TempDir dir;
    const std::string hall = dir.file("Hall");
    std::filesystem::create_directories(hall);
    int browsed = 0;
    FolderBrowseResponder previous = SetFolderBrowseResponder([&](const FolderBrowseRequest&) {
        ++browsed;
        FolderBrowseAnswer a;
        a.ok = true;
        a.path = hall.c_str();
        return a;
    });
    ClearDialogScripts();
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_USE_MANAGER);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(neighbour.SelectExportPlace(true), hall.c_str());
    EXPECT_EQ(record.m_bUseManager, 0);
    EXPECT_EQ(browsed, 1);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    SetFolderBrowseResponder(previous);
    record.m_bUseManager = savedManager;
}
