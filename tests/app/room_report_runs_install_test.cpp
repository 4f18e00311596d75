// The start-up's installation of the room report runs' neighbours: the two-channel chirp's level save
// is there while the program exists and writes a channel's files, and removing leaves a foreign one.
#include "app/room_report_runs_install.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/snd_app.h"
#include "room/windows/chirp_level_save_link.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

class RoomReportRunsInstall : public ::testing::Test {
protected:
    TempDir m_dir{"room-report-runs-install-"};
    ScopedConfigHome m_config;
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.path()};
};

class OtherLevelSave : public CChirpLevelSaveLink {
public:
    CString LevelMeasurementFolder() override { return CString(); }
    void SaveChannel(const CString&, int, const std::vector<float>&, const std::vector<float>&) override {}
};

} // namespace

TEST_F(RoomReportRunsInstall, TheStartUpInstallsTheChirpLevelSaveAndTheShutDownRemovesIt) {
    const std::string folder = m_dir.path() + "/levels";
    std::filesystem::create_directories(folder);
    {
        CSndApp app;
        CChirpLevelSaveLink* save = GetChirpLevelSaveLink();
        ASSERT_NE(save, nullptr);
        save->SaveChannel(folder.c_str(), 0, {1000.0f}, {60.0f});
    }
    EXPECT_EQ(GetChirpLevelSaveLink(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder + "/measurements.spl"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/level_CH1.rta"));
}

TEST_F(RoomReportRunsInstall, RemovingLeavesAnotherLevelSave) {
    OtherLevelSave other;
    SetChirpLevelSaveLink(&other);
    RemoveRoomReportRuns();
    EXPECT_EQ(GetChirpLevelSaveLink(), &other);
    SetChirpLevelSaveLink(nullptr);
}
