/*
 * Checks the settings records of the level, STIPA and reverberation wizards, and the report lines
 * written from them. The records get their configuration section and managed folder either from
 * their own setup call or from the engine when it installs them, and they are saved to and loaded
 * from sectioned text files. The report tests fill a record, let a writer function put it into an
 * HTML page and compare the text read back after closing. Files go below the fixture's work folder
 * through Path. The level and STIPA records the engine reaches are shared by the whole program, so
 * a test that changes them must restore them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/build_tag.h"
#include "common/html_writer.h"
#include "engine/sound_in.h"
#include "room/report_location_lines.h"
#include "room/report_version_lines.h"
#include "room/room_setup_state.h"
#include "room/room_wizard_records.h"
#include "room/stipa_install.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room/wizard_stipa_settings.h"
#include "tests/room/room_test_env.h"

namespace {

class WizardRecords : public RoomTest {
protected:
    // A file that cannot be opened reads as an empty string, so the searches for expected text
    // fail instead of crashing.
    std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace

TEST_F(WizardRecords, TheEngineGivesTheProgramsLevelAndSTIPARecordsTheirSections) {
    // Copies are taken because the engine writes into the program's own records, which other tests
    // use as well.
    const CWizardLevel_settings savedLevel = GetLevelWizardSettings();
    const CWizardSTIPA_settings savedStipa = GetWizardSTIPASettings();
    GetLevelWizardSettings().m_strIniSection = "";
    GetWizardSTIPASettings().m_strIniSection = "";
    auto engine = std::make_unique<CSoundIn>(); // far larger than a test's stack
    engine->InstallWizardRecords(&GetRoomWizardRecords());
    EXPECT_STREQ(GetLevelWizardSettings().m_strIniSection, "Wizard Level Measurement Settings");
    EXPECT_STREQ(GetLevelWizardSettings().m_strManagedRoot, Path("Measurements/Level/__MANAGED__").c_str());
    EXPECT_STREQ(GetWizardSTIPASettings().m_strIniSection, "Wizard STIPA Measurement Settings");
    EXPECT_STREQ(GetWizardSTIPASettings().m_strManagedRoot, Path("Measurements/STIPA/__MANAGED__").c_str());
    EXPECT_EQ(GetWizardSTIPASettings().m_nWizardKind, 11);
    // Installing the records also creates the managed folder on disk; it does not just store the
    // path.
    EXPECT_TRUE(std::filesystem::is_directory(Path("Measurements/STIPA/__MANAGED__")));
    // The records keep what the user chose; only their place in the configuration is set.
    EXPECT_STREQ(GetWizardSTIPASettings().m_strReportPage, "STIPA.htm");
    // The checks above are all EXPECTs, which carry on after a failure, so this restore is always
    // reached. An ASSERT before it would return early and leave the records changed.
    GetLevelWizardSettings() = savedLevel;
    GetWizardSTIPASettings() = savedStipa;
}

TEST_F(WizardRecords, LevelAndSTIPARecordsAndTheirRoots) {
    CWizardLevel_settings level;
    EXPECT_STREQ(level.m_strMeasurementList, "measurements.spl");
    EXPECT_STREQ(level.m_strReportPage, "SPLviewer.htm");
    EXPECT_EQ(level.m_nWizardKind, 10);
    EXPECT_EQ(level.m_bUseManager, 1);
    // The defaults above come from the constructor alone. The setup call adds the section name and
    // the managed root, and creates that folder.
    level.SetupForLevelWizard();
    EXPECT_STREQ(level.m_strIniSection, "Wizard Level Measurement Settings");
    EXPECT_STREQ(level.m_strManagedRoot, Path("Measurements/Level/__MANAGED__").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(Path("Measurements/Level/__MANAGED__")));

    CWizardSTIPA_settings stipa;
    EXPECT_STREQ(stipa.m_strMeasurementList, "measurements.stipa");
    EXPECT_STREQ(stipa.m_strReportPage, "STIPA.htm");
    stipa.SetupForSTIPAWizard();
    EXPECT_EQ(stipa.m_nWizardKind, 11);
    EXPECT_STREQ(stipa.m_strIniSection, "Wizard STIPA Measurement Settings");
    EXPECT_TRUE(std::filesystem::is_directory(Path("Measurements/STIPA/__MANAGED__")));

    level.m_strMeasurementName = "Halle";
    level.m_bSkipParameters = 1;
    level.Save(Path("level.cal").c_str(), "A");
    level.Save(Path("level.cal").c_str(), "");
    const std::string text = Read(Path("level.cal"));
    // One search over consecutive lines fixes the order of the keys as well as their values. The
    // first key comes from m_bSkipParameters; the other two switches are untouched defaults.
    EXPECT_NE(text.find("[A.Wizard Level]\nSkip settings dialogs=1\nSkip validation=1\nUse room manager=1\n"
                        "Measurement name=Halle\n"),
              std::string::npos);
    // "[A.Wizard Level]" does not contain this text, so the match can only come from the second
    // save. It also shows that the second save left the first section in the file.
    EXPECT_NE(text.find("[Wizard Level]\n"), std::string::npos);

    const CRoomSetupState state;
    EXPECT_EQ(state.m_nMode, 0);
    EXPECT_EQ(state.m_nValue, 1);
}

TEST_F(WizardRecords, ReportLocationLines) {
    CWizardReverb_settings s;
    // The angle brackets have to reach the page as &lt; and &gt;, otherwise a browser would take
    // the room name for a tag.
    s.m_location.m_strRoomName = "Saal <1>";
    s.m_location.m_strSectionName = "Standard";
    // Positions count from 0 but are shown from 1: microphone 1 and the untouched loudspeaker 0
    // give MIC_2_LS_1.
    s.m_location.m_nMicrophonePosition = 1;
    s.m_strMeasurementName = "Probe";
    const std::string page = Path("page.htm");
    for (int manager : {1, 0}) {
        s.m_bUseManager = manager;
        CHtmlWriter w;
        w.m_path = page.c_str();
        ASSERT_EQ(w.Open(), 1);
        WriteReportLocationLines(w, s);
        w.Close();
        // Read only after Close, so that everything the writer buffered is in the file.
        const std::string text = Read(page);
        if (manager) {
            EXPECT_NE(text.find("<h2>room: Saal &lt;1&gt;\n</h2>\n<BR>\n<h3>section: Standard\n</h3>\n<BR>\n"
                                "<h3>measurement: MIC_2_LS_1\n</h3>\n<BR>\n<BR>\n"),
                      std::string::npos)
                << text;
        } else {
            EXPECT_NE(text.find("<h2>name: Probe\n</h2>\n<BR>\n"), std::string::npos) << text;
            // Both rounds use the same path, so this also shows that Open starts the page afresh:
            // text left from the first round would still contain "room:".
            EXPECT_EQ(text.find("room:"), std::string::npos);
        }
    }
}

TEST_F(WizardRecords, ReportVersionLineNamesTheProgramAndItsBuild) {
    const std::string page = Path("version.htm");
    CHtmlWriter w;
    w.m_path = page.c_str();
    ASSERT_EQ(w.Open(), 1);
    // Open has already written the start of the page. The positions before and after the call cut
    // out exactly what the call wrote, so the comparison can be exact.
    const long head = std::ftell(w.m_file);
    WriteReportVersionLines(w);
    const long end = std::ftell(w.m_file);
    w.Close();
    // The expected line is built from the same tag, so an empty tag would go unnoticed without
    // this check.
    ASSERT_FALSE(GetBuildTag().IsEmpty());
    EXPECT_EQ(Read(page).substr(static_cast<size_t>(head), static_cast<size_t>(end - head)),
              "version: Vexmora V" + std::string(GetBuildTag().GetString()) + "\n<BR>\n");
}

// The reverberation reports' form: headings only, the two line breaks after the place.
TEST_F(WizardRecords, ReportLocationOfTheReverberationReports) {
    CWizardReverb_settings s;
    s.m_location.m_strRoomName = "Saal";
    s.m_location.m_strSectionName = "Standard";
    s.m_strMeasurementName = "Probe";
    // Unlike the form with a break after each heading, the breaks come once at the end here, and
    // not at all without the manager. Both positions are still 0, hence MIC_1_LS_1.
    struct Case {
        int manager;
        const char* page;
    } cases[] = {
        {1, "<h2>room: Saal\n</h2>\n<h3>section: Standard\n</h3>\n<h3>measurement: MIC_1_LS_1\n</h3>\n"
            "<BR>\n<BR>\n"},
        {0, "<h2>name: Probe\n</h2>\n"},
    };
    const std::string page = Path("place.htm");
    for (const Case& c : cases) {
        s.m_bUseManager = c.manager;
        CHtmlWriter w;
        w.m_path = page.c_str();
        ASSERT_EQ(w.Open(), 1);
        const long head = std::ftell(w.m_file);
        WriteReportLocation(w, s);
        const long end = std::ftell(w.m_file);
        w.Close();
        EXPECT_EQ(Read(page).substr(static_cast<size_t>(head), static_cast<size_t>(end - head)), c.page);
    }
}

TEST_F(WizardRecords, ReverbWizardReadsThePlaceAndCopiesTheBase) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Load reads it.
    std::ofstream(Path("settings.cal"))
        << "[Wizard Reverb]\nCurrent room name=Saal\nCurrent microphone position=2\n"
           "Current Room section name=../x\n";
    CWizardReverb_settings s;
    EXPECT_STREQ(s.m_strProjectFile, "project.cfg");
    // Both members get a value first, to tell two cases apart: the section key is present but
    // refused, which empties the member, while the loudspeaker key is absent, which leaves the
    // member at 1.
    s.m_location.m_strSectionName = "Rang";
    s.m_location.m_nLoudspeakerPosition = 1;
    s.Load(Path("settings.cal").c_str(), "");
    EXPECT_STREQ(s.m_location.m_strRoomName, "Saal");
    EXPECT_EQ(s.m_location.m_nMicrophonePosition, 2);
    EXPECT_TRUE(s.m_location.m_strSectionName.IsEmpty()); // a name that leaves its folder reads as empty
    EXPECT_EQ(s.m_location.m_nLoudspeakerPosition, 1);    // missing: kept

    s.m_location.m_strSectionName = "Rang";
    // With no file to read, each part of the place keeps its value.
    s.Load(Path("none.cal").c_str(), "");
    EXPECT_STREQ(s.m_location.m_strRoomName, "Saal");
    EXPECT_STREQ(s.m_location.m_strSectionName, "Rang");

    const CWizardReverb_settings copy(s);
    EXPECT_TRUE(copy.m_strProjectFile.IsEmpty()); // the base is copied for its paths only
    EXPECT_STREQ(copy.GetCurrentPositionFolder(), s.GetCurrentPositionFolder());
    EXPECT_EQ(copy.m_dMinFrequency, s.m_dMinFrequency);
}
