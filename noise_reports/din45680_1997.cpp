#include "noise_reports/din45680_1997.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/decimal_comma.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/numeric_helpers.h"
#include "noise_reports/terz_level_series.h"

namespace {

constexpr double kWholeRange = 1e99;
constexpr double kToneStep = 5.0; // dB above both neighbours
constexpr double kBandFreq[CDIN45680_1997::kBands] = {10, 12.5, 16, 20, 25, 31.5, 40, 50, 63, 80, 100};
constexpr double kThreshold[CDIN45680_1997::kBands] = {95.0, 87.0, 79.0, 71.0, 63.0, 55.5,
                                                       48.0, 40.5, 33.5, 28.0, 23.5};
// IEC 61672-1 at the nominal centres.
constexpr double kAWeight[CDIN45680_1997::kBands] = {-70.4, -63.4, -56.7, -50.5, -44.7, -39.4,
                                                     -34.6, -30.2, -26.2, -22.5, -19.1};
constexpr double kExtFreq[CDIN45680_1997::kExtBands] = {8, 10, 12.5, 16, 20, 25, 31.5, 40, 50, 63, 80, 100};

double Lookup(const double* table, int n, int band) {
    return band >= 0 && band < n ? table[band] : 0.0;
}

CString Number(double v) {
    CString s;
    s.Format("%.1f", v);
    return s;
}

// The rows as one list table with the first row as header, decimal comma applied, written as one line.
void WriteTable(CHtmlWriter& page, const CStringArray* rows, int count) {
    CString table = HtmlTableList(rows, count);
    ApplyDecimalComma(table);
    page.WriteLine(table);
}

void AddRow(CStringArray& row, std::initializer_list<CString> cells) {
    for (const CString& c : cells)
        row.Add(c);
}

} // namespace

double CDIN45680_1997::GetBandFreq(int band) {
    return Lookup(kBandFreq, kBands, band);
}
double CDIN45680_1997::GetHearingThreshold(int band) {
    return Lookup(kThreshold, kBands, band);
}
double CDIN45680_1997::GetAWeight(int band) {
    return Lookup(kAWeight, kBands, band);
}
double CDIN45680_1997::GetExtBandFreq(int band) {
    return Lookup(kExtFreq, kExtBands, band);
}

void CDIN45680_1997::Clear() {
    std::fill(std::begin(bandLeq), std::end(bandLeq), 0.0);
    std::fill(std::begin(bandMax), std::end(bandMax), 0.0);
    toneCount = pairCount = 0;
}

void CDIN45680_1997::Evaluate(const CTerzLevelSeries& series) {
    for (int i = 0; i < kBands; ++i) {
        bandLeq[i] = series.EnergyMean(i, 0.0, kWholeRange);
        bandMax[i] = series.MaxOver(i, 0.0, kWholeRange);
    }
}

void CDIN45680_1997::SetDuration(double teHours) {
    dayFactor = 10.0 * std::log10(teHours / 16.0);
    nightFactor = 10.0 * std::log10(teHours / 1.0);
}

void CDIN45680_1997::FindTones() {
    toneCount = 0;
    for (int i = 1; i <= 9 && toneCount < kMaxTones; ++i) {
        const double l = bandLeq[i], lower = bandLeq[i - 1], upper = bandLeq[i + 1];
        if (l > lower + kToneStep && l > upper + kToneStep) {
            toneLevel[toneCount] = l;
            toneDiff[toneCount] = std::max(l - lower, l - upper);
            toneBand[toneCount] = i;
            ++toneCount;
        }
    }
}

void CDIN45680_1997::FindBandPairTones() {
    pairCount = 0;
    for (int i = 1; i <= 8 && pairCount < kMaxTones; ++i) {
        const double s = PowerSumDB(bandLeq[i], bandLeq[i + 1]);
        const double lower = bandLeq[i - 1], upper = bandLeq[i + 2];
        if (s > lower + kToneStep && s > upper + kToneStep) {
            pairLevel[pairCount] = s;
            pairDiff[pairCount] = std::max(s - lower, s - upper);
            pairFreq[pairCount] = kBandFreq[i] * std::sqrt(1.25);
            ++pairCount;
        }
    }
}

double CDIN45680_1997::RatingLevel(double factor) const {
    double sum = 0.0;
    for (int i = 0; i < GetNumberOfBands(); ++i) {
        double s = bandLeq[i] + factor;
        if (kThreshold[i] > s)
            s = 0.0;
        sum += std::pow(10.0, (s + kAWeight[i]) / 10.0);
    }
    return 10.0 * std::log10(sum);
}

void CDIN45680_1997::ToneGuideValues(int band, double& dL1, double& dL2) {
    const bool above70 = GetBandFreq(band) > 70.0;
    dL1 = above70 ? 10.0 : 5.0;
    dL2 = above70 ? 20.0 : 15.0;
}

double CDIN45680_1997::ToneDeltaL1(int band) const {
    return bandLeq[band] + dayFactor - kThreshold[band];
}

double CDIN45680_1997::ToneDeltaL2(int band) const {
    return bandMax[band] - kThreshold[band];
}

void CDIN45680_1997::writeToneCheck(CHtmlWriter& page) {
    FindTones();
    FindBandPairTones();
    page.H1("Prüfung auf deutlich hervortretende Einzeltöne");
    page.WriteLineBR("Das Geräusch enthält einen deutlich hervortretenden Einzelton, wenn ein Pegel in einem "
                     "Terzband die Pegel in den beiden benachbarten Terzen um 5dB übertrifft.");
    page.BR();
    page.H2("Ergebnis der Berechnung");
    CString text;
    if (toneCount > 0) {
        page.WriteLineBR("Es sind deutlich hervortretenden Einzeltöne vorhanden");
        for (int t = 0; t < toneCount; ++t) {
            text.Format("Ton #%i Frequenz %.1f Pegeldifferenz zum Nachbarband %.1fdB", t + 1,
                        GetBandFreq(toneBand[t]), toneDiff[t]);
            page.WriteLineBR(text);
        }
    } else {
        page.WriteLineBR("Es sind keine deutlich hervortretenden Einzeltöne vorhanden");
    }
    page.BR();
    page.WriteLineBR("Ein deutlich hervortretender Einzelton, dessen Frequenz im Übergangsbereich zwischen zwei "
                     "Terzbändern liegt kann anhand dieses Kriteriums nicht erkannt werden.");
    page.WriteLineBR("Ein solcher Einzelton kann vorliegen, wenn die Differenz der energetischen Summe in zwei "
                     "benachbarten Terzen zu den entsprechenden Pegeln der beiden Nachbarterzen gröBer als 5 dB "
                     "ist.");
    page.WriteLineBR("Diese Bedingung ist jedoch kein hinreichendes Indiz auf einen Einzelton.");
    page.WriteLineBR("Daher kann sie nur dann als Kriterium für einen deutlich hervortretenden Einzelton\t"
                     "herangezogen werden, wenn auch nach dem Höreindruck (Tonhöhenempfindung oder "
                     "Ortsabhängigkeit des Schalldruckes im Raum) ein Einzelton vorliegt");
    page.WriteLineBR("");
    page.BR();
    page.H2("Ergebnis der Berechnung");
    if (pairCount > 0) {
        page.WriteLineBR("Es sind mögliche Einzeltöne vorhanden");
        for (int t = 0; t < pairCount; ++t) {
            text.Format("Ton #%i Frequenz %.1f Pegeldifferenz zum Nachbarband %.1fdB", t + 1, pairFreq[t],
                        pairDiff[t]);
            page.WriteLineBR(text);
        }
    } else {
        page.WriteLineBR("Es sind keine Einzeltöne nach diesem Kriterium vorhanden");
    }
    page.BR();
}

void CDIN45680_1997::writeThresholdTables(CHtmlWriter& page) const {
    const int n = GetNumberOfBands();
    {
        page.H1("Terzpegel vs. Hörschwelle mit Bewertung Tag/Nacht");
        CStringArray rows[kBands + 1];
        AddRow(rows[0], {"Terzmittenfrequenz [Hz]", "Hörschwelle L_HS [dB]", "Leq [dB]", "L_Terz,r Tag [dB]",
                         "L_Terz,r Nacht [dB]", "L_TerzFMAX [dB]"});
        for (int i = 0; i < n; ++i)
            AddRow(rows[i + 1], {Number(kBandFreq[i]), Number(kThreshold[i]), Number(bandLeq[i]),
                                 Number(bandLeq[i] + dayFactor), Number(bandLeq[i] + nightFactor),
                                 Number(bandMax[i])});
        WriteTable(page, rows, n + 1);
    }
    const struct {
        const char* heading;
        double factor;
    } spectra[] = {{"Auswertung gemessenes Terzspektrum Tag (6.00-22.00)", dayFactor},
                   {"Auswertung gemessenes Terzspektrum Nacht (22.00-6.00)", nightFactor}};
    for (const auto& s : spectra) {
        page.H1(s.heading);
        CStringArray rows[kBands + 1];
        AddRow(rows[0], {"Terzmittenfrequenz [Hz]", "L_Terz,r [dB]", "Hörschwelle L_HS [dB]", "L_Terz,r -L_HS [dB]"});
        for (int i = 0; i < n; ++i) {
            const double level = bandLeq[i] + s.factor;
            const double above = level - kThreshold[i];
            AddRow(rows[i + 1], {Number(kBandFreq[i]), Number(level), Number(kThreshold[i]),
                                 above < 0.0 ? CString("<0") : Number(above)});
        }
        WriteTable(page, rows, n + 1);
    }
}

CString CDIN45680_1997::toneTable(int number, int band) const {
    CStringArray rows[2];
    AddRow(rows[0], {"Ton", "Frequenz [Hz]", "&Delta;L1=L_Terz,r-L_HS [dB]", "&Delta;L2=L_TerzFMAX-L_HS [dB]"});
    CString n;
    n.Format("%i", number);
    AddRow(rows[1], {n, Number(GetBandFreq(band)), Number(ToneDeltaL1(band)), Number(ToneDeltaL2(band))});
    CString table = HtmlTableList(rows, 2);
    ApplyDecimalComma(table);
    return table;
}

void CDIN45680_1997::writeSupplementRating(CHtmlWriter& page) const {
    page.H1("Beiblatt 1: Hinweise zur Beurteilung gewerblicher Anlagen");
    CString text;
    if (toneCount + pairCount > 0) {
        page.H2("Beurteilung bei deutlich hervortretenden Einzeltönen tagsüber");
        for (int t = 0; t < toneCount; ++t) {
            const int b = toneBand[t];
            page.WriteLine(toneTable(t + 1, b));
            double g1 = 0.0, g2 = 0.0;
            ToneGuideValues(b, g1, g2);
            text.Format("Es sollten die Werte für &Delta;L1 %.1fdB      und für &Delta;L2 %.1fdB nicht "
                        "überschritten werden",
                        g1, g2);
            page.WriteLineBR(text);
            const bool exceeded = ToneDeltaL1(b) > g1 || ToneDeltaL2(b) > g2;
            page.WriteLineBR(exceeded ? "Hinweis: Die Anhaltswerte wurden überschritten"
                                      : "Hinweis: Die Anhaltswerte wurden nicht überschritten");
            page.WriteLineBR("");
        }
    }
    page.H2("Beurteilung ohne deutlich hervortretende Einzeltöne");
    const struct {
        const char* heading;
        const char* column;
        double factor;
        double lrGuide;
        double maxGuide;
    } parts[] = {{"Beurteilung tagsüber (6.00 bis 22.00", "Tag", dayFactor, 35.0, 45.0},
                 {"Beurteilung nachts ( 22.00 bis 6.00)", "Nacht", nightFactor, 25.0, 35.0}};
    for (const auto& p : parts) {
        page.H3(p.heading);
        CStringArray rows[3];
        AddRow(rows[0], {p.column, "Messwert [dB]", "Anhaltswert [dB]"});
        AddRow(rows[1], {"Beurteilungspegel Lr", Number(RatingLevel(p.factor)), Number(p.lrGuide)});
        AddRow(rows[2], {"Spitzenwert LAFMAX", Number(LAFmax), Number(p.maxGuide)});
        WriteTable(page, rows, 3);
    }
}
