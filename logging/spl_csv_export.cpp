/*
 * Exports a measurement as three semicolon-separated tables with German labels: the spectrum, a
 * report of settings and overall levels, and the level over time. run first sets the folder, time
 * stamp, name suffix and logger that the three writers share through members, so the writers
 * depend on it having gone first. Each writer opens its own atomic file, fills it and commits it
 * as the last step, and returns the error code at once when opening fails. The rows of the third
 * table come from the installed reports.
 */
#include "logging/spl_csv_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/build_tag.h"
#include "common/controls/room_manager_record.h"
#include "common/decimal_comma.h"
#include "common/path_helpers.h"
#include "common/text_format.h"
#include "logging/logger_report_neighbour.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics.h"
#include "platform/system/atomic_file_writer.h"

namespace {

constexpr int kDurationStyle = 111;

double Db20(double v) {
    return 20.0 * std::log10(v);
}

void Line(FILE* f, const CString& text) {
    std::fprintf(f, "%s\n", text.GetString());
}

// With comma set, the decimal point is replaced after formatting; the semicolon remains the column
// separator.
CString Formatted(const char* format, double v, bool comma) {
    CString s;
    s.Format(format, v);
    if (comma)
        ApplyDecimalComma(s);
    return s;
}

} // namespace

// The suffix brings its own underscore, so a name looks like Bericht_2024-03-05_14-07-09_12.csv,
// or ends after the seconds when the suffix is empty.
CString CSPL_CsvExport::getFilePath(const char* prefix) const {
    return JoinPath(m_folder, CString(prefix) + m_stamp + m_aggregateNumber + ".csv");
}

int CSPL_CsvExport::run(CSPL_Statistics& logger, const CString& path) {
    // Only the address is kept, so the logger has to outlive the writers' use of it.
    m_logger = &logger;
    m_folder = GetFolderOfPath(path);
    const CString extension = GetExtensionNoDot(path);
    // Cleared on each run, or the suffix of an earlier export would end up in the new names.
    m_aggregateNumber.Empty();
    if (extension.CompareNoCase("dspl") == 0 || extension.CompareNoCase("wspl") == 0 ||
        extension.CompareNoCase("mspl") == 0) {
        const CString title = GetFileTitle(path);
        const int at = title.ReverseFind('_');
        // The tail includes the underscore: a title ending in _12 gives "_12". It keeps exports
        // with the same start time but different tails from sharing a name.
        if (at >= 0)
            m_aggregateNumber = title.Mid(at);
    }
    m_startTime = logger.m_data.m_startTime;
    m_stamp.Format("%i-%02i-%02i_%02i-%02i-%02i", m_startTime.GetYear(), m_startTime.GetMonth(), m_startTime.GetDay(),
                   m_startTime.GetHour(), m_startTime.GetMinute(), m_startTime.GetSecond());
    // Comes before the writers, which read the logger's meters and averaged spectrum.
    logger.evaluateRange(-1, -1);
    int err = 0;
    // The list is built in full before the loop starts, from left to right. All three files are
    // therefore attempted even when one fails, and the first non-zero code is the one returned.
    for (int e : {writeSpectrum(), writeReport(), writePegelZeit()})
        if (err == 0)
            err = e;
    return err;
}

int CSPL_CsvExport::writeSpectrum() {
    const CString path = getFilePath("Spektrum_");
    CAtomicFileWriter file;
    if (const int err = file.Open(path.GetString()))
        return err;
    FILE* f = file.stream();
    CSPL_Statistics& s = *m_logger;
    const int bands = s.getNumberOfBands();
    // Without bands the file is still committed, but with no lines in it.
    if (bands > 0) {
        CString text;
        text.Format("Dateiname;%s", GetFileNameOfPath(path).GetString());
        Line(f, text);
        text.Format("Anzahl Terzspektrum;%i", bands);
        Line(f, text);
        // The FFT lines that the averaged spectrum really holds.
        const int lines = s.m_fftAverage.empty()
                              ? 0
                              : std::clamp(s.m_data.m_analysisBlock.m_nFFTLength / 2, 0,
                                           static_cast<int>(s.m_fftAverage.size()));
        text.Format("Anzahl FFT;%i", lines);
        Line(f, text);
        for (int i = 0; i < bands; ++i) {
            // Bands beyond the meter array, or without a meter, count as amplitude 0, which makes
            // their level minus infinity before FormatLevel.
            const CSPL_Meter* m = i < CSPL_Statistics::kBandMeters ? s.m_bandMeters[i] : nullptr;
            text.Format("%.0f;%s", s.getBandCenter(i), FormatLevel(Db20(m ? m->getValue(5) : 0.0)).GetString());
            ApplyDecimalComma(text);
            Line(f, text);
        }
        for (int i = 0; i < lines; ++i) {
            text.Format("%.1f;%s", i * s.m_data.m_dSampleRate / lines / 2.0,
                        FormatLevel(10.0 * std::log10(s.m_fftAverage[static_cast<size_t>(i)])).GetString());
            ApplyDecimalComma(text);
            Line(f, text);
        }
    }
    return file.Commit();
}

int CSPL_CsvExport::writeReport() {
    const CString path = getFilePath("Bericht_");
    CAtomicFileWriter file;
    if (const int err = file.Open(path.GetString()))
        return err;
    FILE* f = file.stream();
    CSPL_Statistics& s = *m_logger;
    const CSPL_Statistics_data& d = s.m_data;
    // The atomic counter is read once, so the duration and the block count in the report agree.
    const int64_t blocks = d.m_nDataBlocksCnt.load();
    const CTime& t = m_startTime;
    CString text;
    text.Format("Dateiname;%s", GetFileNameOfPath(path).GetString());
    Line(f, text);
    text.Format("Datum;%02i.%02i.%i", t.GetDay(), t.GetMonth(), t.GetYear());
    Line(f, text);
    text.Format("Uhrzeit;%02i:%02i:%i", t.GetHour(), t.GetMinute(), t.GetSecond());
    Line(f, text);
    // The duration is derived from the block count: 4800 blocks of 0.125 s make 600 s.
    text.Format("Dauer;%s", FormatDurationStyle(static_cast<double>(blocks) * d.m_dIntervalFast, kDurationStyle).GetString());
    Line(f, text);
    text.Format("Samplingrate;%.0f", d.m_dSampleRate);
    Line(f, text);
    Line(f, "Intervall;" + Formatted("%.3f", d.m_dIntervalFast, true));
    text.Format("Blöcke;%lli", static_cast<long long>(blocks));
    ApplyDecimalComma(text);
    Line(f, text);
    Line(f, "Offset;" + Formatted("%.2f", d.m_dCalibrationOffset, true));
    CString room, area, name;
    // The place is optional; without it the description line is still written, with three empty
    // texts.
    if (m_place) {
        room = m_place->m_location.m_strRoomName;
        area = m_place->m_location.m_strSectionName;
        name = m_place->GetMeasurementName();
    }
    text.Format("Beschreibung;\"Raum: %s; Bereich: %s;Messung: %s\"", room.GetString(), area.GetString(),
                name.GetString());
    Line(f, text);
    text.Format("Rohdaten;%s", d.m_strWaveRecorderFile.GetString());
    Line(f, text);
    text.Format("Version;%s", GetBuildTag().GetString());
    Line(f, text);

    // Bounds the allocated count to the meter array, so the lookups below cannot index past its
    // end.
    const int widebands = std::clamp(d.m_nWidebandsAllocated, 0, CSPL_Statistics::kWidebandMeters);
    auto meter = [&](int i) { return i < widebands ? s.m_widebandMeters[i] : nullptr; };
    // A missing meter is reported as 0.00 here, not as minus infinity.
    auto eq = [&](int i) { return meter(i) ? Db20(meter(i)->rmsTotal) : 0.0; };
    auto peak = [&](int i) { return meter(i) ? Db20(meter(i)->maxTotal) : 0.0; };
    const double zEq = eq(0), zPeak = peak(0);
    // The channel positions are fixed: 0 supplies Z, 1 supplies A and 2 supplies C. With fewer
    // than three channels the A and C rows remain, with the value 0.00.
    const double aEq = widebands > 2 ? eq(1) : 0.0;
    const double cPeak = widebands > 2 ? peak(2) : 0.0;
    auto level = [&](const char* key, double v) { Line(f, CString(key) + Formatted("%.2f", v, true)); };
    level("L_pA_eq;", aEq);
    level("L_pZ_eq;", zEq);
    // These two rows appear only with six or more channels, so the position of the peak rows in
    // the file varies.
    if (widebands >= 6) {
        level("L_pAU_eq;", eq(3));
        level("L_pUS1_eq;", eq(5));
    }
    level("L_pC_peak;", cPeak);
    level("L_pZ_peak;", zPeak);
    return file.Commit();
}

int CSPL_CsvExport::writePegelZeit() {
    const CString path = getFilePath("PegelZeit_");
    CAtomicFileWriter file;
    if (const int err = file.Open(path.GetString()))
        return err;
    FILE* f = file.stream();
    CString text;
    text.Format("Dateiname;%s", GetFileNameOfPath(path).GetString());
    Line(f, text);
    // The result is not used: without installed reports the file holds just its name line and is
    // committed all the same.
    CLoggerReportNeighbour::Get().writePegelZeitRows(f, *m_logger);
    return file.Commit();
}
