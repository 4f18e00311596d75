// The two-channel chirp's level save: the level wizard's choice of a new measurement folder, and per
// channel the statistics file and the level file of the band levels it was given.
#include "room_projects/runs/chirp_level_save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/controls/entry_dialog_templates.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "logging/spl_statistics.h"
#include "noise_reports/records/level_result.h"
#include "platform/framework/dialog.h"
#include "platform/framework/time.h"
#include "room/wizard_level_settings.h"
#include "tests/common/controls/dialog_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The level wizard settings and the app folder tree are global, so the fixture saves the first,
// replaces the second and puts both back after each test.
class ChirpLevelSave : public DialogEnvironment {
protected:
    void SetUp() override {
        DialogEnvironment::SetUp();
        // A copy by value, because a test changes the settings in place through the reference that
        // the getter returns.
        saved = GetLevelWizardSettings();
        tree = std::make_unique<CFolderTree>(CString(root.path().c_str()), 0);
        tree->CreateFolders();
        SetAppFolderTree(tree.get());
    }
    void TearDown() override {
        SetAppFolderTree(nullptr);
        GetLevelWizardSettings() = saved;
        DialogEnvironment::TearDown();
    }
    std::string Folder(const char* name) {
        const std::string f = root.path() + "/" + name;
        // Missing parents are created too and an existing folder is accepted, so a nested name
        // such as levels/CH2 works in either case.
        std::filesystem::create_directories(f);
        return f;
    }

    TempDir root{"chirp-level-save-"};
    std::unique_ptr<CFolderTree> tree;
    CWizardLevel_settings saved;
    CChirpLevelSave save;
};

} // namespace

TEST_F(ChirpLevelSave, EachChannelGetsItsStatisticsFileAndItsLevelFileOfTheBandsGiven) {
    const std::vector<float> centres = {50.0f, 63.0f, 80.0f, 10000.0f};
    const std::vector<float> first = {60.0f, 66.0f, -20.0f, 40.0f};
    // Each band lies 12 dB below the same band of the first channel, so levels saved to the wrong
    // channel would fail in every band.
    const std::vector<float> second = {48.0f, 54.0f, -32.0f, 28.0f};
    const std::string p = Folder("levels"), p2 = Folder("levels/CH2");
    // The two times enclose both saves; the comparison below includes its ends, as start and save
    // can fall within the same second.
    const CTime before = CTime::GetCurrentTime();
    save.SaveChannel(p.c_str(), 0, centres, first);
    save.SaveChannel(p2.c_str(), 1, centres, second);
    const CTime after = CTime::GetCurrentTime();

    struct Case {
        std::string folder;
        int index;
        const std::vector<float>* levels;
    };
    for (const Case& c : {Case{p, 0, &first}, Case{p2, 1, &second}}) {
        SCOPED_TRACE(c.folder);
        // The statistics file under the wizard's name: a logger of the channel of two, started now.
        CSPL_Statistics loaded;
        // The remaining checks read what was loaded, so a failed load ends the test here.
        ASSERT_EQ(loaded.LoadFromIni_SPL(JoinPath(c.folder.c_str(), "measurements.spl"), "", 0, -1, 1), 0);
        EXPECT_EQ(loaded.m_data.m_nChannel, c.index);
        // Each call saves a single channel, yet the file states a total of two.
        EXPECT_EQ(loaded.m_data.m_nChannelsTotal, 2);
        EXPECT_TRUE(before <= loaded.m_data.m_startTime && loaded.m_data.m_startTime <= after);
        // No signal was logged, so the statistics file carries the set-up with a block count of
        // zero.
        EXPECT_EQ(loaded.m_data.m_nDataBlocksCnt.load(), 0);
        // Its CSV tables beside it, named with the start time.
        int tables = 0;
        // The iterator doesn't descend into subfolders, so the tables in levels/CH2 are not
        // counted for levels, the folder that contains it.
        for (const auto& e : std::filesystem::directory_iterator(c.folder))
            tables += e.path().extension() == ".csv" ? 1 : 0;
        EXPECT_EQ(tables, 3);
        // The level file of the channel holds the bands as linear values.
        const CString rta = JoinPath(c.folder.c_str(), CLevelResult::getFileName(c.index));
        ASSERT_TRUE(std::filesystem::exists(rta.GetString()));
        CLevelResult r;
        r.load(rta, "");
        // The count is asserted before the loop indexes the four bands.
        ASSERT_EQ(r.band3Count, 4);
        for (int i = 0; i < 4; i++) {
            EXPECT_FLOAT_EQ(r.band3Centre[i], centres[static_cast<size_t>(i)]);
            // The stored value is linear, so it is turned back into dB: 60 dB is stored as 1000
            // and -20 dB as 0.1.
            EXPECT_NEAR(20.0 * std::log10(r.band3Value[i]), (*c.levels)[static_cast<size_t>(i)], 1e-3);
        }
    }
    // No channel's file lands in the other's folder.
    EXPECT_FALSE(std::filesystem::exists(p + "/level_CH2.rta"));
    EXPECT_FALSE(std::filesystem::exists(p2 + "/level_CH1.rta"));
}

TEST_F(ChirpLevelSave, LevelsWithoutACentreAreLeftOut) {
    const std::string p = Folder("short");
    // Three levels meet two centres: 70 belongs to 100 Hz, 71 to 125 Hz, and 72 has no partner, so
    // two bands are stored.
    save.SaveChannel(p.c_str(), 0, {100.0f, 125.0f}, {70.0f, 71.0f, 72.0f});
    CLevelResult r;
    r.load(JoinPath(p.c_str(), CLevelResult::getFileName(0)), "");
    EXPECT_EQ(r.band3Count, 2);
}

TEST_F(ChirpLevelSave, TheFolderIsANewMeasurementBelowTheLevelFolderOrNoneOnCancel) {
    GetLevelWizardSettings().m_bUseManager = 0;
    // The script is queued before the call because the dialog opens and is answered inside
    // LevelMeasurementFolder.
    PushDialogScript([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateID(), IDD_MEASUREMENT_RESULTS);
        TypeDlgItemText(dlg, IDC_RESULT_NAME, "chirp1");
        ClickDlgButton(dlg, IDOK);
    });
    const CString chosen = save.LevelMeasurementFolder();
    EXPECT_STREQ(chosen, JoinPath(GetAppFolderTree().GetPath(FOLDER_LEVEL), "chirp1"));
    // The folder must exist on return, not just be named, as the channel files are written into
    // it.
    EXPECT_TRUE(IsFolder(chosen.GetString()));

    // The second call opens a dialog of its own and needs its own script; this one leaves by
    // Cancel without typing a name.
    PushDialogScript([](CDialog& dlg) { ClickDlgButton(dlg, IDCANCEL); });
    EXPECT_STREQ(save.LevelMeasurementFolder(), "");
}
