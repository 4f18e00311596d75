/*
 * Checks the DIN 3382 report from the data file it writes to the PDF that the separate leafrend
 * program makes of it. The fixture sets up a room with a three-band result, points the program
 * folder at an empty directory and collects message boxes instead of showing them. Most tests call
 * CreateReport_DIN3382 and read the written files back. The last two copy the real program into
 * that directory and go through CRoomReportLink, one polling for the PDF and the other waiting on
 * the program's handle.
 */
#include "room_projects/din3382_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/controls/room_description.h"
#include "common/ini_reader.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/sync.h"
#include "room/reverb_results.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/room_report_link.h"
#include "tests/support/build_paths.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_folder_tree_root.h"

namespace fs = std::filesystem;

namespace {

class Din3382ReportTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        // The expected titles are the English ones, so the language is fixed here.
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
        // Answers each box with OK so that no test blocks. It holds a pointer to the fixture,
        // which is why TearDown has to remove it.
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return IDOK;
        });
        // No program of that name in this folder unless a test puts one there.
        fs::create_directories(Path("bin"));
        SetLeafrendFolder(Path("bin").c_str());
        settings.AddRoom("Saal");
        settings.m_dMinFrequency = 100.0;
        settings.m_dMaxFrequency = 5000.0;
        // The wide-band value equals none of the band values below, so a mix-up of the two would
        // show.
        result.T20 = 0.57;
        const float centres[] = {100, 125, 160};
        const float t20[] = {0.61f, 0.58f, 0.55f};
        // Each occupied time is 0.10 s below its T20, which tells the two possible sources of the
        // table column apart.
        const float occupied[] = {0.51f, 0.48f, 0.45f};
        result.thirdOctaveBands = 3;
        for (int i = 0; i < 3; i++) {
            result.oct3Fcenter[i] = centres[i];
            result.oct3T20[i] = t20[i];
            result.oct3RT60Occupied[i] = occupied[i];
        }
        // Taken after AddRoom, as the position's folder depends on the current room. It has to
        // exist before a report is written into it.
        folder = settings.GetCurrentPositionFolder().GetString();
        fs::create_directories(folder);
    }
    void TearDown() override {
        SetLeafrendFolder("");
        SetMessageBoxResponder(nullptr);
        ConfigHomeTest::TearDown();
    }
    // Reads a key of report.data that stands outside any section. The default text separates a
    // missing key from one that is there but empty.
    CString Key(const char* key) const {
        return CIniReader((folder + "/report.data").c_str()).ReadStringWhole("", key, "<missing>");
    }

    // Declared before the settings: members are built in this order and destroyed in reverse, so
    // the folder tree points into the test's folder for the whole life of the settings.
    ScopedFolderTreeRoot m_tree{m_dir + "/tree"};
    CWizardReverb_settings settings;
    CReverb_results result;
    std::string folder;
    std::vector<std::string> boxes;
};

} // namespace

TEST_F(Din3382ReportTest, WritesTheReportDataOfTheResult) {
    CRoomDescription description;
    description.m_GeneralDescription = "Saal im Erdgeschoss";
    description.m_Organization = "Prüfstelle";
    description.m_Date = "1.2.2024";
    description.m_RoomVolumeDescr = "Volumen";
    // The report call receives no description, so it has to be in the file that the settings name
    // before the call.
    description.Save(settings.GetDescriptionFileName(), "");

    // The result is 0 even though the program folder is empty here.
    EXPECT_EQ(CreateReport_DIN3382(folder.c_str(), settings, result, ""), 0);
    EXPECT_STREQ(Key("Result box"), "reverberation time wide-band 100Hz to 5000Hz: RT60(T20)=0.57s");
    EXPECT_STREQ(Key("Title"), "Report reverberation time DIN3382");
    EXPECT_STREQ(Key("Title table picture"), "reverberation time RT60 in 1/3-octave bands");
    EXPECT_STREQ(Key("Title description"), "Information for room and setup");
    EXPECT_STREQ(Key("Output file"), "Report_DIN3382.pdf");
    EXPECT_STREQ(Key("Plot file"), "reverb.png");
    // The folder of the logo depends on the installation, so just the file name is looked for.
    EXPECT_NE(Key("Logo file").Find("/logo.jpg"), -1);
    EXPECT_STREQ(Key("Date"), "1.2.2024");
    EXPECT_STREQ(Key("Responsible Company"), "Prüfstelle");
    // The entries are numbered from 1, so Description.9 is the last one.
    EXPECT_STREQ(Key("Description.Cnt"), "9");
    EXPECT_STREQ(Key("Description.1"), "Room location and description");
    EXPECT_STREQ(Key("Lines.1"), "Saal im Erdgeschoss");
    EXPECT_STREQ(Key("Description.2"), "Volumen");
    EXPECT_STREQ(Key("Description.9"), "Measurement points");
    EXPECT_STREQ(Key("Col 1 title"), "frequency");
    EXPECT_STREQ(Key("Col 1 title1"), "[Hz]");
    EXPECT_STREQ(Key("Col 2 title"), "RT60 T20");
    EXPECT_STREQ(Key("Col 2 title1"), "[s]");
    EXPECT_STREQ(Key("Col 1 data.Cnt"), "3");
    // Column data also counts from 1: entry 2 is the 125 Hz band, and its T20 of 0.58 stands in
    // the second column.
    EXPECT_STREQ(Key("Col 1 data.2"), "125");
    EXPECT_STREQ(Key("Col 2 data.2"), "0.58");
}

TEST_F(Din3382ReportTest, OccupiedValuesInTheTableButTheMeasuredWideBandValue) {
    // Switches the table column to the occupied times, while the result box keeps the measured
    // 0.57 s.
    result.occupied = 1;
    CreateReport_DIN3382(folder.c_str(), settings, result, "chart.png");
    EXPECT_STREQ(Key("Col 2 data.1"), "0.51");
    EXPECT_STREQ(Key("Col 2 data.3"), "0.45");
    EXPECT_NE(Key("Result box").Find("RT60(T20)=0.57s"), -1);
    // A given picture name replaces reverb.png, which the empty name stands for in the first test.
    EXPECT_STREQ(Key("Plot file"), "chart.png");
}

TEST_F(Din3382ReportTest, NoBandsGiveEmptyColumnsAndEveryOtherKey) {
    result.thirdOctaveBands = 0;
    CreateReport_DIN3382(folder.c_str(), settings, result, "");
    // The counts are written as 0 and not left out, so a reader of the file finds both columns.
    EXPECT_STREQ(Key("Col 1 data.Cnt"), "0");
    EXPECT_STREQ(Key("Col 2 data.Cnt"), "0");
    for (const char* key : {"Title", "Result box", "Plot file", "Logo file", "Output file", "Date",
                            "Responsible Company", "Col 1 title", "Col 2 title1", "Description.Cnt"})
        EXPECT_STRNE(Key(key), "<missing>") << key;
}

TEST_F(Din3382ReportTest, MissingProgramIsSaidOnceAndBothFilesAreWritten) {
    // The space makes the quotes in the batch file necessary, and the percent sign would be
    // changed if the path were ever used as a format string.
    const std::string odd = Path("50% Saal");
    fs::create_directories(odd);
    CreateReport_DIN3382(odd.c_str(), settings, result, "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Can't find\n" + Path("bin") + "/leafrend");
    EXPECT_TRUE(fs::exists(odd + "/report.data"));
    EXPECT_EQ(ReadFile(odd + "/test.bat"),
              "\"" + Path("bin") + "/leafrend\" \"" + odd + "/report.data\""); // no line end, "%" kept
}

TEST_F(Din3382ReportTest, TheCurrentPositionsReportBecomesAPdf) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    fs::copy_file(kLeafrendProgram, Path("bin") + "/leafrend");
    // The chart the reverberation report leaves in the folder.
    fs::copy_file(std::string(kSourceDir) + "/examples/reverb.png", folder + "/reverb.png");
    // The link gets the settings alone, so the result has to lie in the position's folder under
    // its usual name.
    result.Save((folder + "/" + CReverb_results::GetFileName(0).GetString()).c_str(), "");
    CRoomReportLink link(settings);
    EXPECT_EQ(link.CreateReportForCurrentPosition(), 0);
    EXPECT_TRUE(boxes.empty());
    const std::string pdf = folder + "/Report_DIN3382.pdf";
    // Leafrend runs on its own: wait for its file (it writes the PDF, then ends).
    for (int i = 0; i < 300 && !fs::exists(pdf); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = Path("report.txt");
    std::string content;
    // The PDF can exist before it is complete. The text is extracted again for up to 50 * 100 ms =
    // 5 s until the result line turns up.
    for (int i = 0; i < 50; i++) {
        if (std::system(("pdftotext '" + pdf + "' '" + text + "' 2>/dev/null").c_str()) == 0) {
            content = ReadFile(text);
            if (content.find("RT60(T20)=0.57s") != std::string::npos)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(content.find("RT60(T20)=0.57s"), std::string::npos) << content;
    EXPECT_NE(content.find("0.58"), std::string::npos);
    EXPECT_NE(content.find("160"), std::string::npos);
}

TEST_F(Din3382ReportTest, TheStartedReportGivesTheProgramToWaitFor) {
    fs::copy_file(kLeafrendProgram, Path("bin") + "/leafrend");
    fs::copy_file(std::string(kSourceDir) + "/examples/reverb.png", folder + "/reverb.png");
    CRoomReportLink link(settings);
    // The handle belongs to the caller, who waits on it and then closes it. The limit of 60000 ms
    // keeps a hanging program from blocking the test run.
    HANDLE program = link.StartReport_DIN3382(folder.c_str(), settings, result, "");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(WaitForSingleObject(program, 60000), WAIT_OBJECT_0);
    CloseHandle(program);
    EXPECT_TRUE(fs::exists(folder + "/Report_DIN3382.pdf")); // written before the program ended
}
