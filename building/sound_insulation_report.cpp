// The HTML report of the sound insulation dialog and its level charts.
#include <cmath>
#include <memory>
#include <vector>

#include "building/iso717_ratings.h"
#include "building/sound_insulation_dlg.h"
#include "common/float_matrix.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "noise_reports/audio_file_report.h"
#include "noise_reports/report_chart_pictures.h"
#include "room/report_version_lines.h"
#include "room_projects/reverb_band_tables.h"
#include "texts/lang_string.h"

namespace {

// Ties go upwards, so -2.5 becomes floor(-2.0) = -2. The PDF source has its own copy, and both
// must round alike for the page and the PDF to show the same terms.
int RoundHalfUp(double x) {
    return static_cast<int>(std::floor(x + 0.5));
}

CString Text(int id) {
    return GetLangString(id);
}

} // namespace

void CSoundInsulationDlg::CreateLevelChart(CString picture, const CLevelResultArray& levels, int kind, double low,
                                           double high, const CUIntArray* indexes) {
    CreateLevelChartPNG(picture, levels, kind, low, high, indexes);
}

// Turns each chosen record into a matrix of band centres and values, converts it to dB and draws
// all of them as curves in one picture. It is static, so that WriteSingleMeasurements can call it
// without a dialog.
void CSoundInsulationDlg::CreateLevelChartPNG(CString picture, const CLevelResultArray& levels, int kind,
                                              double low, double high, const CUIntArray* indexes) {
    // Without records no picture is written. The index limit below relies on this too, as it would
    // otherwise come out as -1.
    if (levels.GetSize() == 0)
        return;
    CAudioFileReport report;
    report.m_showLogo = 0;
    report.m_whiteBackground = 1;
    report.m_reportFolder.Empty();
    report.m_htmlPage = nullptr;
    CString title;
    title.Format("%s D'n dB", (const char*)Text(1000772));

    // An empty index list counts as no list, and all records are drawn.
    const bool listed = indexes && indexes->GetSize() > 0;
    const int curves = listed ? indexes->GetSize() : levels.GetSize();
    // The matrices belong to this vector, while the chart gets only raw pointers, so it must live
    // until createBandChart has returned. Moving a unique_ptr into the vector leaves the matrix at
    // its address, which keeps the pointers valid.
    std::vector<std::unique_ptr<CFloatMatrix>> rows;
    CFloatMatrixPtrArray pointers;
    for (int c = 0; c < curves; c++) {
        int index = listed ? static_cast<int>((*indexes)[c]) : c;
        // An index past the end falls back to the last record: with 5 records, index 7 draws
        // record 4.
        if (index >= levels.GetSize())
            index = levels.GetSize() - 1;
        const CLevelResult& record = levels[index];
        const float* centres = nullptr;
        const float* values = nullptr;
        int count = 0;
        record.getBandArrays(kind, low, high, centres, values, count);
        auto row = std::make_unique<CFloatMatrix>();
        // A record without bands in the range still adds its empty, titled matrix, so matrices and
        // chosen records stay in step.
        if (count > 0)
            row->SetFromFloats(centres, values, count);
        row->m_title = record.name;
        // The records hold amplitudes, so the dB value is 20 times the decimal logarithm: 10
        // becomes 20 dB. The conversion must run once per matrix, after the values are in.
        row->To20Log10();
        pointers.Add(row.get());
        rows.push_back(std::move(row));
    }
    // No page is passed, so the chart goes only into the picture file and the callers add the
    // image themselves.
    report.createBandChart(nullptr, picture, pointers, title);
}

// Starts with the general airborne line and lets the more special cases replace it. ResultBox
// words the PDF's rating in much the same way, so a change of wording usually concerns both.
CString CSoundInsulationDlg::FormatRatingLine(const CBuildingAcousticsRecord& r) {
    const int c = RoundHalfUp(r.m_C), ctr = RoundHalfUp(r.m_Ctr);
    CString line;
    line.Format("%s ISO 717-1  %sw (C;Ctr): %.0f (%i;%i)dB", (const char*)Text(1000867),
                (const char*)CBuildingAcousticsRecord::GetQuantityLabel(r.m_SubModeReporting, 1, r.m_SubMode),
                r.m_Rating, c, ctr);
    // Each Format replaces the whole line, so if several of these modes applied, the last one
    // would stand.
    if (r.IsWindowMode())
        line.Format("%s ISO 717-1  Rw1.9 (C;Ctr): %.0f (%i;%i)dB", (const char*)Text(1000745), r.m_Rating, c, ctr);
    if (r.IsElementMode())
        line.Format("%s ISO 717-1  Rw (C;Ctr): %.0f (%i;%i)dB", (const char*)Text(1000745), r.m_Rating, c, ctr);
    if (r.IsVentMode())
        line.Format("%s ISO 717-1  Dn,e,w (C;Ctr): %.0f (%i;%i)dB", (const char*)Text(1000760), r.m_Rating, c,
                    ctr);
    // Appended only after the overrides above, which would otherwise discard it.
    if (r.m_FrequencyRangeMode == 1)
        line.AppendFormat(" (C_50_5000;Ctr_50_5000): (%i;%i)dB", RoundHalfUp(r.m_CExt), RoundHalfUp(r.m_CtrExt));
    // For impact sound the line is built anew, which also drops an airborne extended term appended
    // just before; the impact term is then added on its own.
    if (r.m_Mode == 2) {
        line.Format("%s ISO 717-2  L'n,w (C1): %.0f (%i)dB", (const char*)Text(1000746), r.m_Rating, c);
        if (r.m_FrequencyRangeMode == 1)
            line.AppendFormat(" (C_50_2500;): (%i)dB", RoundHalfUp(r.m_CExt));
    }
    return line;
}

namespace {

// The single measurements of one room: per position, or all of them when there are several.
void WriteSingleMeasurements(CHtmlWriter& page, const CString& folder, const CString& title,
                             const CString& suffix, const CLevelResultArray& levels, const CUIntArray& counts,
                             int positions, bool perPosition) {
    if (perPosition) {
        // Both limits are needed: the position count and the list of microphone counts are
        // separate fields, and with 3 positions but 2 counts only two sections are written.
        for (int p = 0; p < positions && p < counts.GetSize(); p++) {
            CUIntArray indexes;
            // The records of all positions lie in one flat array; this collects the indexes of the
            // microphones of position p, so that table and chart show the same subset.
            for (int k = 0; k < static_cast<int>(counts[p]); k++)
                indexes.Add(static_cast<UINT>(CBuildingAcousticsRecord::GetPositionIndex(counts, p, k)));
            CString heading;
            heading.Format("%s %s #%i", (const char*)Text(1000753), (const char*)Text(1000706), p + 1);
            page.H3(heading);
            page.WriteLine(createBandLeqTable(levels, LEVEL_BANDS_THIRD_OCTAVE, 50, 5000, &indexes));
            CString name;
            // The position number keeps the pictures apart: for the title "wall" and the suffix
            // "_RXlevel.png", the first position gives "wall_LS1_RXlevel.png". Without it each
            // position would overwrite the picture of the one before.
            name.Format("%s_LS%i%s", (const char*)title, p + 1, (const char*)suffix);
            const CString picture = JoinPath(folder, name);
            CSoundInsulationDlg::CreateLevelChartPNG(picture, levels, LEVEL_BANDS_THIRD_OCTAVE, 50, 5000,
                                                     &indexes);
            // The page refers to the picture by its bare name, as both lie in the same folder, so
            // the folder can be moved as a whole.
            page.Image(StripPath(picture));
        }
    } else if (levels.GetSize() > 1) {
        // Reached only with at least two records; a lone measurement gets no section of its own
        // beside the averaged table.
        page.H3(Text(1000753));
        page.WriteLine(createBandLeqTable(levels, LEVEL_BANDS_THIRD_OCTAVE, 50, 5000));
        const CString picture = JoinPath(folder, title + suffix);
        CSoundInsulationDlg::CreateLevelChartPNG(picture, levels, LEVEL_BANDS_THIRD_OCTAVE, 50, 5000);
        page.Image(StripPath(picture));
    }
}

} // namespace

// Writes the page from top to bottom: partition, measured levels, reverberation, rating with
// chart, and the tables of the results. The record must have been evaluated before, as nothing
// here fills its results. The PDF comes last because it uses the result chart and the names set on
// the way.
void CSoundInsulationDlg::CreateReport(CString path) {
    const CBuildingAcousticsRecord& r = m_Record;
    const CString folder = GetFolderOfPath(path);
    const CString title = GetFileTitle(path);
    const bool airborne = r.m_Mode == 1;
    const bool perPosition = r.m_UsePositions != 0;
    // A bare file name, set early because the result chart is drawn under it and CreatePdfDocument
    // passes it on to the PDF program.
    m_PlotFile = title + "_NormSchallpegeldiffernz.png";

    CHtmlWriter page;
    page.m_path = path;
    page.m_title.Format("%s %s", (const char*)Text(1000682), (const char*)Text(r.m_Mode == 2 ? 1000746 : 1000745));
    page.Open();
    page.H1(page.m_title);
    WriteReportVersionLines(page);

    CString line;
    if (airborne) {
        page.H1(Text(1000747));
        const double S = r.m_WallArea;
        if (r.IsWindowMode())
            line.Format("%s %.1fm²", (const char*)Text(1000750), S);
        else if (S >= 10)
            line.Format("%s %.1fm²", (const char*)Text(1000748), S);
        else
            line.Format("%s %.1fm²(%.1fm²)", (const char*)Text(1000748), S,
                        CBuildingAcousticsRecord::GetEffectivePartitionArea(S, r.m_RXVolume));
        page.WriteLineBR(line);
    }

    page.H1(Text(1000751));
    // The source room appears only for airborne sound; the other modes go straight on to the
    // receiving room.
    if (airborne) {
        page.H2(Text(1000683));
        page.H3(Text(1000752));
        page.WriteLine(r.m_TXLevel.formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, 50, 5000));
        WriteSingleMeasurements(page, folder, title, "_TXlevel.png", r.m_TXLevelArray, r.m_TXMicCounts,
                                r.m_TXPositionCount, perPosition);
    }

    page.H2(Text(1000684));
    line.Format("%s %.1fm³", (const char*)Text(1000754), r.m_RXVolume);
    page.WriteLineBR(line);
    page.H3(Text(1000752));
    page.WriteLine(r.m_RXLevel.formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, 50, 5000));
    WriteSingleMeasurements(page, folder, title, "_RXlevel.png", r.m_RXLevelArray, r.m_RXMicCounts,
                            r.m_RXPositionCount, perPosition);

    // Background noise is optional: without third-octave bands in the averaged noise record the
    // whole section, including the single measurements, is left out.
    if (r.m_RXNoise.band3Count > 0) {
        page.H3(Text(1000755));
        page.WriteLine(r.m_RXNoise.formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, 50, 5000));
        if (r.m_RXNoiseArray.GetSize() > 1) {
            page.H3(Text(1000756));
            page.WriteLine(createBandLeqTable(r.m_RXNoiseArray, LEVEL_BANDS_THIRD_OCTAVE, 50, 5000));
            const CString picture = JoinPath(folder, title + "_RXnoise.png");
            CreateLevelChartPNG(picture, r.m_RXNoiseArray, LEVEL_BANDS_THIRD_OCTAVE, 50, 5000);
            page.Image(StripPath(picture));
        }
    }

    page.H3(Text(1000035));
    // A wideband reverberation time above zero takes the place of the band tables; zero means that
    // none was given, and the band values are shown.
    if (r.m_RXReverbWideband > 0) {
        line.Format("RT60 %s %.2fs", (const char*)Text(1000771), r.m_RXReverbWideband);
        page.WriteLineBR(line);
    } else {
        page.H3(Text(1000757));
        page.WriteLine(MakeReverbBandTable(r.m_RXReverb, 3));
        if (r.m_RXReverbArray.GetSize() > 1) {
            page.H3(Text(1000758));
            page.WriteLine(MakeT20BandTable(r.m_RXReverbArray, 3, 50.0, 5000.0));
        }
    }

    page.H1(Text(1000759));
    page.H2(FormatRatingLine(r));

    // Centres, results and count must come from the same range, so all three follow this one flag.
    const bool extended = r.m_FrequencyRangeMode > 0;
    const double* centres = extended ? r.m_ExtFrequency : r.m_Frequency;
    const double* results = extended ? r.m_ExtResult : r.m_Result;
    // Keeps the count within 0..kBands, so that an odd count in the record cannot make the chart
    // or the table read beyond the arrays.
    const int bands = std::max(0, std::min(extended ? r.m_ExtBandCount : r.m_BandCount,
                                           CBuildingAcousticsRecord::kBands));
    // The result chart with the reference curve shifted to the rating; its picture goes on the page.
    if (airborne)
        createAirborneSoundChartD(&page, m_PlotFile, centres, results, bands, r.m_Rating, r.m_Comment,
                                  CBuildingAcousticsRecord::GetQuantityLabel(r.m_SubModeReporting, 1, r.m_SubMode),
                                  r.m_SubMode);
    else
        createImpactSoundChartD(&page, m_PlotFile, centres, results, bands, r.m_Rating, r.m_Comment, "");
    page.BR();
    if (r.m_Mode == 2)
        line.Format("%s L'n %s 1/3-%s", (const char*)Text(1000762), (const char*)Text(1000766),
                    (const char*)Text(1000073));
    else
        line.Format("%s %s %s 1/3-%s",
                    (const char*)CBuildingAcousticsRecord::GetQuantityName(r.m_SubModeReporting, r.m_SubMode),
                    (const char*)CBuildingAcousticsRecord::GetQuantityLabel(r.m_SubModeReporting, 1, r.m_SubMode),
                    (const char*)Text(1000766), (const char*)Text(1000073));
    page.H2(line);
    // The results are put into a temporary level record so that the formatter of the measured
    // levels can print them in the same table layout.
    CLevelResult bandResults;
    bandResults.setBand3Values(bands, centres, results);
    page.WriteLine(bandResults.formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, 50, 5000));

    if (airborne) {
        page.BR();
        // This table lists the standard range even when an extended one is chosen, so it needs its
        // own limited count and must not reuse bands.
        const int standard = std::max(0, std::min(r.m_BandCount, CBuildingAcousticsRecord::kBands));
        page.WriteLine(HtmlTable5Values(r.m_Frequency, r.m_FieldQuantity[0][0], r.m_FieldQuantity[1][0],
                                        r.m_FieldQuantity[2][0], r.m_FieldQuantity[3][0], standard,
                                        Text(1000030) + " [Hz]", "R [dB]", "D [dB]", "Dn [dB]", "DnT [dB]"));
        // The first pass rates in steps of 1 dB, the second with the fine rating. The quantity
        // index q runs in the order R, D, Dn, DnT, which the column titles of both tables depend
        // on.
        for (int fine = 0; fine < 2; fine++) {
            page.BR();
            page.H2(fine ? "Precision 0.1 dB" : "Precision 1 dB");
            float ratings[4];
            for (int q = 0; q < 4; q++)
                ratings[q] = static_cast<float>(fine ? RateAirborneSpectrumFine(r.m_FieldQuantity[q][0])
                                                     : RateAirborneSpectrum(r.m_FieldQuantity[q][0], 1.0));
            // Each rating is passed by address as a column of length 1, so the table has a single
            // row.
            page.WriteLine(HtmlTable4Values(&ratings[0], &ratings[1], &ratings[2], &ratings[3], 1, "Rw [dB]",
                                            "Dw [dB]", "Dnw [dB]", "DnTw [dB]"));
        }
        page.BR();
    }

    // The name has to be settled before CreatePdfDocument, which stores it as the output file. For
    // the title "wall", an airborne field measurement with positions gives
    // "wall_Report_ISO16283_1.pdf".
    if (r.m_Mode == 2)
        m_PdfFile = title + (perPosition ? "_Report_ISO16283_2.pdf" : "_Report_ISO140_7.pdf");
    else if (r.IsLabElementMode())
        m_PdfFile = title + "_Report_ISO10140_2.pdf";
    else
        m_PdfFile = title + (perPosition ? "_Report_ISO16283_1.pdf" : "_Report_ISO140_4.pdf");
    // Must follow the drawing of the result chart, since the PDF program is given that picture's
    // name and may read it at once.
    CreatePdfDocument(folder);

    page.BR();
    // The link is written without checking for the file: the PDF program runs on its own, so the
    // page can be finished before the PDF exists.
    page.Link(Text(1000763), m_PdfFile);
    page.Close();
}
