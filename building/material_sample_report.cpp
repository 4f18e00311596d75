// The HTML page of one measurement of a material sample.
#include <vector>

#include "building/material_sample.h"
#include "building/measurement_set.h"
#include "building/sound_insulation_dlg.h"
#include "common/decimal_comma.h"
#include "common/html_escape.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "noise_reports/report_chart_pictures.h"

namespace {

// Used for the table cells with a decimal place; the whole-number frequencies go through Frequency
// instead.
CString WithComma(const char* format, double value) {
    CString s;
    s.Format(format, value);
    ApplyDecimalComma(s);
    return s;
}

CString Frequency(double value) {
    CString s;
    s.Format("%.0f", value);
    return s;
}

} // namespace

// Writes the page from top to bottom: sample and conditions, weighted results, then band tables
// and charts. referenceFloor may be null, which leaves the floor column empty; otherwise it must
// hold a value for each band in use up to the sixteenth.
int CMaterialSample::WriteReport(CString path, const float* referenceFloor,
                                 const CMeasurementSet* set) const {
    CHtmlWriter page;
    // The umlauts in these texts are spelled as UTF-8 bytes, here C3 A4, so they do not depend on
    // the encoding of the source.
    page.m_title = "Messbericht Trittschalld\xC3\xA4mpfung";
    page.m_path = path;
    page.Open();
    // Prefixes the picture names below, so that reports with different titles in one folder keep
    // separate pictures.
    const CString title = GetFileTitle(path);
    CString line;

    page.H1("Konfiguration");
    // Free text from the record is escaped, since a < or & in a name would otherwise be read as
    // markup.
    page.WriteLineBR("Hersteller der Probe: " + HtmlEscape(m_Manufacturer));
    page.WriteLineBR("Name der Probe: " + HtmlEscape(m_Name));
    if (!m_Type.IsEmpty())
        page.WriteLineBR("Typ der Probe: " + HtmlEscape(m_Type));
    page.WriteLineBR("Zeitpunkt der Messung: " + FormatDateTimeText(m_Date));
    page.WriteLineBR("Zeitpunkt der Kalibrierung: " + FormatDateTimeText(m_DateRef));

    line.Format("Delta LW: %.0fdB", m_DeltaLw);
    page.H1(line);
    line.Format("Delta LW der Referenzprobe: %.0fdB", m_ReferenceDeltaLw);
    page.WriteLineBR(line);
    // The literal is split after the degree sign because C is a hexadecimal digit: written
    // together, the escape would run on as \xB0C.
    line.Format("Temperatur %.1f\xC2\xB0"
                "C  rel. Luftfeuchtigkeit %.1f%%",
                m_Temperature, m_Humidity);
    page.WriteLineBR(line);
    page.BR();

    line.Format("Ergebnisse in Terzen von %.0fHz bis %.0fHz", m_FreqMin, m_FreqMax);
    page.H1(line);
    page.BR();

    const int bands = GetBandsInUse();
    // Parallel columns with one entry per band in use. Every pass of the loop must add to each of
    // them, even if only an empty text, or the table rows would no longer line up.
    CStringArray frequencies, deltaL, levels, levelsRef, deltaLRef, floor;
    std::vector<float> chartFrequencies, chartDeltaL;
    for (int i = 0; i < bands; i++) {
        frequencies.Add(Frequency(m_Bands[i].m_Frequency));
        deltaL.Add(WithComma("%.1f", GetDeltaL(i)));
        levels.Add(WithComma("%.1f", m_Bands[i].m_RMS));
        levelsRef.Add(WithComma("%.1f", m_Bands[i].m_RMSRef));
        deltaLRef.Add(WithComma("%.1f", m_Bands[i].m_DeltaLRef));
        // The reference floor is known for the 16 rated bands only.
        floor.Add(referenceFloor && i < 16 ? WithComma("%.1f", referenceFloor[i]) : CString());
        // The chart takes plain float arrays, so the numbers are collected a second time beside
        // the formatted texts.
        chartFrequencies.push_back(static_cast<float>(m_Bands[i].m_Frequency));
        chartDeltaL.push_back(static_cast<float>(GetDeltaL(i)));
    }

    page.H2("Delta L der Probe");
    page.WriteLine(HtmlTable2Texts(frequencies, deltaL, "Frequenz [Hz]", "Delta L [dB]"));
    createImpactSoundChartPNG(&page, title + "_NormSchallpegeldiffernz.png", chartFrequencies.data(),
                              chartDeltaL.data(), bands, m_DeltaLw, " ", " ");

    page.BR();
    page.H2("Pegel");
    page.WriteLine(
        HtmlTable3Texts(frequencies, levels, levelsRef, "Frequenz [Hz]", "Pegel [dB]", "Pegel Ref [dB]"));

    // A single record is no average, so the table of positions appears only from two records up.
    if (set && set->m_Records.GetSize() > 1) {
        page.H3("Dieser Pegel wurde r\xC3\xA4umlich gemittelt. Der Pegel an den einzelnen Messpositionen "
                "betr\xC3\xA4gt:");
        page.WriteLine(createBandLeqTable(set->m_Records, LEVEL_BANDS_THIRD_OCTAVE, 50, 5000));
        // The picture is written under its full path next to the page, but the page refers to it
        // by file name alone, so the folder can be moved as a whole.
        const CString picture = JoinPath(GetFolderOfPath(path), title + "_TXlevel.png");
        CSoundInsulationDlg::CreateLevelChartPNG(picture, set->m_Records, LEVEL_BANDS_THIRD_OCTAVE, 50, 5000);
        page.Image(StripPath(picture));
    }

    page.H2("Delta L Referenzprobe");
    page.WriteLine(HtmlTable3Texts(frequencies, deltaLRef, floor, "Frequenz [Hz]", "Delta L Ref [dB]",
                                   "Bezugsdecke [dB]"));
    // Closed before it is opened for viewing, so that the viewer does not meet a half-written
    // page.
    page.Close();
    ShellOpen(path);
    return 0;
}
