#include "common/ini_reader.h"
#include "common/ini_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "common/double_array.h"
#include "common/ini_text_capture.h"
#include "platform/system/profile.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Raw(const std::string& file, const char* sec, const char* key) {
    char buf[512];
    GetPrivateProfileStringA(sec, key, "<missing>", buf, sizeof buf, file.c_str());
    return buf;
}

class IniTest : public testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("settings.ini");
    CIniWriter w{CString(path)};
    CIniReader r{CString(path)};
    void Put(const char* key, const char* text) { WritePrivateProfileStringA("S", key, text, path.c_str()); }
};

} // namespace

TEST_F(IniTest, WrittenTextOfEachType) {
    struct Case {
        void (*write)(CIniWriter&);
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {[](CIniWriter& w) { w.WriteInt("S", "i", -42); }, "i", "-42"},
        {[](CIniWriter& w) { w.WriteHex("S", "h", 255); }, "h", "FF"},
        {[](CIniWriter& w) { w.WriteColor("S", "c", 255); }, "c", "ff"},
        {[](CIniWriter& w) { w.WriteInt64("S", "l", -9000000000LL); }, "l", "-9000000000"},
        {[](CIniWriter& w) { w.WriteDouble("S", "d", 1.0 / 3.0); }, "d", "0.333333333333"},
        {[](CIniWriter& w) { w.WriteDouble("S", "tiny", 1e-13); }, "tiny", "0.000000000000"},
        {[](CIniWriter& w) { w.WriteDouble("S", "huge", 1e300); }, "huge", "1.000000000000e+300"},
        {[](CIniWriter& w) { w.WriteBool("S", "t", 5); }, "t", "True"},
        {[](CIniWriter& w) { w.WriteBool("S", "f", FALSE); }, "f", "False"},
        {[](CIniWriter& w) { w.WriteStringSz("S", "sz", "Kanal 1"); }, "sz", "Kanal 1"},
        {[](CIniWriter& w) { w.WriteString("S", "s", CString("x=y")); }, "s", "x=y"},
    };
    for (const Case& c : cases) {
        c.write(w);
        EXPECT_EQ(Raw(path, "S", c.key), c.text) << c.key;
    }
    EXPECT_DOUBLE_EQ(r.ReadDouble("S", "huge", 0), 1e300);
    EXPECT_EQ(r.ReadDouble("S", "tiny", 5), 0.0);
}

// The numbers keep printf's text ("%d", "%lld", "%X", "%x", "%.12f", "%.12e" past 255 characters) for
// every kind of value, rounding and the fixed-to-exponent boundary included.
TEST_F(IniTest, NumbersAreWrittenAsPrintfWritesThem) {
    auto text = [this](void (*write)(CIniWriter&, double), double v) {
        CIniTextCapture capture{CString(path)};
        write(w, v);
        std::string t = capture.Text();
        return t.substr(t.find('=') + 1, t.size() - t.find('=') - 2);
    };
    auto printf = [](const char* fmt, auto v) {
        char buf[512];
        std::snprintf(buf, sizeof buf, fmt, v);
        return std::string(buf);
    };
    const double dmax = std::numeric_limits<double>::max();
    for (double v : {0.0,
                     -0.0,
                     1.0 / 3.0,
                     -2.5e-13,
                     5e-13,
                     0.0000000000005,
                     1e15 + 0.5,
                     123456.7890123456789,
                     48000.0,
                     1e240,
                     9.99999999999e240,
                     1e241,
                     -1e241,
                     1e300,
                     dmax,
                     -dmax,
                     std::numeric_limits<double>::denorm_min(),
                     std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(),
                     std::nan(""),
                     -std::nan("")}) {
        std::string expected = printf("%.12f", v);
        if (expected.size() > 255)
            expected = printf("%.12e", v);
        EXPECT_EQ(text([](CIniWriter& w, double x) { w.WriteDouble("S", "d", x); }, v), expected) << v;
    }
    for (int v : {0, 1, -1, 9, 10, -2147483647 - 1, 2147483647, 255, 0xabcdef, -255}) {
        const double x = v;
        EXPECT_EQ(text([](CIniWriter& w, double y) { w.WriteInt("S", "i", static_cast<int>(y)); }, x),
                  printf("%d", v));
        EXPECT_EQ(text([](CIniWriter& w, double y) { w.WriteHex("S", "h", static_cast<int>(y)); }, x),
                  printf("%X", static_cast<unsigned>(v)));
        EXPECT_EQ(text([](CIniWriter& w, double y) { w.WriteColor("S", "c", static_cast<int>(y)); }, x),
                  printf("%x", static_cast<unsigned>(v)));
    }
    for (long long v : {0LL, -9000000000LL, LLONG_MAX, LLONG_MIN}) {
        CIniTextCapture capture{CString(path)};
        w.WriteInt64("S", "l", v);
        EXPECT_EQ(capture.Text(), "[S]\nl=" + printf("%lld", v) + "\n");
    }
}

TEST_F(IniTest, ReadConversions) {
    struct Case {
        const char* text; // nullptr: key missing
        double dbl;
        int hex;
        int color;
        BOOL boolean;
        long long i64;
    };
    // defaults: double 2.718281828, hex 0x1234, color 77, bool TRUE, int64 -5
    const Case cases[] = {
        {nullptr, 2.718282, 0x1234, 77, TRUE, -5},
        {"", 0.0, 0, 77, FALSE, 0},
        {"12.5 dB", 12.5, 0x12, 0x12, FALSE, 12},
        {"FF", 0.0, 255, 255, FALSE, 0},
        {"ff", 0.0, 255, 255, FALSE, 0},
        {"0xff", 255.0, 255, 255, FALSE, 0}, // atof reads hexadecimal too
        {"zz", 0.0, 0, 77, FALSE, 0},
        {"True", 0.0, 0, 77, TRUE, 0},
        {"true", 0.0, 0, 77, TRUE, 0},
        {"TRUE", 0.0, 0, 77, FALSE, 0},
        {"1", 1.0, 1, 1, FALSE, 1},
        {"yes", 0.0, 0, 77, FALSE, 0},
        {"-3.5e2", -350.0, -3, -3, FALSE, -3}, // the C conversions take the sign
    };
    for (const Case& c : cases) {
        WritePrivateProfileStringA("S", "v", nullptr, path.c_str());
        if (c.text)
            Put("v", c.text);
        const char* label = c.text ? c.text : "(missing)";
        EXPECT_DOUBLE_EQ(r.ReadDouble("S", "v", 2.718281828), c.dbl) << label;
        EXPECT_EQ(r.ReadHex("S", "v", 0x1234), c.hex) << label;
        EXPECT_EQ(r.ReadColor("S", "v", 77), c.color) << label;
        EXPECT_EQ(r.ReadBool("S", "v", TRUE), c.boolean) << label;
        EXPECT_EQ(r.ReadInt64("S", "v", -5), c.i64) << label;
    }
    EXPECT_EQ(r.ReadDouble("S", "missing", 0.0), 0.0);
    EXPECT_EQ(r.ReadFloat("S", "missing", 0.0000004f), 0.0f);
    EXPECT_FLOAT_EQ(r.ReadFloat("S", "missing", 1.25f), 1.25f);
    EXPECT_EQ(r.ReadBool("S", "missing", FALSE), FALSE);
    EXPECT_EQ(r.ReadInt("S", "missing", -7), -7);
    EXPECT_STREQ(r.ReadStringSz("S", "missing", "dflt"), "dflt");
    EXPECT_STREQ(r.ReadString("S", "missing", CString("d2")), "d2");
    Put("empty", "");
    EXPECT_STREQ(r.ReadString("S", "empty", CString("d2")), "") << "present but empty is not missing";
}

TEST_F(IniTest, LongValueCutTo254) {
    w.WriteString("S", "long", CString(std::string(300, 'x')));
    EXPECT_EQ(r.ReadString("S", "long", "").GetLength(), 254);
    EXPECT_EQ(r.ReadStringSz("S", "long", "").str(), std::string(254, 'x'));
}

TEST_F(IniTest, RectanglePointPlacementAndTimeKeys) {
    w.WriteRect("Win", "Plot", CRect(1, 2, 3, 4));
    EXPECT_EQ(ReadFile(path), "[Win]\nPlot.left=1\nPlot.top=2\nPlot.bottom=4\nPlot.right=3\n");
    EXPECT_EQ(r.ReadRect("Win", "Plot", CRect()), CRect(1, 2, 3, 4));
    WritePrivateProfileStringA("Win", "Only.left", "9", path.c_str());
    EXPECT_EQ(r.ReadRect("Win", "Only", CRect(10, 20, 30, 40)), CRect(9, 20, 30, 40));

    w.WritePoint("Win", "P", CPoint(-5, 6));
    EXPECT_EQ(Raw(path, "Win", "P.X"), "-5");
    EXPECT_EQ(r.ReadPoint("Win", "P", CPoint()), CPoint(-5, 6));

    WINDOWPLACEMENT wp{44, 2, 3, {4, 5}, {6, 7}, {8, 9, 10, 11}};
    w.WriteWindowPlacement("Win", "Main", wp);
    EXPECT_EQ(Raw(path, "Win", "Main.ptMinPosition.Y"), "5");
    EXPECT_EQ(Raw(path, "Win", "Main.rcNormalPosition.bottom"), "11");
    EXPECT_EQ(Raw(path, "Win", "Main.showCmd"), "3");
    WINDOWPLACEMENT back = r.ReadWindowPlacement("Win", "Main", WINDOWPLACEMENT{});
    EXPECT_EQ(std::memcmp(&back, &wp, sizeof wp), 0);

    CTime t(2024, 6, 30, 23, 59, 7);
    w.WriteTime("Log", "Start", t);
    EXPECT_EQ(Raw(path, "Log", "Start.Year"), "2024");
    EXPECT_EQ(Raw(path, "Log", "Start.Month"), "6");
    EXPECT_EQ(Raw(path, "Log", "Start.Second"), "7");
    EXPECT_EQ(r.ReadTime("Log", "Start", CTime()), t);
    WritePrivateProfileStringA("Log", "Start.Year", nullptr, path.c_str());
    CTime d(2020, 1, 1, 0, 0, 0);
    EXPECT_EQ(r.ReadTime("Log", "Start", d).GetYear(), 2020) << "missing fields come from the default";
}

TEST_F(IniTest, ArraysKeysAndCounts) {
    double ten[10];
    for (int i = 0; i < 10; ++i)
        ten[i] = i;
    w.WriteDoubles("A", "Levels", ten, 10);
    EXPECT_EQ(Raw(path, "A", "Levels.Cnt"), "10");
    EXPECT_EQ(Raw(path, "A", "Levels.10"), "9.000000000000");
    EXPECT_EQ(Raw(path, "A", "Levels.010"), "<missing>");
    std::string text = ReadFile(path);
    EXPECT_LT(text.find("Levels.9="), text.find("Levels.10="));

    double five[5] = {1, 2, 3, 4, 5}, three[3] = {7, 8, 9};
    w.WriteDoubles("A", "N", five, 5);
    w.WriteDoubles("A", "N", three, 3);
    EXPECT_EQ(Raw(path, "A", "N.5"), "5.000000000000") << "old element keys stay";
    CDoubleArray arr;
    r.ReadDoubleArray("A", "N", arr);
    ASSERT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(arr[2], 9.0);

    double cap2[2] = {-1, -1}, cap5[5] = {-1, -1, -1, -1, -1};
    r.ReadDoubles("A", "N", cap2, 2);
    EXPECT_EQ(cap2[1], 8.0);
    r.ReadDoubles("A", "N", cap5, 5);
    EXPECT_EQ(cap5[2], 9.0);
    EXPECT_EQ(cap5[3], -1.0);
    EXPECT_EQ(cap5[4], -1.0);

    WritePrivateProfileStringA("A", "N.2", nullptr, path.c_str());
    r.ReadDoubleArray("A", "N", arr);
    ASSERT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(arr[0], 7.0);
    EXPECT_EQ(arr[1], 0.0);
    EXPECT_EQ(arr[2], 9.0);

    CUIntArray u;
    u.Add(4294967295u);
    u.Add(3);
    w.WriteUIntArray("A", "U", u);
    EXPECT_EQ(Raw(path, "A", "U.1"), "-1");
    CUIntArray ub;
    r.ReadUIntArray("A", "U", ub);
    ASSERT_EQ(ub.GetSize(), 2);
    EXPECT_EQ(ub[0], 4294967295u);

    CStringArray s, sb;
    s.Add("eins");
    s.Add("");
    s.Add("drei");
    w.WriteStringArray("A", "S", s);
    sb.Add("old");
    r.ReadStringArray("A", "S", sb);
    ASSERT_EQ(sb.GetSize(), 3);
    EXPECT_STREQ(sb[2], "drei");

    int ints[3] = {5, -6, 7}, intsBack[4] = {0, 0, 0, 42};
    w.WriteInts("A", "I", ints, 3);
    r.ReadInts("A", "I", intsBack, 4);
    EXPECT_EQ(intsBack[1], -6);
    EXPECT_EQ(intsBack[3], 42);

    float f[2] = {0.5f, 0.25f}, fb[2] = {0, 0};
    w.WriteFloats("A", "F", f, 2);
    r.ReadFloats("A", "F", fb, 2);
    EXPECT_EQ(fb[1], 0.25f);

    CDoubleArray da;
    da.Add(1.5);
    w.WriteDoubleArray("A", "D", da);
    CDoubleArray db;
    db.SetSize(0, 16);
    r.ReadDoubleArray("A", "D", db);
    EXPECT_EQ(db.GetSize(), 1);
    EXPECT_EQ(db.GetGrowBy(), 16) << "the grow step is kept";
}

TEST_F(IniTest, FloatsInDecibels) {
    float v[4] = {1.0f, 10.0f, 0.0f, -2.0f};
    w.WriteFloatsDB("A", "L", v, 4);
    EXPECT_EQ(Raw(path, "A", "L.1"), "0.000000000000");
    EXPECT_EQ(Raw(path, "A", "L.2"), "20.000000000000");
    EXPECT_EQ(Raw(path, "A", "L.3"), "-400.000000000000");
    EXPECT_EQ(Raw(path, "A", "L.4"), "-400.000000000000");
}

TEST_F(IniTest, BadCountsAreHarmless) {
    struct Case {
        const char* count;
        int elements; // N.1 .. N.elements are present
        int want;
    };
    const Case cases[] = {
        {"0", 3, 0},          {"-4", 3, 0}, {"abc", 3, 0}, {"2147483647", 2, 2},
        {"1000000000", 0, 0}, {"5", 3, 3},  {"2", 3, 2},
    };
    for (const Case& c : cases) {
        w.DeleteSection("B");
        Put("dummy", "1");
        WritePrivateProfileStringA("B", "N.Cnt", c.count, path.c_str());
        for (int i = 1; i <= c.elements; ++i)
            w.WriteDouble("B", IniElementKey("N", i), i);
        CDoubleArray a;
        a.Add(99);
        r.ReadDoubleArray("B", "N", a);
        EXPECT_EQ(a.GetSize(), c.want) << c.count;
        CStringArray s;
        r.ReadStringArray("B", "N", s);
        EXPECT_EQ(s.GetSize(), c.want) << c.count;
        double cap[2] = {-1, -1};
        r.ReadDoubles("B", "N", cap, 2);
        EXPECT_EQ(cap[0], c.want > 0 || (c.elements > 0 && atoi(c.count) > 0) ? 1.0 : -1.0) << c.count;
    }
}

// A list is read in one pass over its section; each element must be what a read of its key alone gives:
// the first of repeated keys, any case, quotes and blanks taken off, long values cut, keys that only look
// like elements left out, and a section longer than the first buffer.
TEST_F(IniTest, AListReadsAsItsKeysOneByOne) {
    const std::string longValue(400, 'v');
    std::string text = "[L]\nf.Cnt=9\nf.1= one \nF.2=\"two\"\nf.2=second\nf.03=zero\nf.4=a=b\n";
    text += "f.4x=no\n ; f.5=comment\nf.5=" + longValue + "\nf.7=seven\nf.8\nf.9='q'\nother=1\n";
    text += "[M]\nm.Cnt=3000\n";
    for (int i = 1; i <= 3000; ++i)
        text += "m." + std::to_string(i) + "=Autosave_ch0_1234567890_" + std::to_string(i) + "_2026.spl\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    for (const char* section : {"L", "M", "none"}) {
        const char* name = section[0] == 'L' ? "f" : "m";
        CStringArray list;
        r.ReadStringArray(section, name, list);
        const int count = section[0] == 'L' ? 9 : section[0] == 'M' ? 3000 : 0;
        ASSERT_EQ(list.GetSize(), count) << section;
        for (int i = 0; i < count; ++i)
            EXPECT_STREQ(list[i], r.ReadStringSz(section, IniElementKey(name, i + 1), "")) << section << i;
    }
    CStringArray list;
    r.ReadStringArray("L", "f", list);
    EXPECT_STREQ(list[0], "one");
    EXPECT_STREQ(list[1], "two");
    EXPECT_STREQ(list[2], "");
    EXPECT_STREQ(list[3], "a=b");
    EXPECT_EQ(list[4].GetLength(), 254);
    EXPECT_STREQ(list[8], "q");
}

TEST_F(IniTest, MissingFileAndDeletedSection) {
    CIniReader none(CString(dir.file("nothing.ini")));
    EXPECT_EQ(none.ReadInt("S", "k", 3), 3);
    CDoubleArray a;
    a.Add(1);
    none.ReadDoubleArray("S", "k", a);
    EXPECT_EQ(a.GetSize(), 0);
    w.WriteInt("Gone", "k", 1);
    w.WriteString("Gone", "s", "x");
    w.DeleteSection("Gone");
    EXPECT_EQ(r.ReadInt("Gone", "k", 8), 8);
    EXPECT_STREQ(r.ReadStringSz("Gone", "s", "d"), "d");
    CIniWriter nowhere(CString(dir.file("no/such/dir/x.ini")));
    nowhere.WriteInt("S", "k", 1); // lost without notice
}

TEST(MakeIniKey, PrefixForms) {
    EXPECT_STREQ(MakeIniKey("", "Gain"), "Gain");
    EXPECT_STREQ(MakeIniKey("Ref", "Gain"), "Ref.Gain");
}

TEST_F(IniTest, ValuesThatAreNoNumberGiveTheDefault) {
    const struct {
        const char* text;
        int i;
        double d;
    } cases[] = {{"12", 12, 12.0}, {" -5", -5, -5.0}, {"3.5", 3, 3.5},
                 {".5", 7, 0.5},   {"abc", 7, 7.5},   {"", 7, 7.5},
                 {"nan", 7, 7.5},  {"1e400", 1, 7.5}, {"99999999999", INT_MAX, 99999999999.0},
                 {"-", 7, 7.5}};
    for (const auto& c : cases) {
        Put("v", c.text);
        EXPECT_EQ(r.ReadIntOrDefault("S", "v", 7), c.i) << c.text;
        EXPECT_EQ(r.ReadDoubleOrDefault("S", "v", 7.5), c.d) << c.text;
    }
    EXPECT_EQ(r.ReadIntOrDefault("S", "missing", 7), 7);
    EXPECT_EQ(r.ReadDoubleOrDefault("Other", "v", 7.5), 7.5);
}
