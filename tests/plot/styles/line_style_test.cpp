#include "plot/styles/line_style.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/archive.h"
#include "tests/support/config_home_test.h"

namespace {

std::vector<BYTE> Store(CLineStyle& s) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        s.Serialize(ar);
        ar.Close();
    }
    return mem.GetData();
}

bool Load(CLineStyle& s, const std::vector<BYTE>& bytes) {
    CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&mem, CArchive::load);
    try {
        s.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
    return true;
}

TEST(LineStyle, FreshStyleHasNoPenAndRedColour) {
    CLineStyle s;
    EXPECT_EQ(s.m_pen.GetSafeHandle(), nullptr);
    EXPECT_EQ(s.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(s.m_color, 0u);
    EXPECT_EQ(s.m_width, 1);
    EXPECT_TRUE(s.m_label.IsEmpty());
    s.UpdatePen();
    EXPECT_NE(s.m_pen.GetSafeHandle(), nullptr);
    EXPECT_EQ(s.m_color, RGB(255, 0, 0));
}

TEST(LineStyle, CopyLeavesTheTargetsPenAndColour) {
    CLineStyle a, b;
    a.m_colorIndex = 1;
    a.m_width = 3;
    a.m_penStyle = 2;
    a.m_marker = 6;
    a.m_label = "Ch#2";
    b.UpdatePen();
    HGDIOBJ pen = b.m_pen.GetSafeHandle();
    b = a;
    EXPECT_EQ(b.m_pen.GetSafeHandle(), pen);
    EXPECT_EQ(b.m_color, RGB(255, 0, 0));
    EXPECT_EQ(b.m_marker, 6);
    EXPECT_STREQ(b.m_label.GetString(), "Ch#2");
    EXPECT_EQ(b.IsEqual(a), 1);
    b.m_label = "other";
    EXPECT_EQ(b.IsEqual(a), 1);
    b.m_marker = 0;
    EXPECT_EQ(b.IsEqual(a), 0);
}

TEST(LineStyle, UnknownColourIndexGivesABlackPen) {
    CLineStyle s;
    s.m_colorIndex = 25;
    s.m_width = 2;
    s.UpdatePen();
    LOGPEN lp;
    ASSERT_NE(s.m_pen.GetLogPen(&lp), 0);
    EXPECT_EQ(lp.lopnColor, 0u);
    EXPECT_EQ(s.m_color, 0u);
    // A foreign pen is made the same way.
    CPen pen;
    s.m_colorIndex = 1;
    s.MakePen(pen);
    ASSERT_NE(pen.GetLogPen(&lp), 0);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 255));
    EXPECT_EQ(lp.lopnWidth.x, 2);
}

TEST(LineStyle, ArchiveFormIs20BytesAndTheLabel) {
    CLineStyle s;
    s.m_colorIndex = 4;
    s.m_width = 2;
    s.m_penStyle = 1;
    s.m_marker = 3;
    s.m_label = "AVG";
    s.UpdatePen();
    const std::vector<BYTE> bytes = Store(s);
    const std::vector<BYTE> expected = {0xFF, 0xFF, 0x00, 0x00, 1, 0, 0, 0, 2, 0,   0,   0,
                                        3,    0,    0,    0,    4, 0, 0, 0, 3, 'A', 'V', 'G'};
    EXPECT_EQ(bytes, expected);
    CLineStyle back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_EQ(back.m_pen.GetSafeHandle(), nullptr);
    EXPECT_EQ(Store(back), bytes);

    s.m_label = CString(std::string(300, 'x'));
    const std::vector<BYTE> longer = Store(s);
    ASSERT_EQ(longer.size(), 20u + 3 + 300);
    EXPECT_EQ(longer[20], 0xFF);
    EXPECT_EQ(longer[21], 0x2C);
    EXPECT_EQ(longer[22], 0x01);

    // A cut record is refused and changes nothing.
    CLineStyle kept;
    EXPECT_FALSE(Load(kept, std::vector<BYTE>(longer.begin(), longer.end() - 1)));
    EXPECT_EQ(kept.m_colorIndex, 3);
    EXPECT_TRUE(kept.m_label.IsEmpty());
}

class LineStyleIni : public ConfigHomeTest {};

TEST_F(LineStyleIni, KeysCarryThePrefixAndTheColourComesFromTheIndex) {
    const std::string path = m_dir + "/style.ini";
    CLineStyle s;
    s.m_colorIndex = 4;
    s.m_width = 3;
    s.m_penStyle = 2;
    s.m_marker = 7;
    s.m_label = "Ch#1";
    s.SaveToIni(path.c_str(), "Sec", "Line Style ");
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[Sec]\nLine Style Color Index=4\nLine Style Width=3\nLine Style Style=2\n"
                    "Line Style Label=Ch#1\nLine Style Marker=7\nLine Style Color=ffff\n");

    CLineStyle back;
    back.LoadFromIni(path.c_str(), "Sec", "Line Style ");
    EXPECT_EQ(back.IsEqual(s), 1);
    EXPECT_STREQ(back.m_label.GetString(), "Ch#1");
    // Missing keys keep the current values.
    CLineStyle other;
    other.m_width = 9;
    other.LoadFromIni(path.c_str(), "Sec", "Other ");
    EXPECT_EQ(other.m_width, 9);
}

} // namespace
