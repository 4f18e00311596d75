#include "room/din18041_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/decimal_comma.h"
#include "common/html_writer.h"
#include "room/reverb_results.h"
#include "room/wizard_reverb_settings.h"
#include "tests/room/room_test_env.h"
#include "tests/support/file_contents.h"

class DIN18041Report : public RoomTest {
protected:
    std::string Write(const CReverb_results& results, const CWizardReverb_settings& settings) {
        const std::string path = Path("report.htm");
        {
            CHtmlWriter page;
            page.m_path = path.c_str();
            page.m_title = "Report";
            EXPECT_TRUE(page.Open());
            createReport_DIN18041(page, results, settings);
            page.Close();
        }
        return ReadFile(path);
    }
    static CReverb_results ThreeBands() {
        CReverb_results r;
        r.thirdOctaveBands = 3;
        const float f[] = {500, 1000, 2000}, t[] = {0.9f, 0.8f, 0.7f};
        for (int i = 0; i < 3; i++) {
            r.oct3Fcenter[i] = f[i];
            r.oct3T20[i] = t[i];
        }
        return r;
    }
};

TEST_F(DIN18041Report, NothingWithoutTheShowSwitch) {
    CWizardReverb_settings s;
    s.m_din18041.m_show = 0;
    EXPECT_EQ(Write(ThreeBands(), s).find("DIN18041"), std::string::npos);
}

TEST_F(DIN18041Report, Edition2004NamesTheRoomAndTheEmptyRoom) {
    CWizardReverb_settings s;
    s.m_din18041.m_show = 1;
    s.m_din18041.m_version = 1;
    s.m_din18041.m_din2004.m_roomType = 1;
    s.m_din18041.m_din2004.m_volume = 1234.5;
    s.m_din18041.m_din2004.m_calcForEmptyRoom = 0;
    const std::string page = Write(ThreeBands(), s);
    EXPECT_NE(page.find("<h2>DIN18041:2004</h2>"), std::string::npos);
    EXPECT_NE(page.find("Raumgruppe: Sprache\n<BR>"), std::string::npos);
    EXPECT_NE(page.find("Raumvolumen: 1234.5m³\n<BR>"), std::string::npos);
    EXPECT_NE(page.find("Die Messung erfolgte im unbesetzten Raum\n<BR>"), std::string::npos);
    EXPECT_EQ(page.find("<TABLE"), std::string::npos);
}

TEST_F(DIN18041Report, Edition2016OccupiedRoomTableWithEveryBand) {
    CWizardReverb_settings s;
    s.m_din18041.m_show = 1;
    CDIN18041_2016& room = s.m_din18041.m_din2016;
    room.m_roomGroup = CDIN18041_2016::kGroupB;
    room.m_roomType = 0; // B1: no lower limit, 10 s upper
    room.m_height = 2.7;
    const std::string page = Write(ThreeBands(), s);
    EXPECT_NE(page.find("<h2>DIN18041:2016</h2>"), std::string::npos);
    EXPECT_NE(page.find("Lichte Höhe des Raumes: 2.7m\n<BR>"), std::string::npos);
    EXPECT_NE(page.find("Die Messung erfolgte im besetzten Raum\n<BR>"), std::string::npos);
    EXPECT_NE(page.find("T20 besetzt (gemessen) [s]"), std::string::npos);
    EXPECT_NE(page.find("<TD> 1000.0 </TD>\n<TD> 0.80 </TD>\n<TD> 0.00 </TD>\n<TD> 10.00 </TD>"),
              std::string::npos);
}

TEST_F(DIN18041Report, Edition2016EmptyRoomWithPersonsAndDecimalComma) {
    CWizardReverb_settings s;
    s.m_din18041.m_show = 1;
    CDIN18041_2016& room = s.m_din18041.m_din2016;
    room.m_persons = 2;
    room.m_volume = 200.0;
    room.m_personCounts[1] = 25;
    g_bDecimalComma = 1;
    const std::string page = Write(ThreeBands(), s);
    g_bDecimalComma = 0;
    EXPECT_NE(page.find("Durch Personen wurde folgende zusätzliche Absorptionsfläche berechnet\n<BR>"),
              std::string::npos);
    EXPECT_NE(page.find("<TD> Fläche [m²] </TD>"), std::string::npos);
    EXPECT_NE(page.find("<TD> 11,25 </TD>"), std::string::npos); // 1 kHz band
    EXPECT_NE(page.find("T20 besetzt berechnet [s]"), std::string::npos);
    // 0.8 s measured empty at 1 kHz: 0.8 / (1 + 0.8 * 11.25 / 32) = 0.625 -> "0,62"
    EXPECT_NE(page.find("<TD> 1000,0 </TD>\n<TD> 0,80 </TD>\n<TD> 0,62 </TD>"), std::string::npos);
}

TEST_F(DIN18041Report, NoBandsGiveTheHeaderRowOnly) {
    CWizardReverb_settings s;
    s.m_din18041.m_show = 1;
    CReverb_results none;
    const std::string page = Write(none, s);
    EXPECT_NE(page.find("Grenzwert besetzt max [s]"), std::string::npos);
    EXPECT_EQ(page.find("<TR>", page.find("Grenzwert besetzt max [s]")), std::string::npos);
}
