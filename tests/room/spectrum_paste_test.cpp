#include <gtest/gtest.h>

#include <cmath>

#include "room/spectrum_paste.h"

TEST(SpectrumPaste, CellsAndLines) {
    EXPECT_EQ(ReadPastedCell("55,3"), 55.3);
    EXPECT_EQ(ReadPastedCell("1000Hz"), 1000);
    EXPECT_EQ(ReadPastedCell("1000 HZ\r"), 1000);
    EXPECT_EQ(ReadPastedCell("x12"), 0);
    EXPECT_EQ(ReadPastedCell(""), 0);

    CDoubleArray f, v;
    SpectrumPasteResult r = ParseSpectrumPaste("100\t55,3\r\n\r\n125\t57,1\r\n", 0, f, v);
    EXPECT_EQ(r.status, SpectrumPasteResult::Ok);
    EXPECT_EQ(r.columns, 2);
    ASSERT_EQ(f.GetSize(), 2);
    EXPECT_EQ(f[1], 125);
    EXPECT_DOUBLE_EQ(v[1], 57.1);
}

TEST(SpectrumPaste, ErrorsKeepNothing) {
    CDoubleArray f, v;
    SpectrumPasteResult r = ParseSpectrumPaste("100\t1\t2\n200\t3\n", 1, f, v);
    EXPECT_EQ(r.status, SpectrumPasteResult::BadLine);
    EXPECT_EQ(r.columns, 3);
    EXPECT_EQ(r.badLine, 2);
    EXPECT_EQ(r.lineText, "200\t3");
    EXPECT_EQ(f.GetSize(), 0);
    EXPECT_EQ(v.GetSize(), 0);
    r = ParseSpectrumPaste("just text", 0, f, v);
    EXPECT_EQ(r.status, SpectrumPasteResult::OneColumn);
    EXPECT_EQ(r.columns, 1);
}
