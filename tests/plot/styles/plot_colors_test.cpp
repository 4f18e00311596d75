// The colour table of a chart: default roles, colour setting, archive and INI forms.
#include "plot/styles/plot_colors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/ini_reader.h"
#include "platform/framework/archive.h"
#include "plot/styles/named_colors.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<BYTE> Store(CPlotColors& t) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        t.Serialize(ar);
        ar.Close();
    }
    return mem.GetData();
}

bool Load(CPlotColors& t, const std::vector<BYTE>& bytes) {
    CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&mem, CArchive::load);
    try {
        t.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
    return true;
}

void PutInt(std::vector<BYTE>& b, int32_t v) {
    BYTE raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
}

bool SameTable(const CPlotColors& a, const CPlotColors& b) {
    if (a.m_count != b.m_count)
        return false;
    for (int i = 0; i < PLOT_COLOR_TABLE_SIZE; ++i) {
        const CPlotColorEntry &x = a.m_entries[i], &y = b.m_entries[i];
        if (x.m_id != y.m_id || x.m_colorIndex != y.m_colorIndex || x.m_rgb != y.m_rgb ||
            x.m_colorMode != y.m_colorMode || std::strcmp(x.m_label, y.m_label) != 0)
            return false;
    }
    return true;
}

} // namespace

TEST(ColorDistance, SumOfSquaredComponentDifferences) {
    EXPECT_EQ(ColorDistance(RGB(128, 128, 128), GetNamedColor(6)), 5292.0);
    EXPECT_EQ(ColorDistance(RGB(0, 128, 128), GetNamedColor(8)), 14668.0);
    EXPECT_EQ(ColorDistance(RGB(0, 0, 0), RGB(255, 255, 255)), 3.0 * 255 * 255);
    EXPECT_EQ(FindNearestColorIndex(RGB(128, 128, 128)), 6);
    EXPECT_EQ(FindNearestColorIndex(RGB(0, 128, 128)), 8);
}

TEST(PlotColors, DefaultRolesCurvesAndOverlays) {
    CPlotColors t;
    EXPECT_EQ(t.m_count, 256);
    EXPECT_EQ(t.GetColor(0), RGB(240, 240, 240));
    EXPECT_EQ(t.GetColor(1), RGB(255, 255, 255));
    EXPECT_EQ(t.GetColor(15), RGB(255, 0, 255));
    EXPECT_EQ(t.GetColorIndex(15), 11);
    EXPECT_EQ(t.GetColor(12), RGB(255, 20, 10));
    EXPECT_EQ(t.GetColor(30), RGB(200, 200, 200));
    EXPECT_STREQ(t.m_entries[0].m_label, "plot background");
    EXPECT_STREQ(t.m_entries[33].m_label, "Trigger marker 'trigger found'");
    EXPECT_STREQ(t.m_entries[36].m_label, "Text");
    EXPECT_STREQ(t.m_entries[37].m_label, "");
    // Curve n at role 63 + n.
    EXPECT_EQ(t.GetColor(63 + 1), RGB(0, 0, 255));
    EXPECT_EQ(t.GetColor(63 + 3), RGB(0, 255, 255));
    EXPECT_EQ(t.GetColor(63 + 9), t.GetColor(63 + 3)) << "curve 9 repeats curve 3";
    EXPECT_EQ(t.GetColorIndex(63 + 18), 19);
    for (int c = 19; c <= 25; ++c)
        EXPECT_EQ(t.GetColor(63 + c), RGB(255, 0, 0)) << c;
    for (int c = 26; c <= 64; ++c)
        EXPECT_EQ(t.GetColor(63 + c), RGB(0, 0, 0)) << c;
    EXPECT_STREQ(t.m_entries[64].m_label, "Curve #1");
    EXPECT_STREQ(t.m_entries[127].m_label, "Curve #64");
    // Overlay d at role 255 + d, ten colours repeating, colour index left at 0.
    EXPECT_STREQ(t.m_entries[256].m_label, "Overlay #1");
    EXPECT_EQ(t.GetColor(255 + 1), RGB(0, 255, 255));
    EXPECT_EQ(t.GetColor(255 + 11), t.GetColor(255 + 1));
    EXPECT_EQ(t.GetColor(255 + 10), RGB(245, 245, 220));
    EXPECT_EQ(t.GetColorIndex(256), 0);
    for (int i = 0; i < PLOT_COLOR_TABLE_SIZE; ++i) {
        ASSERT_EQ(t.m_entries[i].m_id, i);
        ASSERT_EQ(t.m_entries[i].m_colorMode, 0);
    }
    EXPECT_EQ(t.GetColor(500), 0u);
}

TEST(PlotColors, SetColorKeepsModeAndIndexModeShowsTheNamedColour) {
    CPlotColors t;
    EXPECT_EQ(t.SetColor(2, RGB(250, 10, 5)), 3);
    EXPECT_EQ(t.GetColorIndex(2), 3);
    EXPECT_EQ(t.GetColor(2), RGB(250, 10, 5));
    t.SetAllIndexMode();
    EXPECT_EQ(t.GetColor(2), RGB(255, 0, 0));
    EXPECT_EQ(t.GetColor(0), RGB(245, 245, 220)) << "the light grey background is nearest to beige";
    EXPECT_EQ(t.m_entries[255].m_colorMode, 1);
    EXPECT_EQ(t.m_entries[256].m_colorMode, 0) << "overlays lie beyond the count in use";
    t.SetColorIndex(2, 1);
    EXPECT_EQ(t.GetColor(2), RGB(0, 0, 255));
    EXPECT_EQ(t.m_entries[2].m_rgb, RGB(250, 10, 5));
}

TEST(PlotColors, ArchiveOfTheDefaultTableLoadsBackIdentical) {
    CPlotColors t;
    t.SetColor(5, RGB(1, 2, 3));
    t.m_entries[7].m_colorMode = 1;
    const std::vector<BYTE> bytes = Store(t);
    ASSERT_EQ(bytes.size(), 4u + 256u * 20u);
    int32_t rgb[3];
    std::memcpy(rgb, bytes.data() + 4 + 5 * 20 + 8, 12);
    EXPECT_EQ(rgb[0], static_cast<int32_t>(RGB(1, 2, 3)));
    EXPECT_EQ(rgb[1], rgb[0]);
    EXPECT_EQ(rgb[2], rgb[0]);
    CPlotColors back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_TRUE(SameTable(t, back));
    EXPECT_EQ(Store(back), bytes);
}

TEST(PlotColors, LoadingTakesTheLastRgbAndKeepsLabels) {
    std::vector<BYTE> b;
    PutInt(b, 1);
    PutInt(b, 4);
    PutInt(b, 1);
    PutInt(b, 0x111111);
    PutInt(b, 0x222222);
    PutInt(b, 0x0000FF);
    CPlotColors t;
    ASSERT_TRUE(Load(t, b));
    EXPECT_EQ(t.m_count, 1);
    EXPECT_EQ(t.m_entries[0].m_rgb, 0x0000FFu);
    EXPECT_EQ(t.GetColor(0), RGB(255, 255, 0)) << "index mode shows named colour 4";
    EXPECT_STREQ(t.m_entries[0].m_label, "plot background");
    EXPECT_EQ(t.GetColor(1), RGB(255, 255, 255)) << "entries beyond the count keep their values";
}

TEST(PlotColors, BadCountsAreRefusedAndTheTableStays) {
    struct Case {
        int32_t count;
        int entries; // entries actually present
    };
    const Case cases[] = {{2000, 1100}, {-1, 0}, {1025, 1025}, {3, 2}, {INT32_MIN, 0}};
    for (const Case& c : cases) {
        std::vector<BYTE> b;
        PutInt(b, c.count);
        for (int i = 0; i < c.entries * 5; ++i)
            PutInt(b, 0x00123456);
        CPlotColors t;
        t.SetColor(0, RGB(9, 9, 9));
        CPlotColors before;
        before.SetColor(0, RGB(9, 9, 9));
        EXPECT_FALSE(Load(t, b)) << c.count;
        EXPECT_TRUE(SameTable(t, before)) << c.count;
    }
    // The whole table is allowed.
    std::vector<BYTE> full;
    PutInt(full, 1024);
    for (int i = 0; i < 1024 * 5; ++i)
        PutInt(full, 7);
    CPlotColors t;
    ASSERT_TRUE(Load(t, full));
    EXPECT_EQ(t.m_count, 1024);
    EXPECT_EQ(t.m_entries[1023].m_rgb, 7u);
    EXPECT_STREQ(t.m_entries[256].m_label, "Overlay #1");
}

TEST(PlotColors, SaveToIniSectionsAndKeys) {
    TempDir dir("plotcolors-");
    const CString path = (dir.path() + "/colors.ini").c_str();
    CPlotColors t;
    t.SetColor(1, RGB(0x12, 0xab, 0x0c));
    t.SaveToIni(path, "");
    CIniReader ini(path);
    EXPECT_EQ(ini.ReadInt("Color Matrix", "Number of Elements", -1), 256);
    EXPECT_EQ(ini.ReadInt("Color Matrix.ID #1", "Id", -1), 0);
    EXPECT_EQ(ini.ReadInt("Color Matrix.ID #2", "Id", -1), 1);
    EXPECT_EQ(ini.ReadInt("Color Matrix.ID #2", "Color index", -1),
              FindNearestColorIndex(RGB(0x12, 0xab, 0x0c)));
    EXPECT_EQ(ini.ReadInt("Color Matrix.ID #2", "Color mode", -1), 0);
    EXPECT_STREQ(ini.ReadString("Color Matrix.ID #2", "Color RGB", ""), "cab12");
    EXPECT_STREQ(ini.ReadString("Color Matrix.ID #1", "Label", ""), "plot background");
    EXPECT_STREQ(ini.ReadString("Color Matrix.ID #256", "Id", ""), "255");
    EXPECT_STREQ(ini.ReadString("Color Matrix.ID #257", "Id", "none"), "none");

    const CString other = (dir.path() + "/other.ini").c_str();
    CPlotColors empty;
    empty.m_count = 0;
    empty.SaveToIni(other, "View1_color");
    CIniReader o(other);
    EXPECT_EQ(o.ReadInt("View1_color.Color Matrix", "Number of Elements", -1), 0);
    EXPECT_STREQ(o.ReadString("View1_color.Color Matrix.ID #1", "Id", "none"), "none");
}
