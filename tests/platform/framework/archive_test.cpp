#include "platform/framework/archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

std::vector<BYTE> Store(void (*fill)(CArchive&)) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        fill(ar);
    }
    return mem.GetData();
}

std::string Hex(const std::vector<BYTE>& v) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (BYTE b : v) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

} // namespace

TEST(CArchive, ValuesAreLittleEndianAndPacked) {
    std::vector<BYTE> bytes = Store([](CArchive& ar) {
        ar << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << static_cast<int32_t>(-2)
           << static_cast<DWORD>(0x01020304u) << 1.0f << 1.0 << static_cast<int64_t>(0x0102030405060708LL);
    });
    EXPECT_EQ(Hex(bytes), "ab"
                          "3412"
                          "feffffff"
                          "04030201"
                          "0000803f"
                          "000000000000f03f"
                          "0807060504030201");
}

TEST(CArchive, StringLengthPrefixes) {
    struct Case {
        size_t length;
        std::string prefix;
    };
    const Case cases[] = {
        {0, "00"},
        {254, "fe"},
        {255, "ffff00"},
        {0xFFFD, "fffdff"},
        {0xFFFE, "ffffff"
                 "feff0000"},
        {70000, "ffffff"
                "70110100"},
    };
    for (const Case& c : cases) {
        CString s(std::string(c.length, 'q'));
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            ar << s;
        }
        const std::vector<BYTE>& data = mem.GetData();
        ASSERT_EQ(data.size(), c.prefix.size() / 2 + c.length) << c.length;
        EXPECT_EQ(Hex(std::vector<BYTE>(data.begin(), data.begin() + static_cast<long>(c.prefix.size() / 2))),
                  c.prefix)
            << c.length;
        mem.SeekToBegin();
        CArchive in(&mem, CArchive::load);
        CString back;
        in >> back;
        EXPECT_EQ(back.GetLength(), static_cast<int>(c.length));
        EXPECT_TRUE(back == s);
    }
}

TEST(CArchive, RoundTripOfEveryTypeThroughAFile) {
    TempDir dir;
    std::string path = dir.file("rec.bin");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        EXPECT_TRUE(ar.IsStoring());
        ar << static_cast<BYTE>(7) << static_cast<WORD>(65535) << static_cast<int32_t>(-123456)
           << static_cast<uint32_t>(4000000000u) << static_cast<LONG>(-1) << static_cast<DWORD>(5) << 0.25f
           << M_PI << static_cast<int64_t>(-9000000000LL) << CString("Kanal 1") << CString("");
        BYTE raw[3] = {1, 2, 3};
        ar.Write(raw, 3);
        ar.Close();
        f.Close();
    }
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    EXPECT_TRUE(ar.IsLoading());
    BYTE b;
    WORD w;
    int32_t i;
    uint32_t u;
    LONG l;
    DWORD dw;
    float fl;
    double d;
    int64_t n;
    CString s1, s2;
    ar >> b >> w >> i >> u >> l >> dw >> fl >> d >> n >> s1 >> s2;
    EXPECT_EQ(b, 7);
    EXPECT_EQ(w, 65535);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(dw, 5u);
    EXPECT_EQ(fl, 0.25f);
    EXPECT_EQ(d, M_PI);
    EXPECT_EQ(n, -9000000000LL);
    EXPECT_STREQ(s1, "Kanal 1");
    EXPECT_STREQ(s2, "");
    BYTE raw[4] = {};
    EXPECT_EQ(ar.Read(raw, 4), 3u) << "a raw read returns what is there";
    EXPECT_EQ(raw[2], 3);
}

TEST(CArchive, ReadingPastTheEndThrows) {
    struct Case {
        std::vector<BYTE> bytes;
        int what; // 0 int32, 1 double, 2 string
    };
    const Case cases[] = {
        {{1, 2, 3}, 0},
        {{1, 2, 3, 4, 5, 6, 7}, 1},
        {{5, 'a', 'b'}, 2},                                   // string shorter than its prefix says
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}, 2}, // absurd length must not be allocated
        {{0xFF, 0x10}, 2},
        {{}, 0},
    };
    for (const Case& c : cases) {
        CMemFile mem(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
        CArchive ar(&mem, CArchive::load);
        bool thrown = false;
        try {
            if (c.what == 0) {
                int32_t v;
                ar >> v;
            } else if (c.what == 1) {
                double v;
                ar >> v;
            } else {
                CString v;
                ar >> v;
            }
        } catch (CArchiveException* e) {
            thrown = e->m_cause == CArchiveException::endOfFile;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << Hex(c.bytes);
    }
}

TEST(CArchive, LegacyAndWideStringsLoadAsUtf8) {
    const BYTE legacy[] = {6, 'M', 'a', 0xDF, 'e', ' ', 0xB0};
    CMemFile m1(legacy, sizeof legacy);
    CArchive a1(&m1, CArchive::load);
    CString s;
    a1 >> s;
    EXPECT_STREQ(s, "Ma\xC3\x9F"
                    "e \xC2\xB0");
    // A UTF-8 string stays as it is.
    const BYTE utf8[] = {3, 0xC3, 0xBC, 'x'};
    CMemFile m2(utf8, sizeof utf8);
    CArchive a2(&m2, CArchive::load);
    a2 >> s;
    EXPECT_STREQ(s, "\xC3\xBC"
                    "x");
    // 0xFF 0xFFFE marks UTF-16 text of a wide-character build.
    const BYTE wide[] = {0xFF, 0xFE, 0xFF, 2, 0xFC, 0x00, 'a', 0x00};
    CMemFile m3(wide, sizeof wide);
    CArchive a3(&m3, CArchive::load);
    a3 >> s;
    EXPECT_STREQ(s, "\xC3\xBC"
                    "a");
}

TEST(CArchive, WrongDirectionIsRefused) {
    CMemFile mem;
    CArchive ar(&mem, CArchive::load);
    bool thrown = false;
    try {
        ar << 1;
    } catch (CArchiveException* e) {
        thrown = e->m_cause == CArchiveException::readOnly;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}
