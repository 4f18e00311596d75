#include "platform/base/cstring.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(CString, FormatUnderstandsWindowsLengthModifiers) {
    struct Case {
        const char* fmt;
        int64_t value;
        const char* want;
    };
    const Case cases[] = {
        {"%I64d", -1234567890123LL, "-1234567890123"},
        {"%I64i", 42, "42"},
        {"[%8I64d]", 7, "[       7]"},
    };
    for (const Case& c : cases) {
        std::string f = TranslatePrintfFormat(c.fmt);
        char buf[64];
        snprintf(buf, sizeof buf, f.c_str(), static_cast<long long>(c.value));
        EXPECT_STREQ(buf, c.want) << c.fmt;
    }
    CString s;
    s.Format("%*d|%-4s|%.3f", 5, 12, "ab", 1.5);
    EXPECT_STREQ(s, "   12|ab  |1.500");
}

TEST(CString, FormatLongTextBeyondSmallBuffer) {
    std::string big(2000, 'x');
    CString s;
    s.Format("<%s>", big.c_str());
    EXPECT_EQ(s.GetLength(), 2002);
}

TEST(CString, ExtractionClampsLikeTheFramework) {
    CString s("abcdef");
    EXPECT_STREQ(s.Left(3), "abc");
    EXPECT_STREQ(s.Left(99), "abcdef");
    EXPECT_STREQ(s.Right(2), "ef");
    EXPECT_STREQ(s.Mid(4), "ef");
    EXPECT_STREQ(s.Mid(10), "");
    EXPECT_STREQ(s.Mid(-2, 3), "abc");
    EXPECT_STREQ(s.Left(-1), "");
}

TEST(CString, SearchAndEdit) {
    CString s("C:\\data\\run.1\\level.wav");
    EXPECT_EQ(s.ReverseFind('\\'), 13);
    EXPECT_EQ(s.Find("run"), 8);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.FindOneOf(".:"), 1);
    EXPECT_EQ(s.Replace("\\", "/"), 3);
    EXPECT_STREQ(s, "C:/data/run.1/level.wav");
    EXPECT_EQ(s.Remove('/'), 3);
    CString t("  hi \t");
    EXPECT_STREQ(t.Trim(), "hi");
    t.Insert(1, "--");
    EXPECT_STREQ(t, "h--i");
    t.Delete(1, 2);
    EXPECT_STREQ(t, "hi");
}

TEST(CString, CaseOperationsCoverLatin1InUtf8) {
    CString s("Größe ä");
    s.MakeUpper();
    EXPECT_STREQ(s, "GRÖßE Ä");
    EXPECT_EQ(CString("ÄBC").CompareNoCase("äbc"), 0);
    EXPECT_NE(CString("abc").CompareNoCase("abd"), 0);
}

TEST(CString, BufferRoundTrip) {
    CString s;
    char* p = s.GetBuffer(16);
    snprintf(p, 16, "%d", 12345);
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "12345");
    EXPECT_EQ(s.GetLength(), 5);
}

TEST(CString, Tokenize) {
    CString s("a;;b;c");
    int pos = 0;
    std::vector<std::string> got;
    for (CString t = s.Tokenize(";", pos); pos != -1; t = s.Tokenize(";", pos))
        got.push_back(t.GetString());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
}
