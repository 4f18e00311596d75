/*
 * Follows a report from its data file to the finished PDF. The ReportDataFile tests write a data
 * file and read it into a CReportDocument, without building anything. The Leafrend tests put a
 * data file and its pictures in a temporary folder and run the program, either in this process
 * through RunLeafrend or as a separate program through Capture. They then check the exit code, the
 * messages and the PDF, partly with the poppler tools; where those tools are not installed, the
 * checks that depend on them are skipped.
 */
#include "pdf_report/leafrend_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "pdf_report/report_document.h"
#include "platform/graphics/image_file.h"
#include "room_projects/report_data.h"
#include "tests/pdf_report/pdf_page.h"
#include "tests/support/build_paths.h"
#include "tests/support/gdi_test_util.h"

namespace {

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Binary mode keeps the bytes as given, which the CRLF and Windows-1252 cases rely on. The file is
// closed when the statement ends, so it can be read at once.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void CopyFile(const std::string& from, const std::string& to) {
    WriteText(to, ReadFile(from));
}

// Calls the entry point in this process, with the argument list a shell would pass: argc is 2 and
// a null pointer ends argv. The strings are local copies because argv takes writable characters.
int RunLeafrend(const std::string& dataFile) {
    std::string arg = dataFile;
    char prog[] = "leafrend";
    char* argv[] = {prog, &arg[0], nullptr};
    return LeafrendMain(2, argv);
}

// Runs a command line of fixed, quoted arguments and returns its standard output.
std::string Capture(const std::string& command, int* status = nullptr) {
    std::string out;
    // The pipe carries standard output; a caller that wants the error messages too adds 2>&1 to
    // the command. If popen fails, the result is empty and *status is not touched, so callers
    // start it at -1.
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    // Reads to the end before pclose waits for the command, which could otherwise block on a full
    // pipe.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int st = pclose(p);
    // The exit code counts just for a normal end; a shell ended by a signal gives -1, which no
    // exit code can equal.
    if (status)
        *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// "command -v" prints something when the shell finds the tool and nothing when it doesn't, so the
// length of the output is the answer.
bool HaveTool(const char* name) {
    return Capture(std::string("command -v ") + name).size() > 0;
}

// Texts with umlauts, a superscript, a degree sign and decimal commas, to show that they survive
// the file. The left result box and the result table are not set, which the round trip uses to
// check keys that are left out.
CReportData SampleData() {
    CReportData r;
    r.m_outputFile = "Nachhall.pdf";
    r.m_title = "Messbericht der Nachhallzeit gemäß DIN3382";
    r.m_titleDescription = "Angaben zum Raum und zur Messdurchführung";
    r.m_titleTablePicture = "Nachhallzeit in 1/3-Oktavbändern";
    r.m_resultBox = "Mittlere Nachhallzeit 0,61 s";
    r.m_plotFile = "reverb.png";
    r.m_logoFile = "logo.jpg";
    r.m_date = "14.03.2025";
    r.m_responsibleCompany = "Ingenieurbüro Weiß";
    r.m_description.Add("Raumvolumen");
    r.m_lines.Add("215 m³");
    r.m_description.Add("Temperatur");
    r.m_lines.Add("21 °C, Größe µ");
    r.m_col1.m_title = "Frequenz";
    r.m_col1.m_title1 = "[Hz]";
    r.m_col2.m_title = "T20";
    r.m_col2.m_title1 = "[s]";
    for (const char* f : {"125", "250", "500"})
        r.m_col1.m_data.Add(f);
    for (const char* t : {"0,74", "0,65", "0,61"})
        r.m_col2.m_data.Add(t);
    return r;
}

void ExpectSameArray(const CStringArray& a, const CStringArray& b, const char* what) {
    // The sizes must agree before the loop indexes both arrays. ASSERT leaves just this helper;
    // the calling test goes on with its next check.
    ASSERT_EQ(a.GetSize(), b.GetSize()) << what;
    for (int i = 0; i < a.GetSize(); ++i)
        EXPECT_STREQ(a[i], b[i]) << what << " " << i;
}

// Changes the case of each line's part before its first '=', so "Title=Raum" becomes "TITLE=Raum".
// Values keep their case, and a line without '=' is copied unchanged.
std::string ChangeKeys(const std::string& text, bool upper) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        size_t eq = line.find('=');
        for (size_t i = 0; i < (eq == std::string::npos ? 0 : eq); ++i)
            line[i] = static_cast<char>(upper ? toupper(line[i]) : tolower(line[i]));
        out += line;
        // A last line without a line feed is kept without one, so the text keeps its length.
        if (nl == std::string::npos)
            break;
        out += '\n';
        pos = nl + 1;
    }
    return out;
}

// Puts a carriage return before each line feed: "a\nb" of 3 bytes becomes "a\r\nb" of 4.
std::string ToCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

TEST(ReportDataFile, WriterToReaderRoundTrip) {
    const std::string dir = MakeTempDir();
    const std::string path = dir + "/report.data";
    const CReportData data = SampleData();
    data.Write(path.c_str(), "");
    // Taken before the loop, which writes each variant over the same file.
    const std::string written = ReadFile(path);
    ASSERT_FALSE(written.empty());

    // Keys must be found in either case, and a carriage return at a line's end must not become
    // part of a value.
    const std::string variants[] = {written, ChangeKeys(written, true), ChangeKeys(written, false),
                                    ToCrLf(written)};
    for (const std::string& v : variants) {
        WriteText(path, v);
        // A new document for each variant, so values read from an earlier one can't hide a key
        // that was missed.
        CReportDocument doc;
        doc.SetDefaults();
        doc.Read(path.c_str(), "");
        SCOPED_TRACE(v.substr(0, 60));
        EXPECT_STREQ(doc.m_outputFile, data.m_outputFile);
        EXPECT_STREQ(doc.m_title, data.m_title);
        EXPECT_STREQ(doc.m_titleDescription, data.m_titleDescription);
        EXPECT_STREQ(doc.m_titleTablePicture, data.m_titleTablePicture);
        EXPECT_STREQ(doc.m_resultBox, data.m_resultBox);
        EXPECT_STREQ(doc.m_plotFile, data.m_plotFile);
        EXPECT_STREQ(doc.m_logoFile, data.m_logoFile);
        EXPECT_STREQ(doc.m_date, data.m_date);
        EXPECT_STREQ(doc.m_responsibleCompany, data.m_responsibleCompany);
        ExpectSameArray(doc.m_description, data.m_description, "Description");
        ExpectSameArray(doc.m_lines, data.m_lines, "Lines");
        EXPECT_STREQ(doc.m_col1Title, data.m_col1.m_title);
        EXPECT_STREQ(doc.m_col1Title1, data.m_col1.m_title1);
        ExpectSameArray(doc.m_col1Data, data.m_col1.m_data, "Col 1 data");
        EXPECT_STREQ(doc.m_col2Title, data.m_col2.m_title);
        EXPECT_STREQ(doc.m_col2Title1, data.m_col2.m_title1);
        ExpectSameArray(doc.m_col2Data, data.m_col2.m_data, "Col 2 data");
        // Keys the writer leaves out read as empty.
        EXPECT_TRUE(doc.m_resultBoxLeft.IsEmpty());
        EXPECT_EQ(doc.m_resultTableNColumns, 0);
    }
}

TEST(ReportDataFile, ReaderDefaultsAndLimits) {
    const std::string dir = MakeTempDir();
    const std::string path = dir + "/report.data";
    const std::string long300(300, 'x');
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "ä";
    // The count decides over the elements: Lines.Cnt=0 drops the "stale" entry, while Col 1
    // data.Cnt=2 gives two elements although one is there. Keys count from 1 and the arrays from
    // 0, so "Result table Col 2.1" ends up in m_resultTableCol[1][0].
    WriteText(path, "[]\n"
                    "Output file=only.pdf\n"
                    "Title=" +
                        long300 +
                        "\n"
                        "Title description=" +
                        umlauts +
                        "\n"
                        "Lines.Cnt=0\nLines.1=stale\n"
                        "Description.Cnt=-3\n"
                        "Col 1 data.Cnt=2\nCol 1 data.1=125\n"
                        "Result table N columns=3\n"
                        "Result table Col 2.Cnt=1\nResult table Col 2.1=B1\n"
                        "Result box left=links\n");
    CReportDocument doc;
    doc.SetDefaults();
    doc.Read(path.c_str(), "");
    EXPECT_STREQ(doc.m_outputFile, "only.pdf");
    // Both texts have 300 characters and are cut to 254. The umlauts take 2 bytes each in UTF-8,
    // so their 600 bytes become 508.
    EXPECT_EQ(doc.m_title.GetLength(), 254);
    EXPECT_EQ(doc.m_titleDescription.GetLength(), 2 * 254) << "cut by characters, not bytes";
    EXPECT_STREQ(doc.m_titleTablePicture, "Nachhallzeit in 1/3-Oktavbändern")
        << "missing key keeps the default";
    EXPECT_TRUE(doc.m_lines.IsEmpty());
    EXPECT_TRUE(doc.m_description.IsEmpty()) << "a negative count is an empty list";
    ASSERT_EQ(doc.m_col1Data.GetSize(), 2);
    EXPECT_STREQ(doc.m_col1Data[0], "125");
    EXPECT_STREQ(doc.m_col1Data[1], "") << "a missing element reads empty";
    EXPECT_TRUE(doc.m_resultBox.IsEmpty()) << "result box reads as empty when missing";
    EXPECT_STREQ(doc.m_resultBoxLeft, "links");
    EXPECT_EQ(doc.m_resultTableNColumns, 3);
    ASSERT_EQ(doc.m_resultTableCol[1].GetSize(), 1);
    EXPECT_STREQ(doc.m_resultTableCol[1][0], "B1");
    EXPECT_STREQ(doc.m_date, "17.1.2013");

    // A missing file leaves the default texts; the lists are emptied before they are read.
    CReportDocument none;
    none.SetDefaults();
    // Makes sure that there are rows to lose, or the empty lists after Read would prove nothing.
    EXPECT_EQ(none.m_lines.GetSize(), 9);
    none.Read((dir + "/absent.data").c_str(), "");
    EXPECT_STREQ(none.m_outputFile, "Demo_DIN3382.pdf");
    EXPECT_STREQ(none.m_plotFile, "reverb.png");
    EXPECT_TRUE(none.m_lines.IsEmpty());
    EXPECT_TRUE(none.m_description.IsEmpty());
}

TEST(Leafrend, OnlyAnOutputFileGivesThatFileBesideTheData) {
    const std::string dir = MakeTempDir();
    // The data file names no plot, so the default reverb.png is used and has to lie beside the
    // data.
    CopyFile(ExamplePlot(), dir + "/reverb.png");
    WriteText(dir + "/report.data", "[]\nOutput file=only.pdf\n");
    EXPECT_EQ(RunLeafrend(dir + "/report.data"), 0);
    std::string pdf = ReadFile(dir + "/only.pdf");
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    // The default titles, and the demo rows are gone with the lists read from the file.
    std::vector<std::string> shown = ShownStrings(pdf);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Nachhallzeit in 1/3-Oktavbändern"), shown.end());
    EXPECT_EQ(pdf.find("Seminarraum"), std::string::npos);
}

TEST(Leafrend, LineBreakEscapes) {
    const std::string dir = MakeTempDir();
    CopyFile(ExamplePlot(), dir + "/reverb.png");
    // The doubled backslash puts a backslash and an n into the file, not a line feed. In the
    // result boxes and in Lines this pair breaks the line; in Description it stays as text.
    WriteText(dir + "/report.data", "[]\nOutput file=r.pdf\n"
                                    "Result box=oben\\nunten\n"
                                    "Result box left=links\\nzwei\n"
                                    "Lines.Cnt=1\nLines.1=Wert\\nzweite Zeile\n"
                                    "Description.Cnt=1\nDescription.1=Name\\nbleibt\n");
    ASSERT_EQ(RunLeafrend(dir + "/report.data"), 0);
    std::vector<std::string> shown = ShownStrings(ReadFile(dir + "/r.pdf"));
    // Compares whole strings, so "oben" counts just when it was shown apart from "unten".
    auto has = [&](const std::string& s) { return std::find(shown.begin(), shown.end(), s) != shown.end(); };
    for (const char* s : {"oben", "unten", "links", "zwei", "Wert", "zweite Zeile", "Name\\nbleibt"})
        EXPECT_TRUE(has(s)) << s;
}

TEST(Leafrend, FailuresGiveANonZeroExitAndNoPdf) {
    const std::string dir = MakeTempDir();
    WriteText(dir + "/report.data", "[]\nOutput file=r.pdf\nPlot file=missing.png\n");
    testing::internal::CaptureStderr();
    EXPECT_NE(RunLeafrend(dir + "/report.data"), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("can't find plotfile '" + dir + "/missing.png'\n"), std::string::npos) << err;
    EXPECT_FALSE(Exists(dir + "/r.pdf"));

    // Paths are taken up to 1023 characters.
    std::string longPath = dir + "/" + std::string(1100, 'd') + "/report.data";
    testing::internal::CaptureStderr();
    EXPECT_NE(RunLeafrend(longPath), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("too long"), std::string::npos);
}

TEST(Leafrend, ExampleReportEndToEnd) {
    // The program itself on the example in the repository, checked with the poppler tools.
    const std::string dir = MakeTempDir();
    // Works on copies, so the PDF is saved in the temporary folder and not among the examples.
    for (const char* f : {"report.data", "reverb.png", "logo.jpg"})
        CopyFile(std::string(kSourceDir) + "/examples/" + f, dir + "/" + f);
    int status = -1;
    // Run from the data folder: the example names its logo without a folder.
    Capture("cd '" + dir + "' && '" + kLeafrendProgram + "' '" + dir + "/report.data'", &status);
    ASSERT_EQ(status, 0);
    const std::string pdfPath = dir + "/Nachhallzeit_Seminarraum_1.14.pdf";
    std::string pdf = ReadFile(pdfPath);
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(CountOf(pdf, "/Subtype /Image"), 2) << "plot and logo";

    // Stands after the checks that need no tools, so those still count on a machine without
    // poppler.
    if (!HaveTool("pdftotext") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils not installed";
    // The "-" sends the text to standard output, where Capture reads it.
    std::string text = Capture("pdftotext -enc UTF-8 '" + pdfPath + "' -", &status);
    ASSERT_EQ(status, 0);
    for (const char* s :
         {"Messbericht der Nachhallzeit gemäß DIN3382", "Angaben zum Raum und zur Messdurchführung",
          "Wände und Decke", "Möblierung", "215 m³", "21 °C", "20,8 µs", "Außenwand", "Größe",
          "Höhe der Mikrofone 1,2 m", "Frequenz", "[Hz]", "5000", "0,48", "Toleranzbereich.",
          "14.03.2025 / Ingenieurbüro"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    // With -singlefile no page number is added to the name, so "page" becomes page.png.
    Capture("pdftoppm -r 30 -png -singlefile '" + pdfPath + "' '" + dir + "/page'", &status);
    EXPECT_EQ(status, 0);
    std::string png = ReadFile(dir + "/page.png");
    // Must be fatal: compare(1, ...) on an empty string would throw. Byte 0 of the PNG signature
    // is no letter, so the name is compared from byte 1.
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
}

TEST(Leafrend, ReportWithAPlotEngineChart) {
    // The example chart drawn by the plot engine as the report's plot picture.
    const std::string dir = MakeTempDir();
    int status = -1;
    Capture(std::string("'") + kPlotChartProgram + "' '" + dir + "/chart.png' 2>/dev/null", &status);
    ASSERT_EQ(status, 0);
    CImageFile chart;
    ASSERT_TRUE(chart.Load((dir + "/chart.png").c_str()));
    EXPECT_EQ(chart.GetWidth(), 800);
    std::string data = ReadFile(std::string(kSourceDir) + "/examples/report.data");
    const size_t plot = data.find("Plot file=reverb.png");
    // replace() would throw on npos, so the test stops here if the example no longer has this
    // line.
    ASSERT_NE(plot, std::string::npos);
    data.replace(plot, std::string("Plot file=reverb.png").size(), "Plot file=" + dir + "/chart.png");
    WriteText(dir + "/report.data", data);
    CopyFile(std::string(kSourceDir) + "/examples/logo.jpg", dir + "/logo.jpg");
    Capture("cd '" + dir + "' && '" + kLeafrendProgram + "' '" + dir + "/report.data'", &status);
    ASSERT_EQ(status, 0);
    const std::string pdfPath = dir + "/Nachhallzeit_Seminarraum_1.14.pdf";
    const std::string pdf = ReadFile(pdfPath);
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(CountOf(pdf, "/Subtype /Image"), 2) << "chart and logo";
    if (!HaveTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils not installed";
    Capture("pdftoppm -r 60 -png -singlefile '" + pdfPath + "' '" + dir + "/page'", &status);
    ASSERT_EQ(status, 0);
    CImageFile page;
    ASSERT_TRUE(page.Load((dir + "/page.png").c_str()));
    // The chart's plot background and its blue spectrum show on the page.
    int background = 0, blue = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x) {
            const COLORREF c = page.GetPixelColor(x, y);
            background += c == RGB(210, 210, 210);
            blue += GetBValue(c) > 180 && GetRValue(c) < 90 && GetGValue(c) < 90;
        }
    // 270 x 200 is 54000 pixels, so the limit of 5000 leaves much room for curves, grid and text
    // over the background.
    EXPECT_GT(background, 5000) << "the plot area, about 270 x 200 pixels at 60 dpi";
    EXPECT_GT(blue, 50);
}

namespace {

// A plain picture of the given size.
void WritePng(const std::string& path, int width, int height) {
    Canvas cv(width, height, RGB(40, 90, 200));
    CImageFile img;
    ASSERT_TRUE(img.CreateFromDC(cv.dc));
    ASSERT_TRUE(img.Save(path.c_str(), IMAGE_FORMAT_PNG));
}

// Keeps the pixel size stored in the PDF apart from the size on the page in points, so a test can
// tell scaling from resampling.
struct DrawnImage {
    int width, height; // pixels
    double ptWidth, ptHeight;
};

// The pictures of a PDF with their drawn size (pixels / ppi x 72) as pdfimages lists them.
std::vector<DrawnImage> ListImages(const std::string& pdfPath) {
    std::vector<DrawnImage> out;
    std::istringstream in(Capture("pdfimages -list '" + pdfPath + "' 2>/dev/null"));
    std::string line;
    while (std::getline(in, line)) {
        int page, num, w, h, comp, bpc, obj, gen;
        double xppi, yppi;
        char type[16], color[16], enc[16], interp[16];
        // Lines that don't give all 14 values, such as the table's heading, are passed over. The
        // %15s limits leave room for the closing null in the 16-byte buffers.
        if (sscanf(line.c_str(), "%d %d %15s %d %d %15s %d %d %15s %15s %d %d %lf %lf", &page, &num, type, &w,
                   &h, color, &comp, &bpc, enc, interp, &obj, &gen, &xppi, &yppi) == 14)
            out.push_back({w, h, w / xppi * 72, h / yppi * 72});
    }
    return out;
}

} // namespace

TEST(Leafrend, KeepsEveryCharacter) {
    if (!HaveTool("pdftotext") || !HaveTool("pdffonts"))
        GTEST_SKIP() << "poppler-utils not installed";
    // Mathematical signs, an arrow, and Greek, Polish and Cyrillic letters, which Windows-1252
    // can't hold, so any step through that code page would lose them.
    const std::string special = "−20 dB → ≤ 3 Ω, Łódź, Привет";
    // The check mark is not in Liberation Sans: it comes from the fallback face.
    struct Case {
        std::string data;
        std::vector<std::string> want;
    };
    // In the second case the byte E4 before "n" is no valid UTF-8 sequence, so the whole file
    // counts as Windows-1252: E4 is ä, 80 is €, and C3 A4 becomes the two characters Ã¤ instead of
    // one ä.
    const Case cases[] = {
        {"Title=" + special + "\nLines.Cnt=1\nLines.1=" + special +
             " ✓\nDescription.Cnt=1\nDescription.1=Ω\n" + "Result box=" + special +
             "\nResponsible Company=Łódź\n",
         {special, special + " ✓", "Łódź"}},
        // Not valid UTF-8: the file is Windows-1252, its C3 A4 included.
        {"Title=W\xE4nde \x80 \xC3\xA4\n", {"Wände € Ã¤"}},
    };
    for (const Case& c : cases) {
        const std::string dir = MakeTempDir();
        CopyFile(ExamplePlot(), dir + "/reverb.png");
        WriteText(dir + "/report.data", "[]\nOutput file=r.pdf\n" + c.data);
        ASSERT_EQ(RunLeafrend(dir + "/report.data"), 0);
        int status = -1;
        const std::string text = Capture("pdftotext -enc UTF-8 '" + dir + "/r.pdf' - 2>/dev/null", &status);
        ASSERT_EQ(status, 0);
        for (const std::string& s : c.want)
            EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
        // No text used here has a question mark, so one on the page would be a replacement for a
        // lost character.
        EXPECT_EQ(text.find('?'), std::string::npos) << text;
        const std::string fonts = Capture("pdffonts '" + dir + "/r.pdf' 2>/dev/null");
        // name, type "CID TrueType", encoding, embedded yes, subset yes, ToUnicode yes
        EXPECT_NE(fonts.find("+LiberationSans                CID TrueType      Identity-H       yes yes yes"),
                  std::string::npos)
            << fonts;
        // The first case has three expected texts and is the one with the check mark, so the
        // fallback face must be embedded there. The second has one text and doesn't need that
        // face.
        if (c.want.size() > 1) {
            EXPECT_NE(fonts.find("+DejaVuSans"), std::string::npos) << fonts;
        }
    }
}

TEST(Leafrend, LargePicturesAreScaledIntoTheirFrame) {
    if (!HaveTool("pdfimages"))
        GTEST_SKIP() << "poppler-utils not installed";
    const double W = 595.276, H = 841.89;
    // The frame's right edge is at 0.95 x 595.276 = 565.51 pt and the footer rule at 84.19 pt.
    const double xR = 0.95 * W, footerRule = 0.10 * H;
    struct Case {
        int width, height;
        double ptWidth, ptHeight; // < 0: scaled to fit, checked against the frame
    };
    const Case cases[] = {
        {800, 600, 360, 300}, // 0.45 x 800, 0.5 x 600: fits as it is
        {4000, 300, -1, -1},  // 1800 pt wide at the plain size
        {300, 3000, -1, -1},  // 1500 pt high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string dir = MakeTempDir();
        WritePng(dir + "/plot.png", c.width, c.height);
        WriteText(dir + "/report.data", "[]\nOutput file=r.pdf\nPlot file=plot.png\n");
        ASSERT_EQ(RunLeafrend(dir + "/report.data"), 0);
        std::vector<DrawnImage> images = ListImages(dir + "/r.pdf");
        ASSERT_GE(images.size(), 1u);
        const DrawnImage& plot = images[0];
        // Confirms that the first picture listed is the plot, and that it was stored with its own
        // pixels instead of being resampled.
        ASSERT_EQ(plot.width, c.width);
        if (c.ptWidth > 0) {
            EXPECT_NEAR(plot.ptWidth, c.ptWidth, 1);
            EXPECT_NEAR(plot.ptHeight, c.ptHeight, 1);
            continue;
        }
        // Drawn from x = 200 pt with its top below the headings: inside the frame and above the
        // footer rule, with both factors alike.
        EXPECT_LE(200 + plot.ptWidth, xR + 1);
        // The height available between the title rule and the footer rule is 782.96 - 84.19 =
        // 698.77 pt, far less than the 1500 pt of the tall picture.
        EXPECT_LT(plot.ptHeight, 0.93 * H - footerRule);
        // The unscaled sizes give the ratio: 1800 / 150 = 12 for the wide picture and 135 / 1500 =
        // 0.09 for the tall one. The tolerance is 2 % of the ratio, because a fixed one could not
        // suit both.
        EXPECT_NEAR(plot.ptWidth / plot.ptHeight, 0.45 * c.width / (0.5 * c.height),
                    0.02 * plot.ptWidth / plot.ptHeight);
        if (c.width > c.height) {
            // The wide picture has 565.51 - 200 = 365.51 pt to fill, so it is drawn at about a
            // fifth of its plain 1800 pt.
            EXPECT_NEAR(200 + plot.ptWidth, xR, 1) << "as wide as the frame allows";
        }
    }
}

TEST(Leafrend, UsageAndMissingDataFile) {
    int status = -1;
    const std::string usage = Capture(std::string("'") + kLeafrendProgram + "' --help", &status);
    EXPECT_EQ(status, 0);
    // rfind with position 0 can match just at the start, so the usage text must be the first thing
    // printed.
    EXPECT_EQ(usage.rfind("Usage: leafrend", 0), 0u) << usage;

    const std::string dir = MakeTempDir();
    const std::string err =
        Capture("cd '" + dir + "' && '" + kLeafrendProgram + "' '" + dir + "/absent.data' 2>&1", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("error: the report data file '" + dir + "/absent.data' does not exist"),
              std::string::npos)
        << err;
    // Has to run before report.data is written below. The -A option lists hidden files too, so any
    // file left in the folder would show.
    EXPECT_EQ(Capture("ls -A '" + dir + "'"), "") << "no PDF written";

    // A missing picture: the program's line, the library's numbers and what failed.
    WriteText(dir + "/report.data", "[]\nOutput file=r.pdf\nPlot file=missing.png\n");
    const std::string err2 =
        Capture("cd '" + dir + "' && '" + kLeafrendProgram + "' '" + dir + "/report.data' 2>&1", &status);
    EXPECT_NE(status, 0);
    // The three texts are searched one by one, so their order and whatever stands between them are
    // left open.
    for (const std::string& s :
         {std::string("can't find plotfile '" + dir + "/missing.png'"), std::string("ERROR: error_no=1017"),
          std::string("failed while loading the plot picture (a file could not be opened)")})
        EXPECT_NE(err2.find(s), std::string::npos) << s << "\n" << err2;
    EXPECT_FALSE(Exists(dir + "/r.pdf"));
}
