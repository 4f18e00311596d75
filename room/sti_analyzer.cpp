#include "room/sti_analyzer.h"

#include <algorithm>
#include <cmath>

#include "common/numeric_helpers.h"
#include "common/decimal_comma.h"
#include "dsp/band_filters.h"
#include "room/sti_rating.h"

namespace {
const int kRastiIndices500[4] = {2, 5, 8, 11};
const double kRastiFrequencies2000[5] = {0.71, 1.41, 2.8, 5.6, 11.2};
const char kTableTag[] =
    "<TABLE border=\"1\" cellpadding=\"4\" bordercolordark=\"#666666\" bordercolorlight=\"#999999\">\n";

CString Number2(double v) {
    CString s;
    s.Format("%2.2f", v);
    ApplyDecimalComma(s);
    return s;
}
} // namespace

CSTIAnalyzer::CSTIAnalyzer() : snr(8) {
    result.Clear();
}

double CSTIAnalyzer::SquareInPlace(float* x, int n) {
    double energy = 0.0;
    for (int i = 0; i < n; i++) {
        x[i] *= x[i];
        energy += x[i];
    }
    return energy;
}

double CSTIAnalyzer::SnrFactor(int k) const {
    return (k >= 0 && k < snr.count) ? ::SnrFactor(snr.value[k]) : 1.0;
}

double CSTIAnalyzer::ModulationTransfer(const float* squared, int n, const double* frequencies, int count,
                                        int band, double energy, double* mOut, double* tiOut) const {
    double tiSum = 0.0;
    for (int j = 0; j < count; j++) {
        double m = m_transform.Magnitude(squared, n, frequencies[j]) / energy;
        if (m >= 1.0)
            m = 0.9999999999;
        if (!(m >= 0.0))
            m = 1e-11;
        m *= SnrFactor(band);
        mOut[j] = m;
        const double ti = STITransmissionIndexUnlimited(m);
        if (tiOut)
            tiOut[j] = ti;
        tiSum += ti;
    }
    return count > 0 ? tiSum / count : 0.0;
}

void CSTIAnalyzer::AnalyzeImpulseResponse(const float* ir, int count, int sampleRate) {
    if (!ir || count < 1 || count > (1 << 30))
        return;
    const int n = NextPowerOfTwo(count);
    if (static_cast<int>(m_buffer.size()) < n)
        m_buffer.assign(n, 0.0f);
    float* buffer = m_buffer.data();
    m_transform.m_sampleRate = sampleRate;
    double rastiSum = 0.0;
    bool anyFiltered = false;

    COctaveBandFilter filter;
    filter.m_sampleRate = sampleRate;
    for (int k = 0; k < kSTIBands; k++) {
        std::fill(buffer, buffer + n, 0.0f);
        std::copy(ir, ir + count, buffer);
        filter.m_band = k + 1;
        filter.process(buffer, n);
        // A band the fixed filters cannot filter at this rate carries no band signal: it is evaluated as a
        // band without energy, never on the unfiltered response.
        const bool filtered = filter.isFiltering();
        anyFiltered = anyFiltered || filtered;
        if (!filtered)
            std::fill(buffer, buffer + n, 0.0f);
        const double energy = SquareInPlace(buffer, n);

        double m[kSTIModulations], ti[kSTIModulations];
        mti[k] = ModulationTransfer(buffer, n, kSTIModulationFrequencies, kSTIModulations, k, energy, m, ti);
        for (int j = 0; j < kSTIModulations; j++)
            result.MTF[j][k] = m[j];
        if (k == 2) {
            for (int d = 0; d < 4; d++) {
                result.RASTI_table[d][0] = m[kRastiIndices500[d]];
                rastiSum += ti[kRastiIndices500[d]];
            }
        } else if (k == 4) {
            double m5[5], ti5[5];
            ModulationTransfer(buffer, n, kRastiFrequencies2000, 5, k, energy, m5, ti5);
            for (int d = 0; d < 5; d++) {
                result.RASTI_table[d][1] = m5[d];
                rastiSum += ti5[d];
            }
        }
    }
    result.RASTI = rastiSum / 9.0;
    result.STI = CalcSTI(mti);
    result.STI_male = CalcSTIGender(mti, 1);
    result.STI_female = CalcSTIGender(mti, 0);
    if (!anyFiltered) // a rate without octave filters: nothing was measured
        result.STI = result.STI_male = result.STI_female = result.RASTI = -1.0;
}

void CSTIAnalyzer::WriteText(CString path) const {
    FILE* f = std::fopen(path, "w");
    if (!f)
        return;
    std::fprintf(f, "m.freq.");
    for (double fc : kSTIBandCentres)
        std::fprintf(f, "\t%.1fHz", fc);
    std::fprintf(f, "\n");
    for (int j = 0; j < kSTIModulations; j++) {
        std::fprintf(f, "%2.2fHz", kSTIModulationFrequencies[j]);
        for (int k = 0; k < kSTIBands; k++)
            std::fprintf(f, "\t%f", result.MTF[j][k]);
        std::fprintf(f, "\n");
    }
    std::fprintf(f, "\nSTI:%f RASTI%f\n", result.STI, result.RASTI);
    std::fclose(f);
}

void CSTIAnalyzer::WriteHtmlTable(FILE* file) const {
    if (!file)
        return;
    std::fputs(kTableTag, file);
    std::fputs("<TR>\n<TD> </TD>\n", file);
    for (double fc : kSTIBandCentres)
        std::fprintf(file, "<TD>%.0fHz</TD>\n", fc);
    std::fputs("</TR>\n", file);
    for (int j = 0; j < kSTIModulations; j++) {
        std::fputs("<TR>\n", file);
        std::fprintf(file, "<TD>%sHz</TD>\n", Number2(kSTIModulationFrequencies[j]).GetString());
        for (int k = 0; k < kSTIBands; k++)
            std::fprintf(file, "<TD>%s</TD>", Number2(result.MTF[j][k]).GetString());
        std::fputs("\n</TR>\n", file);
    }
    std::fputs("<TR>\n<TD>AVG</TD>\n", file);
    for (int k = 0; k < kSTIBands; k++)
        std::fprintf(file, "<TD>%s</TD>", Number2(mti[k]).GetString());
    std::fputs("\n</TR>\n", file);
    std::fputs("</TABLE>\n<BR> <BR>\nRating:\n<BR>\n", file);
    std::fputs(kTableTag, file);
    std::fprintf(file, "<TR>\n\n<TD>STI</TD><TD>%s</TD><TD>%s</TD>\n</TR>\n", Number2(result.STI).GetString(),
                 GetSTIRatingText(result.STI).GetString());
    std::fprintf(file, "<TR>\n\n<TD>RASTI</TD><TD>%s</TD><TD>%s</TD>\n</TR>\n",
                 Number2(result.RASTI).GetString(), GetSTIRatingText(result.RASTI).GetString());
    std::fputs("</TABLE>\n", file);
}
