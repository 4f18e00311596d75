#include "common/controls/room_manager_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_folder_tree_root.h"

namespace fs = std::filesystem;

namespace {

class RoomManager : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            m_boxes.push_back(r);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        ConfigHomeTest::TearDown();
    }
    std::string Root() const { return m_dir + "/Measurements/Reverberation/__MANAGED__"; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Touch(const std::string& path) { std::ofstream(path) << "x"; }

    ScopedFolderTreeRoot m_tree{m_dir};
    std::vector<MessageBoxRequest> m_boxes;
};

} // namespace

TEST_F(RoomManager, ConstructionPathsAndCopies) {
    CRoomManagerRecord r;
    EXPECT_TRUE(fs::is_directory(Root()));
    EXPECT_STREQ(r.m_strManagedRoot, Root().c_str());
    EXPECT_EQ(r.m_bUseManager, 1);
    EXPECT_EQ(r.m_bSkipParameters, 0);
    EXPECT_EQ(r.m_bSkipLevelling, 1);
    EXPECT_EQ(r.m_nMeasurementMethod, -1);
    EXPECT_STREQ(r.m_location.m_strProjectName, "Project");
    EXPECT_STREQ(r.m_strIniSection, "Wizard Reverb Room Settings");

    r.m_location.m_strRoomName = "Saal";
    r.m_location.m_strSectionName = "Standard";
    EXPECT_STREQ(r.GetCurrentPositionFolder(), (Root() + "/Saal/Standard/MIC_1_LS_1").c_str());
    EXPECT_STREQ(r.GetChannelFolder(1, 0, 0), (Root() + "/Saal/Standard/MIC_1_LS_1/CH2").c_str());
    EXPECT_STREQ(r.GetChannelFolder(0, 2, 1), (Root() + "/Saal/Standard/MIC_3_LS_2").c_str());
    EXPECT_STREQ(r.GetDescriptionPath(), (Root() + "/Saal/Standard/description.cfg").c_str());
    EXPECT_STREQ(r.GetSectionConfigPath(), (Root() + "/Saal/Standard/section.cfg").c_str());
    EXPECT_STREQ(r.GetProjectConfigPath(), (Root() + "/project.cfg").c_str());
    EXPECT_STREQ(r.GetRoomFolderAt(0), "");
    r.m_roomNames.Add("Saal");
    EXPECT_STREQ(r.GetRoomFolderAt(0), (Root() + "/Saal").c_str());
    EXPECT_STREQ(r.GetRoomFolderAt(1), "");
    EXPECT_STREQ(CRoomManagerRecord::GetChannelPathPart(0), "");

    r.m_strMeasurementName = "m";
    CRoomManagerRecord copy(r);
    EXPECT_TRUE(copy.m_strProjectFile.IsEmpty());
    EXPECT_TRUE(copy.m_strSectionFile.IsEmpty());
    EXPECT_TRUE(copy.m_strIniSection.IsEmpty());
    EXPECT_STREQ(copy.GetCurrentPositionFolder(), r.GetCurrentPositionFolder());
    EXPECT_STREQ(copy.m_strMeasurementName, "m");
    EXPECT_EQ(copy.m_roomNames.GetSize(), 1);
}

TEST_F(RoomManager, ConfigurationFilesReadBack) {
    CRoomManagerRecord r;
    fs::create_directories(Root() + "/Saal");
    std::ofstream(Root() + "/project.cfg")
        << "[Wizard Reverb Room Settings]\nCurrent room name=\n"
           "Room name list.Cnt=2\nRoom name list.1=Aula\nRoom name list.2=Saal\n";
    r.LoadProject();
    EXPECT_STREQ(r.m_location.m_strRoomName, "Aula");
    ASSERT_EQ(r.m_roomNames.GetSize(), 2);

    r.m_location.m_strRoomName = "Saal";
    r.m_location.m_strSectionName = "Bühne";
    r.m_sectionNames.Add("Bühne");
    r.SaveRoom();
    EXPECT_NE(Read(Root() + "/Saal/room.cfg").find("Current room section name=Bühne"), std::string::npos);
    CRoomManagerRecord back;
    back.m_location.m_strRoomName = "Saal";
    back.LoadRoom();
    EXPECT_STREQ(back.m_location.m_strSectionName, "Bühne");
    EXPECT_EQ(back.m_sectionNames.GetSize(), 1);

    fs::create_directories(Root() + "/Saal/Bühne");
    r.m_nMicrophonePositions = 3;
    r.m_location.m_nLoudspeakerPosition = 1;
    r.SaveSection();
    EXPECT_NE(Read(r.GetSectionConfigPath().GetString()).find("Number of measurements=0"), std::string::npos);
    back.m_location.m_strSectionName = "Bühne";
    back.LoadSection();
    EXPECT_EQ(back.m_nMicrophonePositions, 3);
    EXPECT_EQ(back.m_location.m_nLoudspeakerPosition, 1);
}

TEST_F(RoomManager, NamesFromFilesStayInsideTheManagedRoot) {
    CRoomManagerRecord r;
    std::ofstream(Root() + "/project.cfg")
        << "[Wizard Reverb Room Settings]\nCurrent room name=..\nRoom name list.Cnt=5\nRoom name list.1=..\n"
           "Room name list.2=a/b\nRoom name list.3=Saal\nRoom name list.4=.\nRoom name list.5=c\\d\n";
    r.LoadProject();
    ASSERT_EQ(r.m_roomNames.GetSize(), 1);
    EXPECT_STREQ(r.m_roomNames[0], "Saal");
    EXPECT_STREQ(r.m_location.m_strRoomName, "Saal"); // the unsafe current name read as empty
    std::ofstream(Root() + "/section.cfg") << "[Wizard Reverb Room Settings]\nNumber of microphone positions="
                                              "1000000000\nNumber of loudspeaker positions=-5\n";
    r.ReadSectionConfig(Root() + "/section.cfg", "");
    EXPECT_EQ(r.m_nMicrophonePositions, CRoomManagerRecord::kMaxPositions);
    EXPECT_EQ(r.m_nLoudspeakerPositions, 0);
}

TEST_F(RoomManager, AddAndRemoveRoomsAndSections) {
    CRoomManagerRecord r;
    EXPECT_EQ(r.AddRoom("Saal"), 1);
    EXPECT_TRUE(fs::is_directory(Root() + "/Saal/Standard/MIC_1_LS_1"));
    for (const char* f : {"/project.cfg", "/Saal/room.cfg", "/Saal/Standard/section.cfg"})
        EXPECT_TRUE(fs::exists(Root() + f)) << f;
    EXPECT_EQ(r.m_nMicrophonePositions, 1);
    EXPECT_STREQ(r.m_location.m_strSectionName, "Standard");

    EXPECT_EQ(r.RemoveRoom("Saal"), 1);
    EXPECT_TRUE(r.m_location.m_strRoomName.IsEmpty());
    EXPECT_EQ(r.m_roomNames.GetSize(), 0);
    EXPECT_TRUE(fs::is_directory(Root() + "/Saal")); // no folder is deleted

    for (const char* n : {"A", "B", "A"})
        r.m_roomNames.Add(n);
    r.RemoveRoom("A");
    ASSERT_EQ(r.m_roomNames.GetSize(), 2);
    EXPECT_STREQ(r.m_roomNames[0], "A");
    EXPECT_STREQ(r.m_roomNames[1], "B");
    EXPECT_STREQ(r.m_location.m_strRoomName, "A");
    r.RemoveRoom("a"); // exact comparison: nothing removed
    EXPECT_EQ(r.m_roomNames.GetSize(), 2);
}

TEST_F(RoomManager, CheckAndRebuildTheProject) {
    CRoomManagerRecord r;
    r.AddRoom("Eins");
    r.AddRoom("Zwei");
    r.AddRoom("Drei");
    fs::remove_all(Root() + "/Zwei");
    const std::string project = Read(Root() + "/project.cfg");
    EXPECT_EQ(r.CheckProject(0), -2);
    EXPECT_EQ(r.m_roomNames.GetSize(), 3);
    EXPECT_EQ(Read(Root() + "/project.cfg"), project); // nothing changed
    EXPECT_TRUE(m_boxes.empty());

    EXPECT_EQ(r.CheckProject(1), 1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_STREQ(m_boxes[0].text, ("Das Verzeichnis: \n->" + Root() +
                                   "/Zwei\nwurde nicht gefunden. Raum 'Zwei' wird aus der Datenbank gelöscht")
                                      .c_str());
    EXPECT_EQ(m_boxes[0].style & MB_TYPEMASK, MB_OK);
    ASSERT_EQ(r.m_roomNames.GetSize(), 2);
    EXPECT_STREQ(r.m_roomNames[1], "Drei");

    // A missing section.cfg: -20 without repair, dropped with its message with repair.
    r.m_location.m_strRoomName = "Eins";
    r.LoadRoom();
    r.AddSection("Rang");
    fs::remove(Root() + "/Eins/Rang/section.cfg");
    EXPECT_EQ(r.CheckRoom(0), -20);
    m_boxes.clear();
    EXPECT_EQ(r.CheckRoom(1), 1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_STREQ(m_boxes[0].text,
                 "Raum: 'Eins'\nDie Konfiguration für den Bereich 'Rang' wurde nicht gefunden. "
                 "Dieser Bereich wird aus der Datenbank gelöscht");
    EXPECT_EQ(r.m_sectionNames.GetSize(), 1);

    fs::create_directories(Root() + "/Fremd"); // no room.cfg
    EXPECT_EQ(r.RebuildFromFolders(), 0);
    EXPECT_TRUE(r.m_location.m_strRoomName.IsEmpty());
    EXPECT_EQ(r.m_roomNames.GetSize(), 2);
    for (int i = 0; i < r.m_roomNames.GetSize(); i++)
        EXPECT_STRNE(r.m_roomNames[i], "Fremd");
    r.LoadProject();
    EXPECT_FALSE(r.m_location.m_strRoomName.IsEmpty()); // the first listed room
}

TEST_F(RoomManager, MeasurementsOfTheSection) {
    CRoomManagerRecord r;
    r.AddRoom("Saal");
    r.m_nMicrophonePositions = 3;
    r.m_nLoudspeakerPositions = 2;
    fs::create_directories(r.GetPositionFolder(1, 0).GetString());
    Touch(std::string(r.GetPositionFolder(0, 0)) + "/measurement.cfg");
    EXPECT_FALSE(r.MeasurementExistsAt(0, 0));
    for (auto [m, l] : {std::pair{0, 0}, {2, 0}, {1, 1}}) {
        fs::create_directories(r.GetPositionFolder(m, l).GetString());
        Touch(std::string(r.GetPositionFolder(m, l)) + "/Rmeasurements.spl");
    }
    CStringArray folders;
    CUIntArray counts;
    int speakers = 0;
    r.GetMeasurementList(folders, &speakers, &counts);
    ASSERT_EQ(folders.GetSize(), 3);
    EXPECT_STREQ(folders[0], r.GetPositionFolder(0, 0));
    EXPECT_STREQ(folders[1], r.GetPositionFolder(2, 0));
    EXPECT_STREQ(folders[2], r.GetPositionFolder(1, 1));
    ASSERT_EQ(counts.GetSize(), 2);
    EXPECT_EQ(counts[0], 2u);
    EXPECT_EQ(counts[1], 1u);
    EXPECT_EQ(speakers, 2);
    EXPECT_EQ(r.CountMeasuredChannels(), 1);

    fs::create_directories(r.GetChannelFolder(1, 2, 0).GetString());
    Touch(std::string(r.GetChannelFolder(1, 2, 0)) + "/Room_Report.htm");
    EXPECT_EQ(r.CountMeasuredChannels(), 2);
    r.GetAllChannelsMeasurementList(folders, nullptr, &counts);
    ASSERT_EQ(folders.GetSize(), 4);
    EXPECT_STREQ(folders[2], r.GetChannelFolder(1, 2, 0));
    EXPECT_EQ(counts[0], 3u);

    r.m_strMeasurementList.Empty();
    EXPECT_FALSE(r.MeasurementExistsAt(1, 0));
    Touch(std::string(r.GetPositionFolder(1, 0)) + "/reverb.png");
    EXPECT_TRUE(r.MeasurementExistsAt(1, 0));
}

TEST_F(RoomManager, ChannelFilesAndMeasurementRecords) {
    CRoomManagerRecord r;
    const std::string base = m_dir + "/base";
    fs::create_directories(base);
    EXPECT_EQ(r.CountChannelFiles(base.c_str()), 1);
    fs::create_directories(base + "/CH2");
    Touch(base + "/CH2/Rmeasurements.spl");
    EXPECT_EQ(r.CountChannelFiles(base.c_str()), 2);

    Touch(base + "/Rmeasurements.spl");
    EXPECT_STREQ(r.PrepareChannelFile(base.c_str(), 0), (base + "/Rmeasurements.spl").c_str());
    EXPECT_FALSE(fs::exists(base + "/Rmeasurements.spl"));
    EXPECT_FALSE(fs::exists(base + "/CH1"));
    EXPECT_STREQ(r.PrepareChannelFile(base.c_str(), 2), (base + "/CH3/Rmeasurements.spl").c_str());
    EXPECT_TRUE(fs::is_directory(base + "/CH3"));

    r.AddRoom("Saal");
    CMeasurementRecord rec;
    rec.m_dMicrophoneDistance = 2.125;
    rec.m_dLoudspeakerDistance = 7.5;
    rec.m_strComment = "Mitte";
    rec.m_createDate = CTime(2021, 3, 4, 5, 6, 7);
    rec.m_nMicrophonePositions = 4;
    EXPECT_EQ(r.SaveCurrentMeasurementRecord(rec), 1);
    CMeasurementRecord back;
    EXPECT_EQ(r.LoadCurrentMeasurementRecord(back), 1);
    EXPECT_EQ(back.m_nID, rec.m_nID);
    EXPECT_EQ(back.m_dMicrophoneDistance, 2.125);
    EXPECT_EQ(back.m_dLoudspeakerDistance, 7.5);
    EXPECT_STREQ(back.m_strComment, "Mitte");
    EXPECT_EQ(back.m_createDate.GetTime(), rec.m_createDate.GetTime());
    EXPECT_EQ(back.m_nMicrophonePositions, 4);

    // A folder without the file gives a fresh record.
    back.m_strComment = "old";
    r.LoadMeasurementRecord(back, base.c_str());
    EXPECT_TRUE(back.m_strComment.IsEmpty());
    EXPECT_EQ(back.m_dMicrophoneDistance, 0.0);
}
