#include "pdf_report/report_document.h"

#include <hpdf.h>

#include <algorithm>
#include <cstdio>

#include "common/path_helpers.h"
#include "pdf_report/file_exists_for_read.h"
#include "pdf_report/pdf_error.h"
#include "pdf_report/pdf_text.h"
#include "pdf_report/png_check.h"
#include "pdf_report/read_profile_list.h"
#include "pdf_report/report_table.h"
#include "pdf_report/win1252.h"
#include "platform/system/profile.h"
#include "platform/system/special_folders.h"

namespace {

// A title longer than this is set smaller so that it stays on the line.
const int kLongTitle = 80;
const double kLongTitleScale = 0.62;
const double kRuleWidth = 2;
// The result table shares the width between its columns; more than this many columns is no table.
const int kMaxResultColumns = 50;
// The plot picture's left edge and the gap between it and the rule below it, in points.
const float kPlotX = 200;
const float kPlotGap = 16;

// libharu returns no image without raising an error for some damaged files.
void CheckImage(HPDF_Image image, const CString& path, const CPdfErrorState& err) {
    if (err.failed)
        throw CPdfError();
    if (!image) {
        fprintf(stderr, "error: cannot load the picture '%s'\n", path.GetString());
        throw CPdfError();
    }
}

void Rule(HPDF_Page page, float x0, float x1, float y) {
    HPDF_Page_SetLineWidth(page, kRuleWidth);
    HPDF_Page_MoveTo(page, x0, y);
    HPDF_Page_LineTo(page, x1, y);
    HPDF_Page_Stroke(page);
}

} // namespace

CString GetDefaultReportDataPath() {
    return JoinPath(GetModuleFolder(), "report.data");
}
CString GetDefaultLogoPath() {
    return JoinPath(GetModuleFolder(), "logo.jpg");
}

void CReportDocument::SetDefaults() {
    m_outputFile = "Demo_DIN3382.pdf";
    m_title = "Messbericht der Nachhallzeit gemäß DIN3382";
    m_titleDescription = "Angaben zum Raum und zur Messdurchführung";
    m_titleTablePicture = "Nachhallzeit in 1/3-Oktavbändern";
    m_resultBox = "Mittlere Nachhallzeit T20 (500 Hz bis 1 kHz): 0,98 s\\n"
                  "Die Anforderungen an die Nachhallzeit sind erfüllt.";
    m_resultBoxLeft.Empty();
    m_resultTableNColumns = 0;
    for (CStringArray& col : m_resultTableCol)
        col.RemoveAll();
    m_plotFile = "reverb.png";
    m_logoFile = GetDefaultLogoPath();
    m_date = "17.1.2013";
    m_responsibleCompany = "Quorvex Akustik-Messtechnik, Musterstraße 1, 12345 Musterstadt";
    m_col1Title.Empty();
    m_col1Title1.Empty();
    m_col1Data.RemoveAll();
    m_col2Title.Empty();
    m_col2Title1.Empty();
    m_col2Data.RemoveAll();

    static const char* const kDemoRows[][2] = {
        {"Raum", "Seminarraum 1.14"},
        {"Raumvolumen", "215 m³"},
        {"Wände und Decke", "Putz, Akustikdecke aus Mineralfaserplatten"},
        {"Möblierung", "Tische und Stühle für 30 Personen"},
        {"Besetzungszustand", "unbesetzt"},
        {"Temperatur und Luftfeuchte", "21 °C, 45 %"},
        {"Anregungssignal", "Sinus-Sweep, 10 s"},
        {"Messpositionen", "2 Lautsprecherpositionen, 3 Mikrofonpositionen"},
        {"Messgeräte", "Messmikrofon Klasse 1, Dodekaeder-Lautsprecher"},
    };
    m_description.RemoveAll();
    m_lines.RemoveAll();
    for (const auto& row : kDemoRows) {
        m_description.Add(row[0]);
        m_lines.Add(row[1]);
    }

    m_topMargin = 0.03;
    m_bottomMargin = 0.03;
    m_leftMargin = 0.05;
    m_rightMargin = 0.05;
    m_titleBand = 0.04;
    m_footerRule = 0.10;
    m_titleSize = 20;
    m_headingSize = 16;
    m_textSize = 10;
    m_resultBoxSize = 12;
    m_smallSize = 8;
}

void CReportDocument::Read(const CString& path, const CString& section) {
    auto text = [&](const char* key, const CString& def) {
        return ReadProfileString(path, section, key, def);
    };
    m_outputFile = text("Output file", m_outputFile);
    m_title = text("Title", m_title);
    ReadProfileList(path, section, "Lines", m_lines);
    ReadProfileList(path, section, "Description", m_description);
    m_titleDescription = text("Title description", m_titleDescription);
    m_titleTablePicture = text("Title table picture", m_titleTablePicture);
    m_resultBox = text("Result box", "");
    m_resultBoxLeft = text("Result box left", "");
    m_resultTableNColumns =
        static_cast<int>(GetPrivateProfileIntA(section, "Result table N columns", 0, path));
    for (int c = 0; c < kResultTableLists; ++c) {
        CString key;
        key.Format("Result table Col %d", c + 1);
        ReadProfileList(path, section, key, m_resultTableCol[c]);
    }
    m_plotFile = text("Plot file", m_plotFile);
    m_logoFile = text("Logo file", m_logoFile);
    m_date = text("Date", m_date);
    m_responsibleCompany = text("Responsible Company", m_responsibleCompany);
    m_col1Title = text("Col 1 title", "");
    m_col1Title1 = text("Col 1 title1", "");
    ReadProfileList(path, section, "Col 1 data", m_col1Data);
    m_col2Title = text("Col 2 title", "");
    m_col2Title1 = text("Col 2 title1", "");
    ReadProfileList(path, section, "Col 2 data", m_col2Data);
}

CString CReportDocument::GetOutputPath() const {
    if (m_outputFile.Find('/') >= 0)
        return m_outputFile;
    return JoinPath(m_outputFolder, m_outputFile);
}

int CReportDocument::BuildPdf() {
    CReportTable table;
    table.SetupTwoColumns();
    CReportColumn* c1 = table.GetColumn(0);
    CReportColumn* c2 = table.GetColumn(1);
    c1->m_title = m_col1Title;
    c1->m_title1 = m_col1Title1;
    c1->m_data.Copy(m_col1Data);
    c2->m_title = m_col2Title;
    c2->m_title1 = m_col2Title1;
    c2->m_data.Copy(m_col2Data);

    CPdfErrorState err;
    HPDF_Doc pdf = HPDF_New(OnPdfError, &err);
    if (!pdf) {
        fprintf(stderr, "error: cannot create PdfDoc object\n");
        return -1;
    }
    auto check = [&err]() {
        if (err.failed)
            throw CPdfError();
    };

    const CString outPath = GetOutputPath();
    // Saved under a temporary name first so that a failed save never leaves a partial PDF that a
    // caller would take for the report.
    const CString partPath = outPath + ".part";
    bool saving = false;
    const char* step = "starting the document";
    int result = -1;
    try {
        HPDF_SetCompressionMode(pdf, HPDF_COMP_IMAGE);
        HPDF_Page page = HPDF_AddPage(pdf);
        check();
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        const float W = HPDF_Page_GetWidth(page);
        const float H = HPDF_Page_GetHeight(page);
        step = "loading the report font";
        CReportFont font;
        if (!font.LoadEmbedded(pdf)) {
            check();
            fprintf(stderr, "error: the font Liberation Sans (fonts-liberation2) is not installed\n");
            throw CPdfError();
        }
        step = "laying out the page";

        const float xL = static_cast<float>(m_leftMargin * W);
        const float xR = static_cast<float>(W - m_rightMargin * W);
        const float yB = static_cast<float>(m_bottomMargin * H);
        const float xM = 0.35f * W;
        const float text = static_cast<float>(m_textSize);
        const float heading = static_cast<float>(m_headingSize);
        const float footerY = static_cast<float>(m_footerRule * H);

        // Frame and title
        HPDF_Page_SetLineWidth(page, kRuleWidth);
        HPDF_Page_Rectangle(page, xL, yB, static_cast<float>((1 - m_leftMargin - m_rightMargin) * W),
                            static_cast<float>((1 - m_topMargin - m_bottomMargin) * H));
        HPDF_Page_Stroke(page);
        double y = (1 - m_topMargin - m_titleBand) * H;
        Rule(page, xL, xR, static_cast<float>(y));
        float titleSize = static_cast<float>(m_titleSize);
        if (Utf8CharCount(m_title) > kLongTitle)
            titleSize = static_cast<float>(m_titleSize * kLongTitleScale);
        DrawTextCentered(page, W / 2, static_cast<float>(y + m_titleSize / 2), m_title, font, titleSize);
        y -= 1.5 * heading;
        DrawTextCentered(page, W / 2, static_cast<float>(y), m_titleDescription, font, heading);
        y -= text;
        check();

        // Description table: label right-aligned left of the split, value left-aligned right of it.
        for (int i = 0; i < m_lines.GetSize(); ++i) {
            // A shorter description list leaves the missing labels empty.
            CString label = i < m_description.GetSize() ? m_description[i] : CString();
            int left = DrawWrappedText(page, xL, static_cast<float>(y), xM - xL - 10, REPORT_ALIGN_RIGHT,
                                       label, font, text);
            int right = DrawWrappedText(page, xM + 10, static_cast<float>(y), xR - xM - 10, REPORT_ALIGN_LEFT,
                                        m_lines[i], font, text);
            y -= HPDF_Page_GetTextLeading(page) * std::max(left, right) + 5;
        }
        check();
        y -= heading;
        Rule(page, xL, xR, static_cast<float>(y));
        y -= 1.5 * heading;
        DrawTextCentered(page, W / 2, static_cast<float>(y), m_titleTablePicture, font, heading);
        y -= text;

        // Value table beside the plot
        table.m_x = 1.6f * xL;
        table.m_top = static_cast<float>(y);
        table.m_page = page;
        table.m_font = font;
        table.Draw();
        check();

        CString plotPath = m_plotFile;
        if (!FileExistsForRead(plotPath) && !m_outputFolder.IsEmpty())
            plotPath = JoinPath(m_outputFolder, m_plotFile);
        if (!FileExistsForRead(plotPath))
            fprintf(stderr, "can't find plotfile '%s'\n", plotPath.GetString());
        if (FileExistsForRead(plotPath) && !PngDecodes(plotPath)) {
            fprintf(stderr, "error: cannot load the picture '%s'\n", plotPath.GetString());
            throw CPdfError();
        }
        step = "loading the plot picture";
        HPDF_Image plot = HPDF_LoadPngImageFromFile(pdf, plotPath);
        CheckImage(plot, plotPath, err);
        step = "laying out the page";
        float plotW = 0.45f * HPDF_Image_GetWidth(plot);
        float plotH = 0.5f * HPDF_Image_GetHeight(plot);
        // A picture too large for its place is scaled down, keeping its aspect, so that it ends at the
        // frame's right edge and the rule below it stays above the footer rule.
        const float roomW = xR - kPlotX;
        const float roomH = static_cast<float>(y) - kPlotGap - footerY;
        const float scale = std::min({1.0f, roomW / plotW, roomH > 0 ? roomH / plotH : 1.0f});
        plotW *= scale;
        plotH *= scale;
        HPDF_Page_DrawImage(page, plot, kPlotX, static_cast<float>(y) - plotH, plotW, plotH);
        check();
        y -= std::max(table.GetHeight(), plotH) + kPlotGap;
        Rule(page, xL, xR, static_cast<float>(y));

        // Results
        if (!m_resultBox.IsEmpty()) {
            DrawTextRect(page, xL, static_cast<float>(y - 10), xR, yB, m_resultBox, font,
                         static_cast<float>(m_resultBoxSize), HPDF_TALIGN_CENTER);
        }
        if (!m_resultBoxLeft.IsEmpty()) {
            DrawTextRect(page, xL + 5, static_cast<float>(y - 5), xR, yB, m_resultBoxLeft, font,
                         static_cast<float>(m_smallSize), HPDF_TALIGN_LEFT);
        }
        if (m_resultTableNColumns > 0) {
            const int n = std::min(m_resultTableNColumns, kMaxResultColumns);
            HPDF_Page_SetFontAndSize(page, font.Main(), static_cast<float>(m_smallSize));
            CReportTable results;
            results.SetColumnCount(n);
            results.SetColumnWidth((xR - (xL + 150)) / n);
            results.SetFontSize(static_cast<float>(m_smallSize));
            results.SetDataAlignment(REPORT_ALIGN_LEFT);
            results.SetLineWidth(0);
            for (int c = 0; c < n && c < kResultTableLists; ++c)
                results.GetColumn(c)->m_data.Copy(m_resultTableCol[c]);
            results.m_x = xL + 150;
            results.m_top = static_cast<float>(y - 5);
            results.m_page = page;
            results.m_font = font;
            results.Draw();
            results.FreeColumns();
        }
        check();

        // Footer
        Rule(page, xL, xR, footerY);
        DrawTextRight(page, xR, yB + 0.2f * text, m_date + " / " + m_responsibleCompany + " ", font,
                      0.8f * text);
        if (FileExistsForRead(m_logoFile)) {
            step = "loading the logo";
            HPDF_Image logo = HPDF_LoadJpegImageFromFile(pdf, m_logoFile);
            CheckImage(logo, m_logoFile, err);
            HPDF_Page_DrawImage(page, logo, xL + 1.5f, yB + 1.5f, 0.2f * HPDF_Image_GetWidth(logo),
                                0.2f * HPDF_Image_GetHeight(logo));
        }
        check();

        step = "saving the PDF";
        saving = true;
        HPDF_SaveToFile(pdf, partPath);
        check();
        if (rename(partPath, outPath) != 0) {
            fprintf(stderr, "error: cannot write '%s'\n", outPath.GetString());
            throw CPdfError();
        }
        result = 0;
    } catch (...) {
        if (saving)
            remove(partPath);
        if (err.failed)
            fprintf(stderr, "error: the PDF library failed while %s (%s)\n", step,
                    DescribePdfError(err.error));
        result = -1;
    }
    HPDF_Free(pdf);
    return result;
}
