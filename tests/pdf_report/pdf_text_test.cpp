#include "pdf_report/pdf_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/pdf_report/pdf_page.h"

namespace {

std::string Joined(const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts)
        s += p;
    return s;
}

} // namespace

TEST(DrawWrappedText, CountsLinesAndSetsTheLeading) {
    PdfPage pdf;
    EXPECT_FLOAT_EQ(HPDF_Page_GetTextLeading(pdf.page), 0);
    EXPECT_EQ(DrawWrappedText(pdf.page, 50, 700, 200, 1, "", pdf.font, 10), 0);
    EXPECT_FLOAT_EQ(HPDF_Page_GetTextLeading(pdf.page), 0) << "an empty text draws nothing";
    EXPECT_EQ(DrawWrappedText(pdf.page, 50, 700, 200, 1, "Seminarraum", pdf.font, 10), 1);
    // Helvetica's bounding box is 1156 units high: 11.56 pt at 10 pt, kept for the page.
    EXPECT_NEAR(HPDF_Page_GetTextLeading(pdf.page), 11.56, 1e-4);
    EXPECT_EQ(DrawWrappedText(pdf.page, 50, 600, 200, 3,
                              "Putz auf Mauerwerk, abgehängte Akustikdecke aus Mineralfaserplatten", pdf.font,
                              10),
              2);
    EXPECT_EQ(DrawWrappedText(pdf.page, 50, 500, 200, 2, "erste Zeile\nzweite\ndritte", pdf.font, 10), 3);
    DrawWrappedText(pdf.page, 50, 400, 200, 1, "groß", pdf.font, 12);
    EXPECT_NEAR(HPDF_Page_GetTextLeading(pdf.page), 11.56, 1e-4) << "set once by the first box";
    std::vector<std::string> shown = ShownStrings(pdf.Saved());
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[1], "Putz auf Mauerwerk, abgeh\xE4ngte");
    EXPECT_EQ(shown[2], "Akustikdecke aus Mineralfaserplatten");
    EXPECT_EQ(shown[4], "zweite");
    EXPECT_EQ(shown[6], "gro\xDF");
}

TEST(DrawWrappedText, BreaksAWordWiderThanItsCell) {
    // The word-wrapping measure finds no break in such a word; the cell must still show all of it.
    const std::string word = "Dodekaederlautsprecherpositionen";
    for (float width : {40.0f, 4.0f}) {
        PdfPage pdf;
        int lines =
            DrawWrappedText(pdf.page, 50, 700, width, 3, ("an " + word + " mit").c_str(), pdf.font, 10);
        std::vector<std::string> shown = ShownStrings(pdf.Saved());
        SCOPED_TRACE(width);
        if (width > 10) {
            EXPECT_GT(lines, 3);
            EXPECT_EQ(static_cast<int>(shown.size()), lines);
            std::string all = Joined(shown);
            all.erase(std::remove(all.begin(), all.end(), ' '), all.end());
            EXPECT_EQ(all, "an" + word + "mit");
        } else {
            // Narrower than any letter: one character per line, and the loop still ends.
            EXPECT_EQ(lines, static_cast<int>(("an " + word + " mit").size()));
        }
    }
}

TEST(DrawAlignedText, PositionsAndCodes) {
    PdfPage pdf;
    HPDF_Page_SetFontAndSize(pdf.page, pdf.font, 10);
    const float w = HPDF_Page_TextWidth(pdf.page, "Ma\xDF");
    DrawAlignedText(pdf.page, 100, 500, 60, 1, "Maß", pdf.font, 10);
    DrawAlignedText(pdf.page, 100, 490, 60, 2, "Maß", pdf.font, 10);
    DrawAlignedText(pdf.page, 100, 480, 60, 3, "Maß", pdf.font, 10);
    DrawAlignedText(pdf.page, 100, 470, 60, 0, "Maß", pdf.font, 10);
    DrawAlignedText(pdf.page, 100, 460, 60, 4, "Maß", pdf.font, 10);
    std::string content = pdf.Saved();
    std::vector<TextPos> pos = TextPositions(content);
    ASSERT_EQ(pos.size(), 3u) << "codes other than 1, 2, 3 draw nothing";
    EXPECT_NEAR(pos[0].x, 100, 0.01);
    EXPECT_NEAR(pos[1].x, 130 - w / 2, 0.01);
    EXPECT_NEAR(pos[2].x, 160 - w, 0.01);
    EXPECT_NEAR(pos[2].y, 480, 0.01);
    for (const std::string& s : ShownStrings(content))
        EXPECT_EQ(s, "Ma\xDF");
}
