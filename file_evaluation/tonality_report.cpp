/*
 * Evaluates a mean spectrum by the chosen standard and writes the outcome as an HTML page with
 * tables and charts beside it. writeTonalityReport works in page order: it opens the page, points
 * a chart builder at the same folder, analyses the spectrum into a local result and prints its
 * text from that result. The marked spectrum chart and the tone list both come from this one
 * analysis. If results over time are passed in, it also calls writeTonalityTimeCSV and draws the
 * time charts, with table and curves on the same time step. One chart builder serves all pictures,
 * so its settings carry over from one to the next.
 */
#include "file_evaluation/tonality_report.h"

#include <cmath>
#include <memory>

#include "common/double_array.h"
#include "common/float_matrix.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "common/table_file.h"
#include "common/text_format.h"
#include "file_evaluation/result_tables.h"
#include "file_evaluation/wave_tonality.h"
#include "noise_reports/audio_file_report.h"
#include "psychoacoustics/tonality_din45681.h"
#include "psychoacoustics/tonality_iec61400.h"
#include "psychoacoustics/tonality_result.h"

namespace {

void LineBR(CHtmlWriter& page, const CString& text) {
    page.WriteLine(text);
    page.BR();
}

// The mean spectrum's level at the column of a frequency; 0 outside the spectrum.
float LevelAt(const CFloatMatrix& spectrum, double frequency, double resolution) {
    // The comparisons are negated so that a NaN resolution or frequency also returns 0 and does
    // not reach the cast below.
    if (!(resolution > 0.0) || !(frequency >= 0.0))
        return 0.0f;
    // The column is found by division alone, so the x values must start at 0 and be evenly spaced.
    // At a resolution of 2 Hz, 101 Hz gives 50.5, which is floored to column 50, the one at 100
    // Hz.
    const double column = std::floor(frequency / resolution);
    if (column >= spectrum.GetColumns())
        return 0.0f;
    return spectrum.Get(static_cast<int64_t>(column), 0);
}

CString ToneLine(int number, const CTonalityTone& tone, float level) {
    CString line;
    line.Format("Ton #%i Frequenz %.1fHz Pegel %.1fdB Delta_L %.1fdB", number, tone.frequency, level, tone.deltaL);
    return line;
}

// One chart over time: x = i x step, y from the results.
struct CTimeChart {
    const char* file;
    const char* legend;
    const char* yLabel;
    // A lambda without captures converts to this plain function pointer, so each chart entry can
    // carry its own way of reading a value from a result.
    double (*value)(const CTonalityResult&);
    // True selects min and max as a fixed level axis; false turns the automatic level range on.
    bool fixed;
    double min, max;
    bool logarithmic;
    bool dinOnly;
};

} // namespace

// Row i stands at i times the step, counted from 0: with a step of 0.5 s the third result is
// written at 1.000. A null results array gives a table with only its header.
int writeTonalityTimeCSV(CString path, CTonalityResult* results, int count, double sampleRate, int fftSize,
                         double overlap, int /*flag*/, int standard) {
    CTableFile f(path);
    if (!f.ok())
        return -1;
    const bool din = standard == kTonalityDIN45681;
    // Header and rows branch on the same flag and must be changed together: a DIN row has six
    // cells, the other kind four.
    f.header(din ? "Zeit [s];Tonzuschlag [dB];Delta L [dB];LAEQ [dB];Hauptfrequenz [Hz];Delta L Hauptton[dB]"
                 : "Zeit [s];LAEQ [dB];Hauptfrequenz [Hz];Delta L Hauptton[dB]");
    const double step = TonalityResultStep(fftSize, overlap, sampleRate);
    for (int i = 0; results && i < count; ++i) {
        const CTonalityResult& r = results[i];
        CString line;
        line.Format("%.3f", i * step);
        if (din)
            line.AppendFormat(";%i;%.1f", r.m_adjustment, r.m_meanDeltaL);
        line.AppendFormat(";%.1f;%.1f;%.1f", r.m_totalLevel, r.GetMainToneFrequency(), r.GetMainToneDeltaL());
        f.row(line);
    }
    return 1;
}

int writeTonalityReport(CString folder, CString pageName, CFloatMatrix* spectrum, double fmin, double fmax, int count,
                        double sampleRate, int fftSize, double overlap, int flag, CTonalityResult* results,
                        int standard) {
    // Any value other than kTonalityDIN45681 is handled as IEC 61400-11, here and in the time
    // table.
    const bool din = standard == kTonalityDIN45681;
    const int lines = spectrum ? spectrum->GetColumns() : 0;
    // The spacing needs two columns; x values 0 and 2.5 give 2.5 Hz. With fewer columns it is 0,
    // and LevelAt then returns 0 for every tone.
    const double resolution = lines > 1 ? spectrum->GetX(1) - spectrum->GetX(0) : 0.0;
    CHtmlWriter page;
    page.m_path = JoinPath(folder, pageName);
    page.m_title = din ? "Tonhaltigkeitsanalyse gemäß DIN45681:2006" : "Tonhaltigkeitsanalyse gemäß IEC61400-11";
    page.Open();
    CAudioFileReport charts;
    charts.m_reportFolder = folder;
    charts.m_autoFrequencyRange = 0;
    charts.m_frequencyMin = fmin;
    charts.m_frequencyMax = fmax;

    page.H1("Einstellungen");
    CString text;
    text.Format("Frequenzauflösung %.1fHz", resolution);
    LineBR(page, text);
    text.Format("Größe der FFT %i Punkte", fftSize);
    LineBR(page, text);
    const double step = TonalityResultStep(fftSize, overlap, sampleRate);
    // The averaging time is the number of results times the step, so 120 results at 0.5 s give 60
    // s. count is used here even when results is null.
    text.Format("Mittelungs Intervall %s", FormatDuration(count * step).GetString());
    LineBR(page, text);
    text.Format("Frequenzbereich von %.1fHz bis %.1fHz", fmin, fmax);
    LineBR(page, text);
    if (din)
        LineBR(page, "Frequenzen unterhalb von 90Hz werden nach dieser Norm nicht ausgewertet. Für eine Analyse von "
                     "tieffrequenten Signalen verwenden Sie das Modul IEC 61400-11 Ed.3");
    page.BR();

    // Stays as constructed when the spectrum is null or has no columns; the page is still
    // completed from it.
    CTonalityResult mean;
    if (lines > 0) {
        if (din) {
            AnalyzeSpectrumDIN45681(spectrum->GetXArray(), lines, spectrum->GetRow(0), 0, 1, &mean);
        } else {
            auto iec = std::make_unique<CTonalityIEC61400>();
            iec->m_inputKind = 0;
            iec->AnalyzeSpectrum(spectrum->GetXArray(), lines, spectrum->GetRow(0), &mean);
        }
    }

    // The tone frequencies have to be collected before the chart is made, because the chart
    // receives them as its marks. A null tone array leaves the list empty whatever the count says.
    CDoubleArray tones;
    for (int i = 0; i < mean.m_toneCount && mean.m_tones; ++i)
        tones.Add(mean.m_tones[i].frequency);
    charts.createMarkedSpectrumChart(nullptr, "FFT_average.png", spectrum, "Mittleres Spektrum A bewertet", tones, 0);
    page.H1("Mittleres Spektrum A bewertet");
    page.Image("FFT_average.png");
    writeSpectrumCSV(JoinPath(folder, "FFT_tonal_average.csv"), spectrum);
    page.BR();
    text.Format("Die Spektrum wurde als Tabelle in die Datei '%s' geschrieben", "FFT_tonal_average.csv");
    page.WriteLine(text);

    page.H1("Auswertung");
    if (din) {
        text.Format("Tonzuschlag %idB (%.2fHz to %0.2fHz) Delta_L %.2fdB sigma %.2fdB", mean.m_adjustment, fmin, fmax,
                    mean.m_meanDeltaL, mean.m_uncertainty);
        LineBR(page, text);
    }
    text.Format("mittlerer breitbandiger Pegel A-bewertet %.1fdB", mean.m_totalLevel);
    LineBR(page, text);

    // The same guard as in the loop above: without a tone array the count is taken as 0.
    const int toneCount = mean.m_tones ? mean.m_toneCount : 0;
    if (toneCount == 0) {
        LineBR(page, "Es wurden keine Töne identifiziert");
    } else {
        text.Format("Es wurden %i Töne identifiziert", toneCount);
        LineBR(page, text);
        int main = 0;
        // Starting this low lets the first tone win even with a negative delta L, and the strict
        // comparison below keeps the earlier of two equal tones. Values of 2.1, 5.4 and 5.4 make
        // the second tone the main one, printed as #2.
        double largest = -1e30;
        for (int i = 0; i < toneCount; ++i) {
            const CTonalityTone& tone = mean.m_tones[i];
            // Dereferencing spectrum relies on a newly constructed result having no tones: the
            // analysis that adds them runs only when lines is above 0, which requires a spectrum.
            LineBR(page, ToneLine(i + 1, tone, LevelAt(*spectrum, tone.frequency, resolution)));
            if (tone.deltaL > largest) {
                largest = tone.deltaL;
                main = i;
            }
        }
        // With a single tone this section would only repeat the line just written.
        if (toneCount > 1) {
            page.H3("Hauptton");
            const CTonalityTone& tone = mean.m_tones[main];
            LineBR(page, ToneLine(main + 1, tone, LevelAt(*spectrum, tone.frequency, resolution)));
        }
    }

    if (results) {
        page.H3("Zeitabhängiger Verlauf");
        writeTonalityTimeCSV(JoinPath(folder, "FFT_tonal_time.csv"), results, count, sampleRate, fftSize, overlap,
                             flag, standard);
        page.BR();
        text.Format("Der zeitliche Verlauf der Tonhaltigkeit wurde als Tabelle in die Datei '%s' geschrieben",
                    "FFT_tonal_time.csv");
        page.WriteLine(text);
        // The charts appear on the page in the order of this table. DIN 45681 gets all five, the
        // other standard the last three.
        const CTimeChart timeCharts[] = {
            {"Tonzuschlag.png", "Tonzuschlag", "Tonzuschlag [dB]",
             [](const CTonalityResult& r) { return static_cast<double>(r.m_adjustment); }, true, 0.0, 7.0, false,
             true},
            {"Delta_L.png", "Delta L", "Delta L [dB]", [](const CTonalityResult& r) { return r.m_meanDeltaL; }, true,
             0.0, 100.0, false, true},
            {"Tonzuschlag_LAEQ.png", "LAEQ", "LAEQ [dB]", [](const CTonalityResult& r) { return r.m_totalLevel; },
             false, 0.0, 0.0, false, false},
            {"TonFrequenz.png", "Ton Frequenz", "Ton Frequenz [Hz]",
             [](const CTonalityResult& r) { return r.GetMainToneFrequency(); }, true, 50.0, 21000.0, true, false},
            {"TonDelta_L.png", "Ton Delta L", "Ton Delta L [dB]",
             [](const CTonalityResult& r) { return r.GetMainToneDeltaL(); }, false, 0.0, 0.0, false, false},
        };
        for (const CTimeChart& c : timeCharts) {
            if (c.dinOnly && !din)
                continue;
            CFloatMatrix curve;
            // Column i lies at i times the step, as in the table's rows. A negative count becomes
            // an empty curve, which agrees with the loop below not running at all.
            curve.SetLinearX(step, count > 0 ? count : 0);
            for (int i = 0; i < count; ++i)
                curve.SetDouble(c.value(results[i]), i, 0);
            curve.m_title = c.legend;
            // The chart builder is shared, so every pass sets all the level fields; otherwise a
            // chart would inherit the fixed range or the logarithmic axis of the one before.
            charts.m_autoLevelRange = c.fixed ? 0 : 1;
            charts.m_levelMin = c.min;
            charts.m_levelMax = c.max;
            charts.m_logY = c.logarithmic ? 1 : 0;
            charts.createTimeChart(nullptr, c.file, &curve, c.legend, c.yLabel);
            page.H3(c.legend);
            page.Image(c.file);
        }
    }
    page.Close();
    return 0;
}
