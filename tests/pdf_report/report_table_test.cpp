#include "pdf_report/report_table.h"

#include <gtest/gtest.h>

#include "pdf_report/pdf_text.h"
#include "tests/pdf_report/pdf_page.h"

namespace {

CReportColumn MakeColumn(PdfPage& pdf, const char* title, const char* title1, int rows, float fs, float lw) {
    CReportColumn c;
    c.m_title = title;
    c.m_title1 = title1;
    for (int i = 0; i < rows; ++i) {
        CString s;
        s.Format("%d", 100 + i);
        c.m_data.Add(s);
    }
    c.m_fontSize = fs;
    c.m_lineWidth = lw;
    c.m_width = 45;
    c.m_x = 50;
    c.m_top = 700;
    c.m_page = pdf.page;
    c.m_font = pdf.font;
    return c;
}

} // namespace

TEST(CReportColumn, HeightRowsAndBorders) {
    struct Case {
        const char* title;
        const char* title1;
        int rows;
        float fs;
        float lw;
        float height;
        int rectangles;
        int shown;
    };
    const Case cases[] = {
        // Title, unit and 21 rows at 9 pt: 23 rows of 11.7 pt, the title rows share one frame.
        {"Frequenz", "[Hz]", 21, 9, 1, 269.1f, 22, 23},
        {"Frequenz", "", 4, 10, 1, 5 * 13.0f, 5, 5},
        // Without a title the unit row is not drawn either.
        {"", "[Hz]", 3, 12, 2, 3 * 15.6f, 3, 3},
        {"T20", "[s]", 2, 8, 0, 4 * 10.4f, 0, 4},
        {"", "", 0, 9, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PdfPage pdf;
        CReportColumn col = MakeColumn(pdf, c.title, c.title1, c.rows, c.fs, c.lw);
        col.Draw();
        std::string content = pdf.Saved();
        SCOPED_TRACE(testing::Message() << c.title << "/" << c.title1 << " rows " << c.rows);
        EXPECT_NEAR(col.m_rowHeight, 1.3f * c.fs, 1e-4);
        EXPECT_NEAR(col.m_height, c.height, 1e-3);
        EXPECT_EQ(CountOf(content, " re\n"), c.rectangles);
        EXPECT_EQ(static_cast<int>(ShownStrings(content).size()), c.shown);
        // Without borders the page's line width is left alone.
        EXPECT_EQ(CountOf(content, " w\n") > 0, c.lw > 0);
    }
}

TEST(CReportColumn, AlignmentInsideTheCell) {
    for (int align : {1, 2, 3}) {
        PdfPage pdf;
        CReportColumn col = MakeColumn(pdf, "", "", 1, 10, 1);
        col.m_data[0] = "1000";
        col.m_dataAlignment = align;
        col.m_width = 80;
        col.Draw();
        std::vector<TextPos> pos = TextPositions(pdf.Saved());
        ASSERT_EQ(pos.size(), 1u);
        HPDF_Page_SetFontAndSize(pdf.page, pdf.font, 10);
        float w = HPDF_Page_TextWidth(pdf.page, "1000");
        const float p = 3.5f, left = 50, width = 80;
        float want = align == 1 ? left + p : align == 2 ? left + width / 2 - w / 2 : left + width - p - w;
        EXPECT_NEAR(pos[0].x, want, 0.01) << "alignment " << align;
        EXPECT_NEAR(pos[0].y, 700 - 13 + 3, 0.01) << "baseline 0.3 fs above the row bottom";
    }
}

TEST(CReportTable, PlacesColumnsSideBySide) {
    PdfPage pdf;
    CReportTable t;
    t.SetColumnCount(3);
    t.SetColumnWidth(60);
    t.SetFontSize(8);
    t.SetDataAlignment(1);
    t.SetLineWidth(0);
    t.GetColumn(0)->m_data.Add("a");
    t.GetColumn(1)->m_data.Add("b");
    t.GetColumn(1)->m_data.Add("c");
    t.m_x = 100;
    t.m_top = 500;
    t.m_page = pdf.page;
    t.m_font = pdf.font;
    t.Draw();
    EXPECT_FLOAT_EQ(t.GetColumn(0)->m_x, 100);
    EXPECT_FLOAT_EQ(t.GetColumn(1)->m_x, 160);
    EXPECT_FLOAT_EQ(t.GetColumn(2)->m_x, 220);
    // The table's height is the first column's, whatever the others hold.
    EXPECT_NEAR(t.GetHeight(), 10.4f, 1e-4);
    std::string content = pdf.Saved();
    EXPECT_EQ(CountOf(content, " re\n"), 0);
    std::vector<TextPos> pos = TextPositions(content);
    ASSERT_EQ(pos.size(), 3u);
    EXPECT_NEAR(pos[0].x, 100 + 2.8f, 0.01);
    EXPECT_NEAR(pos[1].x, 160 + 2.8f, 0.01);
    EXPECT_NEAR(pos[2].y, 500 - 2 * 10.4f + 2.4f, 0.01);
    EXPECT_EQ(t.GetColumn(3), nullptr);
}

TEST(CReportTable, SetupTwoColumnsAndFree) {
    CReportTable t;
    EXPECT_EQ(t.GetColumnCount(), 0);
    EXPECT_FLOAT_EQ(t.GetHeight(), 0);
    t.SetupTwoColumns();
    ASSERT_EQ(t.GetColumnCount(), 2);
    const CReportColumn* f = t.GetColumn(0);
    const CReportColumn* v = t.GetColumn(1);
    EXPECT_FLOAT_EQ(f->m_width, 45);
    EXPECT_FLOAT_EQ(v->m_fontSize, 9);
    EXPECT_FLOAT_EQ(v->m_lineWidth, 1);
    ASSERT_EQ(f->m_data.GetSize(), 21);
    EXPECT_STREQ(f->m_data[0], "50");
    EXPECT_STREQ(f->m_data[2], "80");
    EXPECT_STREQ(f->m_data[20], "5000");
    EXPECT_STREQ(f->m_title1, "[Hz]");
    EXPECT_STREQ(v->m_title, "RT60 T20");
    EXPECT_EQ(v->m_data.GetSize(), 21);
    t.SetColumnCount(4);
    EXPECT_EQ(t.GetColumnCount(), 4);
    EXPECT_TRUE(t.GetColumn(0)->m_data.IsEmpty()) << "new columns are default ones";
    EXPECT_FLOAT_EQ(t.GetColumn(0)->m_fontSize, 12);
    t.FreeColumns();
    EXPECT_EQ(t.GetColumnCount(), 0);
}
