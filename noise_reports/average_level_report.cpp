#include "noise_reports/average_level_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/decimal_comma.h"
#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/html_writer.h"
#include "common/number_files.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "common/text_table.h"
#include "logging/spl_statistics.h"
#include "noise_reports/records/level_result.h"
#include "noise_reports/report_chart_pictures.h"
#include "platform/system/message_box.h"
#include "room/report_version_lines.h"
#include "room/wizard_level_settings.h"
#include "room_projects/jobs/measurement_listing.h"
#include "room_projects/jobs/reverb_statistics_job.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextRoom = 1000701;
constexpr int kTextSection = 1000702;
constexpr int kTextName = 1000338;
constexpr int kTextSettings = 1000120;
constexpr int kTextReportTitle = 1000788;
constexpr int kTextAveragedPoints = 1000784;
constexpr int kTextResults = 1000111;
constexpr int kTextOctaveBands = 1000073;
constexpr int kTextBlocked = 1000832;
constexpr int kTextTable = 1000790;
constexpr int kTextOnly = 1000791;
constexpr int kTextSpectrum = 1000658;
constexpr int kTextAverage = 1000664;

// The nominal octave centres; the report uses those from 20 Hz to 20 kHz.
constexpr double kOctaves[] = {1.0,     2.0,     4.0,     8.0,      16.0,    31.5,   63.0,
                               125.0,   250.0,   500.0,   1000.0,   2000.0,  4000.0, 8000.0,
                               16000.0, 31500.0, 63000.0, 125000.0, 250000.0};

const char* const kQuantities[] = {"LEQ"};

const char kNothingFoundText[] = "No level measurement was found in the folder %s.";

double Db20(double v) {
    return 20.0 * std::log10(v);
}

void SetProgress(std::atomic<double>* progress, double value) {
    if (progress)
        progress->store(value);
}

// "%.1f" of a level in dB; a band without energy has no level to print.
CString Level1(double v) {
    CString s;
    const double db = Db20(v);
    if (std::isfinite(db))
        s.Format("%.1f", db);
    else
        s = "--";
    return s;
}

CString Level2(double v) {
    CString s;
    const double db = Db20(v);
    if (std::isfinite(db))
        s.Format("%.2f", db);
    else
        s = "--";
    return s;
}

CString Hz(double f) {
    CString s;
    s.Format("%.1fHz", f);
    ApplyDecimalComma(s);
    return s;
}

// A text file written line by line; a file that cannot be opened is skipped.
class TableFile {
public:
    explicit TableFile(const CString& path) : m_file(std::fopen(path.GetString(), "w")) {}
    ~TableFile() {
        if (m_file)
            std::fclose(m_file);
    }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    void line(CString text) {
        if (m_file)
            std::fprintf(m_file, "%s\n", text.GetString());
    }

private:
    FILE* m_file;
};

// The octave spectrum of a record on the band table of the first record.
struct OctaveSpectrum {
    std::vector<float> x, y;
};

OctaveSpectrum OctavesOf(const CLevelResult& record, const CLevelResult& first) {
    OctaveSpectrum s;
    const int bands = std::min(first.band3Count, CLevelResult::kThirdOctaves);
    if (bands <= 0)
        return s;
    for (double f : kOctaves) {
        if (f < 20.0 || f > 20000.0)
            continue;
        const int i = first.findBand(LEVEL_BANDS_THIRD_OCTAVE, f);
        if (i <= 0 || i >= bands - 1)
            continue;
        const double a = record.getBandValue(LEVEL_BANDS_THIRD_OCTAVE, 0, i - 1);
        const double b = record.getBandValue(LEVEL_BANDS_THIRD_OCTAVE, 0, i);
        const double c = record.getBandValue(LEVEL_BANDS_THIRD_OCTAVE, 0, i + 1);
        s.x.push_back(static_cast<float>(f));
        s.y.push_back(static_cast<float>(OctaveFromThirdOctaves(a, b, c)));
    }
    return s;
}

} // namespace

double OctaveFromThirdOctaves(double a, double b, double c) {
    return std::sqrt(a * a + b * b + c * c);
}

int createAverageLevelReport(CString folder, CString reportName, CWnd* notify, std::atomic<double>* progress,
                             std::atomic<int>* stop, const CWizardLevel_settings& wizard) {
    (void)notify; // the job's own end message tells the window
    // 1: the sub-folders first, so reports come into being from the deepest level upward.
    int reports = 0;
    CStringArray subfolders;
    if (listSubfolders(subfolders, folder, reportName) > 0) {
        for (int i = 0; i < subfolders.GetSize(); ++i)
            if (createAverageLevelReport(JoinPath(folder, subfolders[i]), reportName, notify, progress, stop,
                                         wizard) >= 1)
                ++reports;
    }
    // 2
    CStringArray files;
    const int count = listMeasurementFiles(files, folder, wizard.m_strMeasurementList, reportName);
    if (count <= 0)
        return reports > 0 ? reports : kAverageReportNothingFound;

    // 3
    SetProgress(progress, 0.1);
    const CString report = JoinPath(folder, reportName);
    if (FileExistsLong(report) || IsDirectoryLong(report)) {
        if (!ShellDeletePath(report)) {
            CString text;
            text.Format(GetLangString(kTextBlocked).GetString(), report.GetString());
            AfxMessageBox(text);
            return kAverageReportBlocked;
        }
    }
    CreateDirectoryLong(report);
    SetProgress(progress, 0.01);

    // 4
    CHtmlWriter page;
    page.m_path = JoinPath(report, "report.htm");
    page.Open();
    page.H1(GetLangString(kTextReportTitle));
    CString text;
    if (wizard.m_bUseManager) {
        text.Format("%s: %s", GetLangString(kTextRoom).GetString(),
                    wizard.m_location.m_strRoomName.GetString());
        page.H2(text);
        page.BR();
        text.Format("%s: %s", GetLangString(kTextSection).GetString(),
                    wizard.m_location.m_strSectionName.GetString());
        page.H3(text);
        page.BR();
    } else {
        text.Format("%s: %s", GetLangString(kTextName).GetString(), GetFileNameOfPath(folder).GetString());
        page.H2(text);
        page.BR();
    }
    page.H2(GetLangString(kTextSettings));
    page.WriteLineBR(GetDateTimeTextNow());
    text.Format("%s %i", GetLangString(kTextAveragedPoints).GetString(), count);
    page.WriteLineBR(text);
    WriteReportVersionLines(page);

    // 5
    std::vector<std::unique_ptr<CLevelResult>> records;
    CStringArray names;
    auto average = std::make_unique<CLevelResult>();
    for (int k = 0; k < count; ++k) {
        SetProgress(progress, static_cast<double>(k + 1) / count);
        if (stop && stop->load() == 1)
            return kAverageReportStopped;
        auto logger = std::make_unique<CSPL_Statistics>();
        logger->LoadFromIni_SPL(files[k], "", -1, -1, 1);
        auto record = std::make_unique<CLevelResult>();
        logger->evaluateRangeToLevelResult(-1, -1, *record);
        average->accumulate(*record, count, 0.0, 0.0);
        records.push_back(std::move(record));
        names.Add(GetParentFolderName(files[k]));
    }
    const CLevelResult& first = *records[0];
    const int firstBands = std::max(0, std::min(first.band3Count, CLevelResult::kThirdOctaves));
    // The rows of the tables: the average, then the measurements in list order.
    std::vector<const CLevelResult*> rows{average.get()};
    CStringArray rowNames;
    rowNames.Add(GetLangString(kTextAverage));
    for (int k = 0; k < count; ++k) {
        rows.push_back(records[static_cast<size_t>(k)].get());
        rowNames.Add(names[k]);
    }

    // 6
    {
        TableFile csv(JoinPath(report, "statistic.csv"));
        CString line = "Messung;LAEQ [dB];LCEQ [dB]";
        for (int i = 0; i < firstBands; ++i) {
            text.Format(";%.1fHz", first.band3Centre[i]);
            line += text;
        }
        ApplyDecimalComma(line);
        csv.line(line);
        for (size_t r = 0; r < rows.size(); ++r) {
            const CLevelResult& rec = *rows[r];
            line = rowNames[static_cast<int>(r)] + ";" + Level2(rec.LAEQ) + ";" + Level2(rec.LCEQ);
            for (int i = 0; i < std::min(rec.band3Count, CLevelResult::kThirdOctaves); ++i)
                line += ";" + Level2(rec.band3Value[i]);
            ApplyDecimalComma(line);
            csv.line(line);
        }
    }

    // 7
    page.HR();
    page.BR();
    text.Format("LAEQ=%.2fdB\n LCEQ=%.2fdB\n", Db20(average->LAEQ), Db20(average->LCEQ));
    page.H3(text);
    page.BR();
    page.HR();
    average->save(JoinPath(report, CLevelResult::getFileName(0)), "");

    // 8
    text.Format("%s 1/%i-%s \n", GetLangString(kTextResults).GetString(), 3,
                GetLangString(kTextOctaveBands).GetString());
    page.H3(text);
    createLevelResultRTAChartPNG(&page, *average);
    page.BR();

    // 9
    for (const char* quantity : kQuantities) {
        CString name;
        name.Format("statistic_%s_octave_%i.csv", quantity, 3);
        const CString path = JoinPath(report, name);
        {
            TableFile csv(path);
            CString line;
            line.Format("%s [dB]", quantity);
            for (int i = 0; i < firstBands; ++i)
                line += ";" + Hz(first.band3Centre[i]);
            csv.line(line);
            for (size_t r = 0; r < rows.size(); ++r) {
                line = rowNames[static_cast<int>(r)];
                for (int i = 0; i < firstBands; ++i)
                    line += ";" + Level1(rows[r]->getBandValue(LEVEL_BANDS_THIRD_OCTAVE, 0, i));
                ApplyDecimalComma(line);
                csv.line(line);
            }
        }
        ConvertTextTableFile(path, ";");
    }
    page.WriteLine(average->formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, -100.0, 1e99));
    page.BR();
    page.BR();
    page.HR();

    // 10
    CString only;
    only.Format(GetLangString(kTextOnly).GetString(), GetLangString(kTextSpectrum).GetString());
    text.Format("Excel/CSV %s (%s)", GetLangString(kTextTable).GetString(), only.GetString());
    page.Link(text, "statistic_LEQ_octave_3.csv");
    page.BR();
    text.Format("Excel/CSV %s", GetLangString(kTextTable).GetString());
    page.Link(text, "statistic.csv");

    // 11: one file per row, empty when the first record has no third-octave bands.
    std::vector<OctaveSpectrum> octaves;
    for (size_t r = 0; r < rows.size(); ++r) {
        octaves.push_back(OctavesOf(*rows[r], first));
        OctaveSpectrum& s = octaves.back();
        CFloatMatrix m;
        m.SetFromFloats(s.x.data(), s.y.data(), static_cast<int>(s.x.size()));
        m.To20Log10();
        CString name;
        if (r == 0)
            name = "statistic_AVG_octave_1_1.csv";
        else
            name.Format("statistic_%i_octave_1_1.csv", static_cast<int>(r));
        const CString path = JoinPath(report, name);
        if (s.x.empty()) {
            TableFile empty(path);
        } else {
            WriteFloatXYCSVComma_RTA(path, static_cast<int64_t>(s.x.size()), m.GetXArray(), m.GetRow(0), 0.0,
                                     2, 1.0);
        }
    }

    // 12
    for (const char* quantity : kQuantities) {
        CString name;
        name.Format("statistic_%s_octave_1_1.csv", quantity);
        TableFile csv(JoinPath(report, name));
        const OctaveSpectrum& columns = octaves[0];
        CString line;
        line.Format("%s [dB]", quantity);
        for (float f : columns.x)
            line += ";" + Hz(f);
        csv.line(line);
        for (size_t r = 0; r < rows.size(); ++r) {
            line = rowNames[static_cast<int>(r)];
            const OctaveSpectrum& s = octaves[r];
            for (size_t i = 0; i < columns.x.size(); ++i)
                line += ";" + Level1(i < s.y.size() ? s.y[i] : 0.0);
            ApplyDecimalComma(line);
            csv.line(line);
        }
    }

    // 13
    page.Close();
    ShellOpen(page.m_path);
    return count;
}

UINT ThreadFuncAverageLevelReport(LPVOID param) {
    CReverbStatisticsJob* job = static_cast<CReverbStatisticsJob*>(param);
    job->setRunning();
    // A rerun replaces the report folders wherever the chosen measurements lie.
    AddShellDeleteRoot(job->m_folder);
    const int result = createAverageLevelReport(job->m_folder, job->m_reportName, job->m_pNotifyWnd,
                                                &job->m_progress, &job->m_stopRequest, job->m_levelWizard);
    job->m_result = result;
    if (result == kAverageReportNothingFound) {
        CString text;
        text.Format(kNothingFoundText, job->m_folder.GetString());
        AfxMessageBox(text);
    }
    job->finish();
    return 0;
}
