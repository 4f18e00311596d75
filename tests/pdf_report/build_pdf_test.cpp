/*
 * Builds real PDFs with CReportDocument in a temporary folder and checks the saved bytes. The
 * fixture fills a document with its default texts and the example pictures; a test then changes
 * the fields it is about and calls Build(), which runs BuildPdf(), checks its return code and
 * hands back the file's content. Font sizes and images are searched as plain text in the PDF,
 * while shown strings and coordinates come from ShownStrings and TextPositions. Tests of failures
 * capture stderr before they build, because the messages are expected there.
 */
#include "pdf_report/report_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "pdf_report/report_font.h"
#include "tests/pdf_report/pdf_page.h"

namespace {

// True when the page shows exactly this string (Windows-1252 bytes) somewhere.
bool Shows(const std::string& pdf, const std::string& text) {
    for (const std::string& s : ShownStrings(pdf))
        if (s == text)
            return true;
    return false;
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// The temporary stream is closed at the end of the statement, so the copy is complete on return.
void Copy(const std::string& from, const std::string& to) {
    std::ofstream(to, std::ios::binary) << ReadFile(from);
}

class BuildPdf : public testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        // Has to come before the assignments below: SetDefaults brings its own file names and
        // would replace them.
        doc.SetDefaults();
        doc.m_outputFolder = dir.c_str();
        doc.m_outputFile = "report.pdf";
        doc.m_plotFile = ExamplePlot().c_str();
        doc.m_logoFile = ExampleLogo().c_str();
    }
    std::string Out() const { return dir + "/report.pdf"; }
    // Builds and returns the saved file ("" when none was written).
    std::string Build(int want = 0) {
        // EXPECT, since gtest's fatal ASSERT can't be used in a function that returns a value.
        // After a wrong return code the file is still read.
        EXPECT_EQ(doc.BuildPdf(), want);
        return ReadFile(Out());
    }

    std::string dir;
    CReportDocument doc;
};

} // namespace

TEST_F(BuildPdf, WritesAPdfNextToTheData) {
    std::string pdf = Build();
    // On an empty string compare(0, 5, ...) doesn't throw and gives a non-zero value, so a PDF
    // that wasn't written ends the test here.
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    EXPECT_FALSE(Exists(Out() + ".part"));
    // Content streams stay uncompressed, the pictures are compressed.
    // The text font is embedded, set in its Unicode codes.
    EXPECT_NE(pdf.find("+LiberationSans"), std::string::npos);
    EXPECT_NE(pdf.find("/FontFile2"), std::string::npos);
    EXPECT_NE(pdf.find("/Encoding /Identity-H"), std::string::npos);
    EXPECT_EQ(pdf.find("/BaseFont /Helvetica"), std::string::npos);
    EXPECT_EQ(CountOf(pdf, "/Subtype /Image"), 2);
    EXPECT_TRUE(Shows(pdf, "Messbericht der Nachhallzeit gemäß DIN3382"));
}

TEST_F(BuildPdf, LongTitleIsSetSmaller) {
    struct Case {
        std::string title;
        const char* size;
    };
    const std::string a80(80, 'a');
    // 80 characters still get 20 pt, the 81st brings 12.4 pt. The third title has 70 + 10 = 80
    // characters but 70 + 2 x 10 = 90 bytes in UTF-8, so a limit in bytes would fail it.
    const Case cases[] = {
        {a80, "/F1 20 Tf"},
        {a80 + "b", "/F1 12.4 Tf"},
        // Characters count, not bytes: 80 characters of which ten are umlauts.
        {std::string(70, 'a') + "ääääääääää", "/F1 20 Tf"},
    };
    for (const Case& c : cases) {
        doc.m_title = c.title.c_str();
        std::string pdf = Build();
        // Both values are looked up in the uncompressed content stream. The height is 0.93 x
        // 841.89 + 10 = 782.9577 + 10 = 792.9577.
        EXPECT_NE(pdf.find(c.size), std::string::npos) << c.title;
        // The baseline stays 10 pt above the title rule (93 % of 841.89 pt) for either size.
        EXPECT_NE(pdf.find(" 792.9577 Td\n"), std::string::npos) << c.title;
    }
}

TEST_F(BuildPdf, MissingPlotWritesNothing) {
    // A bare name is looked up in m_outputFolder, which is why the expected message holds the full
    // path with dir.
    doc.m_plotFile = "nothere.png";
    testing::internal::CaptureStderr();
    std::string pdf = Build(-1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(pdf.empty());
    EXPECT_FALSE(Exists(Out()));
    EXPECT_FALSE(Exists(Out() + ".part"));
    EXPECT_NE(err.find("can't find plotfile '" + dir + "/nothere.png'\n"), std::string::npos) << err;
    EXPECT_NE(err.find("ERROR: error_no=1017, detail_no="), std::string::npos) << err;
}

TEST_F(BuildPdf, PlotAndOutputPaths) {
    // Only the plot's name: found in the data file's folder, whatever the current folder.
    Copy(ExamplePlot(), dir + "/reverb.png");
    doc.m_plotFile = "reverb.png";
    // With a file of this name in the current folder the build could succeed without looking
    // beside the data.
    ASSERT_FALSE(Exists("reverb.png"));
    EXPECT_EQ(Build().compare(0, 5, "%PDF-"), 0);

    // An output file with a folder of its own is saved there.
    std::string other = MakeTempDir() + "/elsewhere.pdf";
    doc.m_outputFile = other.c_str();
    EXPECT_STREQ(doc.GetOutputPath(), other.c_str());
    // The build above left report.pdf here; without removing it the last check would find the old
    // file.
    remove(Out().c_str());
    // Called directly because Build() would read Out(). The plot is still the bare name, so it
    // must be found through m_outputFolder, not through the folder of the output file.
    EXPECT_EQ(doc.BuildPdf(), 0);
    EXPECT_TRUE(Exists(other));
    EXPECT_FALSE(Exists(Out()));
}

// A file name with a slash in it is used as it stands, even a relative one. Any other name is
// joined to the folder with one slash: "/data/room" and "/data/room/" give the same path, and an
// empty folder adds no slash.
TEST(CReportDocument, OutputPathRule) {
    struct Case {
        const char* folder;
        const char* file;
        const char* want;
    };
    const Case cases[] = {
        {"/data/room", "r.pdf", "/data/room/r.pdf"},
        {"/data/room/", "r.pdf", "/data/room/r.pdf"},
        {"", "r.pdf", "r.pdf"},
        {"/data/room", "/tmp/x/r.pdf", "/tmp/x/r.pdf"},
        {"/data/room", "sub/r.pdf", "sub/r.pdf"},
        {"/", "r.pdf", "/r.pdf"},
    };
    for (const Case& c : cases) {
        CReportDocument d;
        d.m_outputFolder = c.folder;
        d.m_outputFile = c.file;
        EXPECT_STREQ(d.GetOutputPath(), c.want) << c.folder << " + " << c.file;
    }
}

TEST_F(BuildPdf, FailedSaveLeavesNoFile) {
    doc.m_outputFolder = (dir + "/missing").c_str();
    testing::internal::CaptureStderr();
    EXPECT_EQ(doc.BuildPdf(), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ERROR: error_no="), std::string::npos) << err;
    EXPECT_FALSE(Exists(dir + "/missing"));
}

TEST_F(BuildPdf, BrokenPicturesFail) {
    std::ofstream(dir + "/broken.png") << "not a picture";
    std::ofstream(dir + "/broken.jpg") << "not a picture";
    // A PNG cut short after its header: the picture library would abort the program on it.
    std::ofstream(dir + "/cut.png", std::ios::binary) << ReadFile(ExamplePlot()).substr(0, 200);
    // Index 1 is the good plot, paired in the loop with the broken logo; the other two runs have a
    // good logo. The 200 bytes of cut.png hold the 8-byte signature and the 25-byte IHDR chunk, so
    // it still looks like a PNG at its start.
    const std::string plots[] = {dir + "/broken.png", ExamplePlot(), dir + "/cut.png"};
    for (int which = 0; which < 3; ++which) {
        doc.m_plotFile = plots[which].c_str();
        doc.m_logoFile = which == 1 ? (dir + "/broken.jpg").c_str() : ExampleLogo().c_str();
        testing::internal::CaptureStderr();
        EXPECT_EQ(doc.BuildPdf(), -1) << which;
        std::string msg = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(msg.find("ERROR: error_no=") != std::string::npos ||
                    msg.find("error: cannot load the picture '" + dir) != std::string::npos)
            << msg;
        EXPECT_FALSE(Exists(Out()));
    }
    // A missing logo is left out silently.
    doc.m_logoFile = (dir + "/nologo.jpg").c_str();
    // The loop ends with the cut PNG set, so the good plot has to be put back.
    doc.m_plotFile = ExamplePlot().c_str();
    std::string pdf = Build();
    EXPECT_EQ(CountOf(pdf, "/Subtype /Image"), 1);
}

TEST_F(BuildPdf, DescriptionShorterThanLines) {
    doc.m_lines.RemoveAll();
    doc.m_description.RemoveAll();
    doc.m_lines.Add("erster Wert");
    doc.m_lines.Add("zweiter Wert");
    doc.m_lines.Add("dritter Wert");
    doc.m_description.Add("Bezeichnung");
    std::string pdf = Build();
    EXPECT_TRUE(Shows(pdf, "dritter Wert"));
    EXPECT_TRUE(Shows(pdf, "Bezeichnung"));
}

TEST_F(BuildPdf, ResultTableColumns) {
    doc.m_resultBox.Empty();
    doc.m_resultTableNColumns = 7;
    // Each list gets one cell, numbered from 1: list 0 holds "Spalte 1". Seven columns are asked
    // for, and the first five must appear.
    for (int c = 0; c < CReportDocument::kResultTableLists; ++c) {
        CString s;
        s.Format("Spalte %d", c + 1);
        doc.m_resultTableCol[c].Add(s);
    }
    std::string pdf = Build();
    for (int c = 1; c <= 5; ++c) {
        EXPECT_TRUE(Shows(pdf, "Spalte " + std::to_string(c))) << c;
    }
    EXPECT_NE(pdf.find("/F1 8 Tf"), std::string::npos);

    // An absurd column count from a data file must not exhaust memory.
    doc.m_resultTableNColumns = 2000000000;
    EXPECT_EQ(doc.BuildPdf(), 0);
}

TEST_F(BuildPdf, FooterEndsAtTheRightEdge) {
    doc.m_responsibleCompany.Empty();
    doc.m_date = "17.1.2013";
    std::string pdf = Build();
    PdfPage probe;
    CReportFont font;
    // A libHaru font belongs to one document, so the probe loads its own copy. TextWidth measures
    // with the page's current font and size, which must be set first and match the footer's 8 pt.
    ASSERT_TRUE(font.LoadEmbedded(probe.doc));
    HPDF_Page_SetFontAndSize(probe.page, font.Main(), 8);
    float w = HPDF_Page_TextWidth(probe.page, "17.1.2013 /  ");
    // The text's left end plus its width must give 595.276 x 0.95 = 565.51; its baseline lies at
    // 841.89 x 0.03 + 2 = 27.26.
    const float xR = 595.276f * 0.95f;
    bool found = false;
    for (const TextPos& p : TextPositions(pdf))
        if (std::abs(p.y - (841.89f * 0.03f + 2)) < 0.01 && std::abs(p.x + w - xR) < 0.01)
            found = true;
    EXPECT_TRUE(found);
    EXPECT_TRUE(Shows(pdf, "17.1.2013 /  "));
}

TEST_F(BuildPdf, ResultBoxKeepsEveryWord) {
    // One word wider than the page would end the box there; the rest must still be shown.
    doc.m_resultBox = (std::string(150, 'W') + " Ende").c_str();
    std::string pdf = Build();
    // Joined without separators, so a word cut over several lines is whole again. The blank before
    // "Ende" must therefore be among the shown strings.
    std::string all;
    for (const std::string& line : ShownStrings(pdf))
        all += line;
    EXPECT_NE(all.find(std::string(150, 'W') + " Ende"), std::string::npos);
}

namespace {

// First Td of the text object that shows the given string.
bool FirstTdOf(const std::string& pdf, const std::string& text, TextPos& pos) {
    for (size_t bt = pdf.find("BT\n"); bt != std::string::npos; bt = pdf.find("BT\n", bt + 3)) {
        size_t et = pdf.find("ET\n", bt);
        std::string block = pdf.substr(bt, et - bt);
        std::vector<std::string> shown = ShownStrings(block);
        std::vector<TextPos> td = TextPositions(block);
        // Just the first string of a text object counts, so a text further down in a block isn't
        // found. pos is left as it was when nothing matches.
        if (!shown.empty() && shown[0] == text && !td.empty()) {
            pos = td[0];
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(BuildPdf, DescriptionRowsMoveDownByTheirLines) {
    doc.m_description.RemoveAll();
    doc.m_lines.RemoveAll();
    doc.m_description.Add("Erste");
    doc.m_lines.Add("Putz auf Mauerwerk, abgehängte Akustikdecke aus Mineralfaserplatten, Fensterfront");
    doc.m_description.Add("Zweite");
    doc.m_lines.Add("eine Zeile");
    doc.m_description.Add("Dritte");
    doc.m_lines.Add("noch eine");
    std::string pdf = Build();
    TextPos first, second, third;
    // ASSERT, as the distances below need all three positions. PDF heights grow upwards, so an
    // earlier row has the larger y.
    ASSERT_TRUE(FirstTdOf(pdf, "Erste", first));
    ASSERT_TRUE(FirstTdOf(pdf, "Zweite", second));
    ASSERT_TRUE(FirstTdOf(pdf, "Dritte", third));
    // Two lines on the right, one on the left: 2 x 11.56 + 5; then one line: 11.56 + 5.
    EXPECT_NEAR(first.y - second.y, 28.12, 1e-3);
    EXPECT_NEAR(second.y - third.y, 16.56, 1e-3);
}
