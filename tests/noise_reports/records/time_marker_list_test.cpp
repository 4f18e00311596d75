#include "noise_reports/records/time_marker_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "common/html_writer.h"
#include "noise_reports/records/level_summary.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

class TimeMarkers : public ConfigHomeTest {
protected:
    static CTimeMarker Marker(int type, double start, double duration, double gain = 0.0) {
        CTimeMarker m;
        m.m_type = type;
        m.m_start = start;
        m.m_duration = duration;
        m.m_gain = gain;
        return m;
    }
    std::string Page(const CTimeMarkerList& list, int* rows) {
        const std::string path = Path("page.htm");
        {
            CHtmlWriter page;
            page.m_path = path.c_str();
            page.m_title = "t";
            page.Open();
            *rows = list.writeHtmlTable(page);
            page.Close();
        }
        return ReadFile(path);
    }
};

TEST_F(TimeMarkers, InclusionExclusionAndGain) {
    CTimeMarkerList list;
    list.add(Marker(TIME_MARKER_INCLUDE, 10, 10));
    const struct {
        double t;
        bool included;
    } cases[] = {{5, false}, {10, true}, {15, true}, {20, true}, {20.001, false}};
    for (const auto& c : cases)
        EXPECT_EQ(list.isIncluded(c.t), c.included) << c.t;
    list.add(Marker(TIME_MARKER_EXCLUDE, 12, 2));
    EXPECT_FALSE(list.isIncluded(13));
    EXPECT_TRUE(list.isIncluded(15));
    list[1].m_deleted = 1; // a deleted exclude marker excludes nothing
    EXPECT_TRUE(list.isIncluded(13));
    list[0].m_enable = 0; // a disabled include marker does not exclude anything
    EXPECT_TRUE(list.isIncluded(5));
    list.m_enable = 0;
    list[0].m_enable = 1;
    EXPECT_TRUE(list.isIncluded(5)); // a disabled list includes everything

    CTimeMarkerList gains;
    gains.add(Marker(TIME_MARKER_GAIN, 0, 100, 3.0));
    gains.add(Marker(TIME_MARKER_GAIN, 50, 100, -1.0));
    EXPECT_DOUBLE_EQ(gains.getGainAt(60), 2.0);
    EXPECT_DOUBLE_EQ(gains.getGainAt(10), 3.0);
    gains.m_enable = 0;
    EXPECT_DOUBLE_EQ(gains.getGainAt(60), 0.0);
}

TEST_F(TimeMarkers, SearchesAndIds) {
    CTimeMarkerList list;
    std::set<int> ids;
    for (int i = 0; i < 200; i++)
        ids.insert(list[list.add(Marker(TIME_MARKER_GAIN, i, 1))].m_id);
    EXPECT_EQ(ids.size(), 200u);
    list.clear();
    list.add(Marker(TIME_MARKER_EXCLUDE, 0, 5));
    list.add(Marker(TIME_MARKER_EXCLUDE, 3, 5));
    list[0].m_enable = 0;
    EXPECT_EQ(list.findAt(4, 0), 0);
    EXPECT_EQ(list.findAt(4, 1), 1);
    EXPECT_EQ(list.findAt(4, 2), -1);
    EXPECT_EQ(list.findAt(4, -1), -1);
    EXPECT_EQ(list.findMarkerType(TIME_MARKER_EXCLUDE, -1.0), &list[0]);
    EXPECT_EQ(list.findFirstOfType(TIME_MARKER_EXCLUDE, -1.0), &list[1]);
    EXPECT_EQ(list.findMarkerType(TIME_MARKER_INCLUDE, -1.0), nullptr);
    list.addWithId(Marker(TIME_MARKER_WAVE, 0, 1), 77);
    EXPECT_EQ(list.findById(77)->m_type, TIME_MARKER_WAVE);
    list.removeType(TIME_MARKER_EXCLUDE);
    EXPECT_EQ(list.getCount(), 1);

    CTimeMarker m = Marker(TIME_MARKER_INCLUDE, 90.7, 1);
    m.m_summary.LAEQ = 0.5;
    CTimeMarker copy(m);
    EXPECT_EQ(copy.m_summary.LAEQ, -1.0); // the levels belong to one evaluation run
    EXPECT_EQ(copy.m_id, m.m_id);
    m.setStartTimeFromBase(CTime(1000000));
    EXPECT_EQ(m.m_startTime.GetTime(), 1000090);
    EXPECT_EQ(m.getChartLayerId(), 2012);
    EXPECT_EQ(m.getColour(), RGB(0, 255, 0));
    m.m_enable = 0;
    EXPECT_EQ(m.getColour(), RGB(20, 100, 20));
    EXPECT_TRUE(m.isEvaluationType());
    m.m_type = TIME_MARKER_WAVE;
    EXPECT_FALSE(m.isEvaluationType());
    EXPECT_STREQ(m.getTypeName(), "Wave");
    m.m_type = TIME_MARKER_GAIN;
    EXPECT_STREQ(m.getTypeName(), "Gain");
}

TEST_F(TimeMarkers, SavedListLoadsBackWithItsIds) {
    const std::string path = Path("stats.spl");
    CTimeMarkerList list;
    list.add(Marker(TIME_MARKER_GAIN, 1, 2, 1.5));
    list.add(Marker(TIME_MARKER_EXCLUDE, 3, 4));
    list.add(Marker(TIME_MARKER_WAVE, 5, 6));
    list[2].m_name = "rec/2021-03-05.wav";
    list.m_enable = 0;
    list.save(path.c_str(), "S");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[S]\nCount=3\nEnable=0\n"), std::string::npos);
    for (const char* s : {"[S.0]", "[S.1]", "[S.2]"})
        EXPECT_NE(text.str().find(s), std::string::npos) << s;

    CTimeMarkerList back;
    back.load(path.c_str(), "S");
    ASSERT_EQ(back.getCount(), 3);
    EXPECT_EQ(back.m_enable, 0);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(back[i].m_id, list[i].m_id);
        EXPECT_EQ(back[i].m_type, list[i].m_type);
        EXPECT_EQ(back[i].m_start, list[i].m_start);
    }
    EXPECT_STREQ(back[2].m_name, "rec/2021-03-05.wav");
}

TEST_F(TimeMarkers, DamagedCountsCreateOnlyTheMarkersTheFileHolds) {
    const std::string path = Path("damaged.spl");
    std::ofstream(path) << "[S]\nCount=2000000000\n[S.0]\nType=1\n[S.1]\nType=3\n[s.x]\nType=1\n";
    CTimeMarkerList list;
    list.load(path.c_str(), "S");
    ASSERT_EQ(list.getCount(), 2);
    EXPECT_EQ(list[1].m_type, TIME_MARKER_INCLUDE);
    std::ofstream(path) << "[S]\nCount=-4\n[S.0]\nType=1\n";
    list.load(path.c_str(), "S");
    EXPECT_EQ(list.getCount(), 0);
}

TEST_F(TimeMarkers, HtmlTableEscapesNamesAndSkipsInactiveMarkers) {
    CTimeMarkerList list;
    int rows = -1;
    EXPECT_NE(Page(list, &rows).find("No marker defined"), std::string::npos);
    EXPECT_EQ(rows, 0);
    list.m_enable = 0;
    EXPECT_EQ(Page(list, &rows).find("Marker"), std::string::npos);
    list.m_enable = 1;
    CTimeMarker m = Marker(TIME_MARKER_GAIN, 61, 30, 3.0);
    m.m_name = "<script>alert(1)</script>";
    list.add(m);
    list.add(Marker(TIME_MARKER_WAVE, 0, 10)); // documents a file: not in the table
    list.add(Marker(TIME_MARKER_EXCLUDE, 0, 10));
    list[2].m_deleted = 1;
    const std::string page = Page(list, &rows);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.find("<TD> 3.0 </TD>"), std::string::npos);
    EXPECT_NE(page.find("<TD> -- </TD>"), std::string::npos); // the summary was never evaluated
}

TEST_F(TimeMarkers, LevelSummaryFile) {
    const std::string path = Path("summary.ini");
    CLevelSummary s;
    s.LAEQ = 0.2;
    s.LASMAX = 1.0;
    s.save(path.c_str(), "Sum");
    CLevelSummary back;
    back.LCEQ = 7;
    back.load(path.c_str(), "Sum");
    EXPECT_DOUBLE_EQ(back.LAEQ, 0.2);
    EXPECT_DOUBLE_EQ(back.LASMAX, 1.0);
    EXPECT_EQ(back.LCEQ, -1.0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("LASMAX dB=0.000000000000"), std::string::npos);
    EXPECT_LT(text.str().find("LASMAX="), text.str().find("CPEAK="));
}
