// The sound power evaluation of CSoundPowerDlg and its HTML report.
#include <algorithm>
#include <cmath>
#include <vector>

#include "building/sound_power_correction.h"
#include "building/sound_power_dlg.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "room/report_version_lines.h"
#include "texts/lang_string.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The reverberation time of the enveloping-surface evaluation of earth-moving machinery.
constexpr double kHemisphereReverbTime = 0.5;

CString Text(int id) {
    return GetLangString(id);
}

// An amplitude of 1 is 0 dB and 10 is 20 dB; an amplitude of 0 gives minus infinity.
double DB(double amplitude) {
    return 20.0 * std::log10(amplitude);
}

CString Number(const char* format, double value) {
    CString s;
    s.Format(format, value);
    return s;
}

// The T20 of the records side by side over the third-octave bands of the first one from fLow to fHigh: a
// header row, then one row per band (centre, then each record's T20 at it, empty where it has none).
CString T20BandTable(const CReverb_results* records, int n, double fLow, double fHigh) {
    if (n <= 0)
        return CString();
    int first = 0, count = 0;
    records[0].GetBandRange(3, fLow, fHigh, first, count);
    // One more row than there are bands, because row 0 is the header; band b therefore goes to row
    // b + 1.
    std::vector<CStringArray> lines(static_cast<size_t>(count) + 1);
    lines[0].Add(Text(1000030) + " [Hz]");
    for (int k = 0; k < n; k++)
        lines[0].Add(n == 1 ? CString("T20 [s]") : Number("T20 #%.0f [s]", k + 1));
    for (int b = 0; b < count; b++) {
        // The first record sets the rows, and the others are looked up by frequency instead of
        // index, so records with a different band layout still line up.
        const double f = records[0].GetThirdOctaveValue(-1, first + b);
        CStringArray& row = lines[static_cast<size_t>(b) + 1];
        row.Add(Number("%.1f", f));
        for (int k = 0; k < n; k++) {
            const float t = records[k].GetT20AtFrequency(f);
            // A hugely negative time marks a band without a result and becomes an empty cell,
            // which keeps the columns aligned.
            row.Add(t > -1e29f ? Number("%.2f", t) : CString());
        }
    }
    return HTML_Table(lines.data(), static_cast<int>(lines.size()));
}

} // namespace

// The entered limit can only be raised to the first measured band, never lowered. Levels that
// start at 100 Hz turn an entered 50 into 100; without levels the entered limit stands.
double CSoundPowerDlg::GetEvaluationLowerFrequency() const {
    const CLevelResult& level = m_Record.m_TXLevel;
    if (level.band3Count > 0 && level.band3Centre[0] > m_FrequencyMin)
        return level.band3Centre[0];
    return m_FrequencyMin;
}

double CSoundPowerDlg::GetEvaluationUpperFrequency() const {
    const CLevelResult& level = m_Record.m_TXLevel;
    // Limits the count to the capacity of the array, so that the last index stays inside it.
    const int n = std::min(level.band3Count, CLevelResult::kThirdOctaves);
    if (n > 0 && level.band3Centre[n - 1] < m_FrequencyMax)
        return level.band3Centre[n - 1];
    return m_FrequencyMax;
}

// A radius of 1 m gives 6.28 m2. OnInitDialog forces mode 0 for sub mode 3, so an opened dialog
// uses the hemisphere there.
double CSoundPowerDlg::MeasurementSurface() const {
    return m_SurfaceMode == 1 ? m_SurfaceArea : 2.0 * kPi * m_SurfaceRadius * m_SurfaceRadius;
}

// Works band by band on linear amplitudes and leaves the results in m_PowerBands and the two
// totals for WriteReport. It relies on the checks of OnEvaluate, above all on a positive
// reverberation time in each band of the range.
void CSoundPowerDlg::CalculateSoundPower() {
    const CBuildingAcousticsRecord& r = m_Record;
    const double fLow = GetEvaluationLowerFrequency(), fHigh = GetEvaluationUpperFrequency();
    int first = 0, count = 0;
    r.m_TXLevel.findBandRange(LEVEL_BANDS_THIRD_OCTAVE, fLow, fHigh, first, count);

    // This copy is the result when there is no background measurement, so the band loop below can
    // read m_CorrectedLevel in either case.
    m_CorrectedLevel.copyFrom(r.m_TXLevel);
    m_CorrectedLevels.RemoveAll();
    if (r.m_TXNoise.band3Count > 0) {
        const int n = static_cast<int>(r.m_TXLevelArray.GetSize());
        m_CorrectedLevels.SetSize(n);
        // Several measurements are corrected one by one and averaged afterwards. The correction
        // depends on each signal's distance from the noise, so correcting the average would give a
        // different result. With a single record the average is corrected directly, and
        // m_CorrectedLevels keeps an unfilled entry that the report skips because it prints the
        // list only from two entries on.
        if (n > 1) {
            for (int i = 0; i < n; i++)
                CorrectPowerBackground(m_CorrectedLevels[i], r.m_TXLevelArray[i], r.m_TXNoise, r.m_SubMode);
            averageLevelResults(m_CorrectedLevels, m_CorrectedLevel);
        } else if (n == 1) {
            CorrectPowerBackground(m_CorrectedLevel, r.m_TXLevel, r.m_TXNoise, r.m_SubMode);
        }
    }

    std::vector<double> centres(count), values(count);
    double sum = 0, sumA = 0;
    const bool bandReverb = r.m_TXReverb.thirdOctaveBands > 0;
    for (int b = 0; b < count; b++) {
        const double f = r.m_TXLevel.band3Centre[first + b];
        const double p = m_CorrectedLevel.getBand3Leq(f);
        // The later assignment wins: the wideband time is the fallback, band times replace it, and
        // the constant of sub mode 3 overrides both.
        double T = r.m_TXReverbWideband;
        if (bandReverb)
            T = r.m_TXReverb.GetT20AtFrequency(f);
        if (r.m_SubMode == 3)
            T = kHemisphereReverbTime;
        // Sabine's formula: 100 m3 and 1.61 s give 10 m2. A time of 0 would divide by zero here.
        const double A = 0.161 * r.m_RXVolume / T;
        double value = p;
        if (r.m_SubMode == 1) {
            const double K = GetReverbRoomCorrection(A, r.m_WallArea, r.m_RXVolume, r.m_Temperature, f,
                                                     r.m_StaticPressure);
            value = p * std::pow(10.0, K / 20.0);
        } else {
            const double S = MeasurementSurface();
            // The correction for the room's influence grows with the measured surface relative to
            // the absorption: S = 6.28 and A = 10 give 10 lg(3.51) = 5.46 dB.
            const double K2 = 10.0 * std::log10(1.0 + 4.0 * S / A);
            // Adds 10 lg S and takes off K2, both written as amplitude factors. For S = 6.28 that
            // is +7.98 dB and -5.46 dB, 2.52 dB in total.
            value = p * std::pow(10.0, 10.0 * std::log10(S) / 20.0) * std::pow(10.0, -K2 / 20.0);
        }
        centres[b] = f;
        values[b] = value;
        // Bands add up as powers, hence the squares and the root after the loop; two equal bands
        // give 3 dB more than one.
        sum += value * value;
        double weighting = 0;
        // A band without a table entry still counts in the unweighted total but adds nothing to
        // the A-weighted one. At 50 Hz the weighting of -30.2 dB becomes a factor of 0.031.
        if (f >= 50 && f <= 10000 && ThirdOctaveAWeighting(f, weighting)) {
            const double w = std::pow(10.0, weighting / 20.0);
            sumA += value * value * w * w;
        }
    }
    // Emptied first so that a narrower range does not leave bands of the previous evaluation
    // behind.
    m_PowerBands.reset();
    m_PowerBands.setBand3Values(count, centres.data(), values.data());
    m_PowerTotal = std::sqrt(sum);
    m_PowerTotalA = std::sqrt(sumA);
}

// Labels and texts come from the stored description, with the room's surface and volume inserted
// after the first row. A row is written even if its text is empty.
void CSoundPowerDlg::WriteDescriptionTable(CHtmlWriter& page) const {
    const CRoomDescription& d = m_Record.m_Description;
    auto row = [&page](const CString& label, const CString& value) {
        page.H3(label);
        page.WriteLineBR(value);
    };
    row(d.m_GeneralDescriptionDescr, d.m_GeneralDescription);
    CString value;
    value.Format("%.1fm²", m_Record.m_WallArea);
    row("Hüllfläche des Hallraumes", value);
    value.Format("%.1fm³", m_Record.m_RXVolume);
    row("Volumen Hallraum", value);
    row(d.m_WallAndCeilingDescr, d.m_WallAndCeiling);
    row(d.m_TemperatureHumidityDescr, d.m_TemperatureHumidity);
    row(d.m_MeasurementEquipmentDescr, d.m_MeasurementEquipment);
    row(d.m_ExcitationSignalDescr, d.m_ExcitationSignal);
    row(d.m_MeasurementPositionsDescr, d.m_MeasurementPositions);
    row(d.m_DateDescr, d.m_Date);
    row(d.m_OrganizationDescr, d.m_Organization);
}

// Only prints, so CalculateSoundPower must have run on the same record before; otherwise the
// corrected levels and totals are those of an earlier evaluation. If the file cannot be opened it
// returns without writing anything.
void CSoundPowerDlg::WriteReport(CString path) {
    TakeControlValues();
    const CBuildingAcousticsRecord& r = m_Record;
    const double fLow = GetEvaluationLowerFrequency(), fHigh = GetEvaluationUpperFrequency();

    CHtmlWriter page;
    page.m_path = path;
    if (r.m_SubMode == 2)
        page.m_title = "Bauakustik Schallleistung Messung in Räumen auf einer reflektierenden Fläche ISO3744 ff.";
    else if (r.m_SubMode == 3)
        page.m_title = "Messung der Schallleistung nach ISO6395";
    else
        page.m_title = "Bauakustik Schallleistung Messung im Hallraum ISO3741:2011";
    if (!page.Open())
        return;
    page.H1(page.m_title);
    WriteReportVersionLines(page);

    CString line;
    // Only these sub modes measure on a surface around the source. The area printed for a radius
    // uses the same formula as MeasurementSurface and has to stay in step with it.
    if (r.m_SubMode == 2 || r.m_SubMode == 3) {
        page.H1(Text(1000747));
        if (m_SurfaceMode == 1)
            line.Format("Hüllfläche %.1fm² (Halbraum)", m_SurfaceArea);
        else
            line.Format("Abstand zur Schallquelle %.1fm Hüllfläche %.1fm² (Halbraum)", m_SurfaceRadius,
                        2.0 * kPi * m_SurfaceRadius * m_SurfaceRadius);
        page.WriteLineBR(line);
    }

    page.H1("Meteorologische Daten");
    line.Format("Raumtemperatur %.1f°C", r.m_Temperature);
    page.WriteLineBR(line);
    line.Format("Statischer Luftdruck %.1fhPa", r.m_StaticPressure);
    page.WriteLineBR(line);

    page.H1("Informationen zur Messung");
    WriteDescriptionTable(page);

    page.H1(Text(1000751));
    page.H3(Text(1000752));
    page.WriteLine(r.m_TXLevel.formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, fLow, fHigh));
    if (r.m_TXLevelArray.GetSize() > 1) {
        page.H3(Text(1000753));
        page.WriteLine(createBandLeqTable(r.m_TXLevelArray, LEVEL_BANDS_THIRD_OCTAVE, fLow, fHigh));
    }
    if (r.m_TXNoise.band3Count > 0) {
        page.H3("Pegel-Fremdgeräusch räumlich gemittelt");
        // The open limits print every noise band, including those outside the evaluated range,
        // whereas the tables of single measurements below keep to fLow and fHigh.
        page.WriteLine(r.m_TXNoise.formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, 0, 1e9));
        if (r.m_TXNoiseArray.GetSize() > 1) {
            page.H3("Pegel-Fremdgeräusch einzelne Messungen");
            page.WriteLine(createBandLeqTable(r.m_TXNoiseArray, LEVEL_BANDS_THIRD_OCTAVE, fLow, fHigh));
        }
        if (m_CorrectedLevels.GetSize() > 1) {
            page.H3("Pegel einzelne Messungen nach Korrektur des Fremdgeräusches");
            page.WriteLine(createBandLeqTable(m_CorrectedLevels, LEVEL_BANDS_THIRD_OCTAVE, fLow, fHigh));
        }
        page.H3("gemittelter Pegel nach Korrektur des Fremdgeräusches");
        page.WriteLine(m_CorrectedLevel.formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, fLow, fHigh));
    }
    // Sub mode 3 calculates with a constant time, so there is no measured reverberation to report.
    if (r.m_SubMode != 3) {
        page.H3(Text(1000035));
        if (r.m_TXReverbWideband > 0) {
            line.Format("RT60 breitbandig %.2fs", r.m_TXReverbWideband);
            page.WriteLineBR(line);
        } else {
            page.H3(Text(1000757));
            page.WriteLine(T20BandTable(&r.m_TXReverb, 1, fLow, fHigh));
            if (r.m_TXReverbArray.GetSize() > 1) {
                page.H3(Text(1000758));
                page.WriteLine(T20BandTable(r.m_TXReverbArray.GetData(),
                                            static_cast<int>(r.m_TXReverbArray.GetSize()), fLow, fHigh));
            }
        }
    }

    page.H1(Text(1000759));
    line.Format("Schallleistung  Lw breitbandig %.1fdB %.1fdB(A)", DB(m_PowerTotal), DB(m_PowerTotalA));
    page.H2(line);
    page.BR();
    page.H2("Schallleistung  Lw in 1/3-Oktavbändern");
    // m_PowerBands holds just the evaluated bands, so the open limits cut nothing off and add
    // nothing.
    page.WriteLine(m_PowerBands.formatBandTable(LEVEL_BANDS_THIRD_OCTAVE, 0, 1e9));
    page.Close();
}
