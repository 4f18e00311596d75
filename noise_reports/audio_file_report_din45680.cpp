// The low-frequency noise reports of the report-chart object: DIN 45680 in its 2020 draft and in its
// 1997 edition with the supplement, each over a long-term third-octave measurement.
#include <cmath>
#include <memory>
#include <vector>

#include "common/float_matrix.h"
#include "common/html_writer.h"
#include "logging/spl_statistics.h"
#include "noise_reports/audio_file_report.h"
#include "noise_reports/din45680_1997.h"
#include "noise_reports/din45680_2020.h"
#include "noise_reports/low_frequency_report_frame.h"
#include "noise_reports/terz_level_series.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextAverageThirdOctaves = 1000697;
constexpr double kSecondsPerHour = 3600.0;
// The screening differences: 20 dB counts, also when the division of the meters lands a rounding step
// below it.
constexpr double kScreeningLimit = 20.0 - 1e-9;

// Amplitude scale, the form the level charts take: 0 dB gives 1 and 20 dB gives 10.
double Linear(double db) {
    return std::pow(10.0, db / 20.0);
}

// The reverse of Linear. A value of 0 gives minus infinity, so the screening levels are tested
// with Measured before they are printed.
double Db20(double v) {
    return 20.0 * std::log10(v);
}

// The format must hold exactly one floating-point conversion, as value is the only argument Format
// gets.
void Line(CHtmlWriter& page, const char* format, double value) {
    CString text;
    text.Format(format, value);
    page.WriteLineBR(text);
}

void Heading3(CHtmlWriter& page, const char* format, double value) {
    CString text;
    text.Format(format, value);
    page.H3(text);
}

// The dB values as linear values at x.
void FillLinear(CFloatMatrix& curve, const std::vector<double>& x, const std::vector<double>& db) {
    // The lengths have to match: the number of columns comes from x, and that many values are read
    // from both arrays.
    std::vector<float> xs(x.begin(), x.end()), ys;
    for (double v : db)
        ys.push_back(static_cast<float>(Linear(v)));
    curve.SetFromFloats(xs.data(), ys.data(), static_cast<int>(xs.size()));
}

// Values at equal spacing from 0: with a step of 5 the third value lies at 10 s.
void FillLinear(CFloatMatrix& curve, const std::vector<float>& db, double step) {
    std::vector<double> x, y;
    for (size_t i = 0; i < db.size(); ++i) {
        x.push_back(static_cast<double>(i) * step);
        y.push_back(db[i]);
    }
    FillLinear(curve, x, y);
}

// Sections 10 and 11 of the 2020 page: the rated bands' LEQ or Fast maximum of each second, bands 0..5
// and 4..11 in two charts.
void WriteBandTimeCharts(CAudioFileReport& report, CHtmlWriter& page, const CTerzLevelSeries& series,
                         int seconds, bool maxima) {
    // Both ends belong to the group, so the charts show six and eight bands, and bands 4 and 5
    // appear in both.
    const struct { int from, to; } groups[] = {{0, 5}, {4, 11}};
    for (int g = 0; g < 2; ++g) {
        // curves owns the matrices while list holds plain pointers to them, so both have to last
        // until the chart call has returned. Growth of the vector moves the owners, not the
        // matrices the list points to.
        std::vector<std::unique_ptr<CFloatMatrix>> curves;
        CFloatMatrixPtrArray list;
        for (int j = groups[g].from; j <= groups[g].to; ++j) {
            std::vector<double> x, y;
            for (int k = 0; k < seconds; ++k) {
                x.push_back(k);
                // Each window ends one record before the next second. With records of 0.125 s,
                // second 3 runs from 3 to 3.875, so the record that starts at 4 counts in second 4
                // and not twice.
                y.push_back(maxima ? series.MaxOver(j, k, k + 1 - series.interval)
                                   : series.EnergyMean(j, k, k + 1 - series.interval));
            }
            curves.push_back(std::make_unique<CFloatMatrix>());
            FillLinear(*curves.back(), x, y);
            curves.back()->m_title.Format("%.1fHz", CDIN45680_2020::GetBandFreq(j));
            list.Add(curves.back().get());
        }
        CString file;
        file.Format(maxima ? "DIN45680_RTA_Fmax_vsTime%i.png" : "DIN45680_RTA_Z_vsTime%i.png", g + 1);
        // A null chart makes the builder use one of its own for the call, so no chart is left
        // pointing to the curves. The empty title leaves out the H2, since the caller has already
        // written a heading.
        report.createTimeCurvesChart(nullptr, file, list, "", maxima ? "Fmax dB(Z)" : "LEQ dB(Z)");
        page.BR();
    }
}

// A linear level a measurement has: a measurement with fewer than three wideband channels has no
// C-weighted one, and its 0 would print as "-inf".
bool Measured(double linear) {
    // Zero, negative values and NaN fail the first test, infinity fails the second.
    return linear > 0 && std::isfinite(linear);
}

// The line with "--" in place of the level, as the report tables show a level they have not got.
void Line(CHtmlWriter& page, const char* format, double value, bool measured) {
    if (measured) {
        Line(page, format, value);
        return;
    }
    // Only this exact piece is replaced: "LCeq=%.2fdB" becomes "LCeq=--". A format with another
    // precision would reach the page with its conversion still in it.
    CString text = format;
    text.Replace("%.2fdB", "--");
    page.WriteLineBR(text);
}

void WriteScreeningLines(CHtmlWriter& page, const char* high, const char* low, const char* difference,
                         double c, double a) {
    Line(page, high, Db20(c), Measured(c));
    Line(page, low, Db20(a), Measured(a));
    // A ratio of linear values is a difference of levels: c = 0.2 and a = 0.02 give 20 * log10(10)
    // = 20 dB. The division is made even when a is 0, but its result is then not printed.
    Line(page, difference, Db20(c / a), Measured(c) && Measured(a));
}

} // namespace

// Runs in a fixed order: the frame begins the report, the bands are loaded, din evaluates them,
// and then the page is filled from din's results. A null measurement gives 0 and a failed band
// load -1; otherwise the frame's own result is returned.
int CAudioFileReport::createReport_DIN45680(CSPL_Statistics* statistics, double startS, double stopS) {
    if (!statistics)
        return 0;
    LowFrequencyReportTexts texts;
    texts.title = "DIN45680:2020 (Entwurf) Messung und Beurteilung tieffrequenter Geräuschimmissionen";
    texts.lowestBand = 8.0;
    texts.extensionBand = 1.0;
    texts.thirdOctaveMessage = "Fehler: Die Messung muss mit 1/3 Oktave=Terz Auflösung durchgeführt werden";
    texts.lowestBandMessage = "Fehler: Die Messung enthält keine Daten ab 8.0Hz.";
    texts.extensionNote = "Hinweis: Die Messung enthält keine Daten ab 1.0Hz. Der erweiterte (Infraschall) "
                          "Bereich) wird nicht ausgewertet.";
    double bands[CDIN45680_2020::kBands], infraBands[CDIN45680_2020::kInfraBands];
    for (int j = 0; j < CDIN45680_2020::kBands; ++j)
        bands[j] = CDIN45680_2020::GetBandFreq(j);
    for (int j = 0; j < CDIN45680_2020::kInfraBands; ++j)
        infraBands[j] = CDIN45680_2020::GetInfraBandFreq(j);

    CLowFrequencyReportFrame frame(*this, *statistics);
    // Only a positive result goes on; zero and negative ones are returned as they are, before
    // anything is evaluated.
    const int begun = frame.begin(texts, bands, CDIN45680_2020::kBands, startS, stopS);
    if (begun <= 0)
        return begun;
    CTerzLevelSeries series, infra;
    CDIN45680_2020 din;
    din.Clear();
    if (!frame.loadBands(series, bands, CDIN45680_2020::kBands, false))
        return -1;
    din.Evaluate(series);
    // The infrasound results in din need EvaluateInfra, so the same flag guards the later section
    // that prints them.
    const bool extension = frame.hasExtension();
    if (extension) {
        if (!frame.loadBands(infra, infraBands, CDIN45680_2020::kInfraBands, true))
            return -1;
        din.EvaluateInfra(infra);
    }
    // Exposure time in hours from the number of records: 36000 records of 0.1 s give 3600 s, so Te
    // = 1 h.
    const double te = static_cast<double>(frame.records()) * frame.interval() / kSecondsPerHour;

    CHtmlWriter& page = frame.page();
    page.H2("DIN45680:2020 Auswertung");
    page.H1("Beurteilungspegel Lr(8Hz-100Hz)");
    page.WriteLineBR(
        "Der Berurteilungpegel Lr(8Hz-100Hz) ergibt sich dem Basiswert (Lp(8Hz-100Hz)Aeq), dem "
        "Zuschlag für spektrale Auffälligkeit (Kf) und dem Zuschlag für zeitliche Auffälligkeit (Kt)");
    page.WriteLineBR(
        "Zusätzlich wird das Verhältnis der Gesamteinwirkungsdauer (Te) zur Beurteilungszeit (Tr) "
        "berücksichtigt.");
    page.WriteLineBR("");
    page.WriteLineBR("Lr(8Hz-100Hz)=Lp(8Hz-100Hz)Aeq+Kf+Kt+10*log10(Te/Tr)");
    page.WriteLineBR("");
    // Day and night differ in Tr. By the formula printed on the page, Te = 1 h adds 10*log10(1/16)
    // = -12.0 dB by day and 0 dB at night.
    const struct {
        const char* heading;
        const char* time;
        double tr;
    } ratings[] = {{"Beurteilungspegel Lr(8Hz-100Hz) tagsüber (6:00-22:00h)",
                    "Die Beurteilungszeit (Tr) beträgt 16h", 16.0},
                   {"Beurteilungspegel Lr(8Hz-100Hz) nachts (22:00h-6:00h)",
                    "Die Beurteilungszeit (Tr) beträgt 1h", 1.0}};
    for (const auto& r : ratings) {
        page.H2(r.heading);
        page.WriteLineBR(r.time);
        page.H3("Das Geräusch tritt nur während der Messzeit auf");
        Line(page, "Gesamteinwirkungsdauer (Te)=%.1fh", te);
        Heading3(page, "Lr(8Hz-100Hz)=%.1fdB", din.RatingLevel(te, r.tr));
    }
    page.H2("Einzelne Parameter");
    page.H3("Basiswert Lp(8Hz-100Hz)Aeq");
    Line(page, "Lp(8Hz-100Hz)Aeq = %.1fdB", din.LpAeq);
    page.H3("Zuschlag Kf für spektrale Auffälligkeit");
    Line(page, "Kf = %.1fdB", din.Kf);
    page.H3("Zuschlag Kt für zeitliche Auffälligkeit");
    Line(page, "Kt = %.1fdB", din.Kt);
    page.H2("Beurteilungsgröße für Maximalpegel von Geräuschen Lp(8Hz-100Hz)AFmax ");
    Line(page, "Lp(8Hz-100Hz)AFmax  = %.1fdB", din.LpAFmax);

    // One matrix serves the single-curve charts one after the other. That works because each
    // builder saves its picture before it returns, so the next FillLinear may overwrite the
    // values.
    CFloatMatrix curve;
    page.H3("Spektral gemittelter Spitzenwert (AFmax) im 1s Intervall");
    // din holds dB values while the chart builders take linear amplitudes, so the list goes
    // through FillLinear first.
    FillLinear(curve, din.perSecond, 1.0);
    createSPLChart(nullptr, "Lp8Hz_100HzAFmax_1s.png", &curve, "Lp8Hz_100HzAFmax_1s");
    page.H3("Spektral gemittelter Taktmaximalwert (AF) im 5s Intervall");
    FillLinear(curve, din.perBlock, 5.0);
    createSPLChart(nullptr, "Lp8Hz_100HzAFT_5s.png", &curve, "Lp8Hz_100HzAFT_5s");
    page.H3("Mittlerer Terzpegel 8Hz-100Hz unbewertet");
    FillLinear(curve, std::vector<double>(bands, bands + CDIN45680_2020::kBands),
               std::vector<double>(din.bandLeq, din.bandLeq + CDIN45680_2020::kBands));
    createBandSpectrumChart(nullptr, "DIN45680_RTA_Z.png", &curve, GetLangString(kTextAverageThirdOctaves));
    page.H3("Terzpegel über der Zeit (LEQ) unbewertet");
    WriteBandTimeCharts(*this, page, series, din.seconds, false);
    page.H3("Terzpegel über der Zeit (max Fast) unbewertet");
    WriteBandTimeCharts(*this, page, series, din.seconds, true);

    if (extension) {
        page.H2("Auswertung im Bereich 1Hz bis 20Hz (informativ)");
        page.H3("Basiswert Lp(1Hz-20Hz)Geq");
        Line(page, "Lp(1Hz-20Hz)Geq = %.1fdB", din.LpGeq);
        page.H3("Zuschlag Kt für zeitliche Auffälligkeit");
        Line(page, "Kt (1Hz_20Hz) = %.1fdB", din.KtInfra);
        page.H3("Spektral gemittelter Spitzenwert (GFmax) im 1s Intervall");
        FillLinear(curve, din.perSecondG, 1.0);
        createSPLChart(nullptr, "Lp1Hz_20HzGFmax_1s.png", &curve, "Lp1Hz_20HzGFmax_1s");
        page.H3("Mittlerer Terzpegel 1Hz-100Hz unbewertet");
        std::vector<double> x, y;
        // These bands run over the whole 1 to 100 Hz range, so GetWideBandLeq is asked only here,
        // where both Evaluate and EvaluateInfra have run.
        for (int j = 0; j < CDIN45680_2020::kWideBands; ++j) {
            x.push_back(CDIN45680_2020::GetWideBandFreq(j));
            y.push_back(din.GetWideBandLeq(j));
        }
        FillLinear(curve, x, y);
        createBandSpectrumChart(nullptr, "DIN45680_RTA_1_100_Z.png", &curve,
                                GetLangString(kTextAverageThirdOctaves));
    }

    page.H2("Hinweis: Eingangskriterium LCeq-LAeq");
    page.WriteLineBR("Diese Messwerte werden nur für die DIN45680:1997 und den verworfenen Entwurf von 2013 "
                     "verwendet.");
    page.WriteLineBR("Für die Auswertung nach DIN45680:2020 hat dies nur informativen Charakter.");
    page.BR();
    // Index 2 is the C-weighted and index 1 the A-weighted wideband level, both linear. The
    // screening is printed for information here and has no effect on the rating.
    WriteScreeningLines(page, "LCeq=%.2fdB", "LAeq=%.2fdB", "LCeq - LAeq =%.2fdB", frame.widebandLeq(2),
                        frame.widebandLeq(1));
    // din's results are not read after this; anything more for the page that needs them has to be
    // written before it.
    din.Free();
    return frame.finish();
}

// Same course as the 2020 report, but with the 1997 bands and with the screening as a part of the
// result: it decides which conclusion the page states. The third-octave evaluation runs and is
// printed either way.
int CAudioFileReport::createReport_DIN45680_1997(CSPL_Statistics* statistics, double startS, double stopS) {
    if (!statistics)
        return 0;
    LowFrequencyReportTexts texts;
    texts.title = "DIN45680:1997 Messung und Beurteilung tieffrequenter Geräuschimmissionen";
    texts.lowestBand = 10.0;
    texts.extensionBand = 8.0;
    texts.thirdOctaveMessage = "Fehler: Die Messung muss mit 1/3 Oktave (Terz) Auflösung durchgeführt werden";
    texts.lowestBandMessage = "Fehler: Die Messung enthält keine Daten ab 10Hz.";
    texts.extensionNote =
        "Hinweis: Die Messung enthält keine Daten ab 8Hz. Der erweiterte Bereich wird nicht "
        "ausgewertet.";
    double bands[CDIN45680_1997::kBands], extBands[CDIN45680_1997::kExtBands];
    for (int j = 0; j < CDIN45680_1997::kBands; ++j)
        bands[j] = CDIN45680_1997::GetBandFreq(j);
    for (int j = 0; j < CDIN45680_1997::kExtBands; ++j)
        extBands[j] = CDIN45680_1997::GetExtBandFreq(j);

    CLowFrequencyReportFrame frame(*this, *statistics);
    const int begun = frame.begin(texts, bands, CDIN45680_1997::kBands, startS, stopS);
    if (begun <= 0)
        return begun;
    CTerzLevelSeries series, ext;
    CDIN45680_1997 din;
    din.Clear();
    if (!frame.loadBands(series, bands, CDIN45680_1997::kBands, false))
        return -1;
    din.Evaluate(series);
    // The second load is tried only when the measurement has the extension, so a measurement
    // without it cannot fail here.
    if (frame.hasExtension() && !frame.loadBands(ext, extBands, CDIN45680_1997::kExtBands, true))
        return -1;
    const double te = static_cast<double>(frame.records()) * frame.interval() / kSecondsPerHour;
    // Te and the A-weighted Fast maximum are no part of the band series, so they are handed to din
    // separately, before the factors are read and the write methods run.
    din.SetDuration(te);
    din.LAFmax = Db20(frame.widebandFastMax(1));

    CHtmlWriter& page = frame.page();
    page.H1("Vorerhebung als Eingangskriterium ob tieffrequente Signale vorhanden sind");
    page.WriteLineBR(
        "Diese Messwerte werden nur für diese Norm (DIN45680:1997) und den verworfenen Entwurf von "
        "2013 verwendet.");
    page.WriteLineBR("Für die Auswertung nach DIN45680:2020 hat dies nur informativen Charakter.");
    page.BR();
    // One screening at or above the limit is enough; nothing sets the flag back, so the order of
    // the two does not matter.
    bool lowFrequency = false;
    const struct {
        const char* heading;
        const char* high;
        const char* low;
        const char* difference;
        double c, a;
    } screens[] = {{"Vorerhebung mit Eingangskriterium LCeq-LAeq", "LCeq=%.2fdB", "LAeq=%.2fdB",
                    "LCeq - LAeq =%.2fdB", frame.widebandLeq(2), frame.widebandLeq(1)},
                   {"Vorerhebung Eingangskriterium LCFmax-LAFmax für kurzfristige Ereignisse",
                    "LCFmax=%.2fdB", "LAFmax=%.2fdB", "LCFmax - LAFmax =%.2fdB", frame.widebandFastMax(2),
                    frame.widebandFastMax(1)}};
    for (const auto& s : screens) {
        page.H2(s.heading);
        WriteScreeningLines(page, s.high, s.low, s.difference, s.c, s.a);
        // Both levels are tested first because a may be 0. c = 1.0 and a = 0.1 give 20 dB and
        // count; c = 0.9 with the same a gives 19.1 dB and does not.
        if (Measured(s.c) && Measured(s.a) && Db20(s.c / s.a) >= kScreeningLimit) {
            page.H3("Die Differenz ist größer als 20 dB.");
            lowFrequency = true;
        }
    }
    page.H2("Ergebnis der Vorerhebung");
    page.H3(lowFrequency
                ? "Mindestens eine der beiden Differnzen ist größer als 20 dB. Daher sind im Sinne dieser "
                  "Norm tiefrequenten Signale vorhanden. Eine Terzanalyse ist daher zwingend durchzuführen"
                : "Beide Differenzen sind kleiner als 20 dB. Daher sind im Sinne dieser Norm KEINE "
                  "tiefrequenten Signale vorhanden. Eine Terzanalyse ist daher lediglich informativ.");
    page.H2("Hinweise tieffrequenter Schall");
    page.WriteLineBR("Schall wird als tieffrequenter Schall im Sinne dieser Norm bezeichnet, wenn seine "
                     "vorherrschenden Energieanteile im Frequenzbereich unter 90Hz liegen.");
    page.WriteLineBR(
        "Dies ist in der Regel der Fall, wenn die Differenz der Schalldruchpegel LCF-LAF>20dB ist");
    page.H1("Beurteilungspegel");
    page.WriteLineBR(
        "Der Berurteilungpegel Lr ergibt sich dem energie-äquivalentem Mittelwert (Leq) und einem "
        "Zeitfaktor (in dB)");
    page.WriteLineBR("Es wird das Verhältnis der Gesamteinwirkungsdauer (Te) zur Beurteilungszeit (Tr) "
                     "berücksichtigt.");
    page.WriteLineBR("");
    page.WriteLineBR("Lr=Leq+10*log10(Te/Tr)");
    page.WriteLineBR("");
    // The factors come ready from din in dB. By the printed formula Te = 2 h gives 10*log10(2/16)
    // = -9.0 dB by day and 10*log10(2/1) = 3.0 dB at night, so the night factor may be positive.
    const struct {
        const char* heading;
        const char* time;
        double factor;
    } ratings[] = {{"Beurteilungspegel Lr tagsüber (6:00-22:00h)", "Die Beurteilungszeit (Tr) beträgt 16h",
                    din.dayFactor},
                   {"Beurteilungspegel Lr nachts (22:00h-6:00h)", "Die Beurteilungszeit (Tr) beträgt 1h",
                    din.nightFactor}};
    for (const auto& r : ratings) {
        page.H2(r.heading);
        page.WriteLineBR(r.time);
        page.H3("Das Geräusch tritt genau nur während der Messzeit auf. Die Messzeit erfasst das Geräusch "
                "vollständig.");
        Line(page, "Gesamteinwirkungsdauer (Te)=%.2fh", te);
        Heading3(page, "Zeitfaktor 10*log10(Te/Tr) =%.1fdB", r.factor);
    }
    page.H2("Hinweise Meßorte");
    page.WriteLineBR("Unabhängig von der Art der Schallübertragung (Luft- oder Körperschall) wird das "
                     "tieffrequente Geräusch innerhalb des\tGebäudes in dem am stärksten betroffenen "
                     "Aufenthaltsraum gemessen.");
    page.WriteLineBR("Es ist bei geschlossenen Fenstern und Türen und üblicher Raumausstattung zu messen.");
    page.WriteLineBR(
        "Maßgeblicher Immissionsort ist die Stelle höchster Belastung, an der sich Personen "
        "regelmäßig aufhalten. Der gewählte Mikrofonstandort ist im MeBbericht anzugeben. Bei MeBorten "
        "in Wandnähe (Sitzgelegenheiten oder Betten) ist etwa 0,5m vor der Wand zu messen.");
    page.H2("Hinweise Fremdgeräusche");
    page.WriteLineBR(
        "Treten am Meßort Frmdgeräusche auf, so ist grundsätzlich nur dann zu messen, wenn erwartet "
        "werden kann, daß der äquivalente Dauerschallpegel des Fremdgeräusches um mindestens 6 dB unter "
        "dem äquivalenten Dauerschallpegel des zu beurteilenden Geräusches liegt. Wird das "
        "Fremdgeräusch durch Pausen unterbrochen und ist in diesen Pausen das zu beurteilende Geräusch "
        "pegelbestimmend, kann in den Pausen gemessen werden.");
    page.H1("DIN45680:1997 Auswertung Terzanalyse");
    page.WriteLineBR("Frequenzbereich 10Hz bis 80Hz.");
    page.H3("Mittlerer Terzpegel unbewertet vs. Hörschwelle");
    {
        // The measured levels and the threshold share x, so both lists need one value per band, in
        // the same order. They go into the matrices as din returns them, without the conversion
        // FillLinear makes.
        const int n = CDIN45680_1997::GetNumberOfBands();
        std::vector<float> x, leq, threshold;
        for (int i = 0; i < n; ++i) {
            x.push_back(static_cast<float>(CDIN45680_1997::GetBandFreq(i)));
            leq.push_back(static_cast<float>(din.bandLeq[i]));
            threshold.push_back(static_cast<float>(CDIN45680_1997::GetHearingThreshold(i)));
        }
        // Both live to the end of this block, past the chart call that reads them through the
        // list.
        CFloatMatrix leqCurve, thresholdCurve;
        leqCurve.SetFromFloats(x.data(), leq.data(), n);
        leqCurve.m_title = "LEQ (Z)";
        thresholdCurve.SetFromFloats(x.data(), threshold.data(), n);
        thresholdCurve.m_title = "Hörschwelle";
        CFloatMatrixPtrArray list;
        // First place goes to the measured levels: a first curve without columns would keep the
        // chart from being drawn.
        list.Add(&leqCurve);
        list.Add(&thresholdCurve);
        createSpectrumCurvesChart(nullptr, "DIN45680_RTA_LEQ_vs_HS.png", list,
                                  "Die Berechnung erfolgt ohne Beurteilung der Tag/Nachtzeiten");
    }
    // These write straight into the page, so the order of the calls is the order of the sections;
    // finish has to come after them.
    din.writeToneCheck(page);
    din.writeThresholdTables(page);
    din.writeSupplementRating(page);
    return frame.finish();
}
