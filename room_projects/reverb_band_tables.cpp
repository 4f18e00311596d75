#include "room_projects/reverb_band_tables.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/decimal_comma.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "plot/plot_engine.h"
#include "room/wizard_reverb_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr int kTextFrequency = 1000030;
constexpr int kTextReverberationTime = 1000035;
constexpr int kTextOctaveBands = 1000073;
constexpr int kTextErrorIndex = 1000074;

CString FrequencyHeader() {
    CString header;
    header.Format("%s [Hz]", GetLangString(kTextFrequency).GetString());
    return header;
}

int BandCount(const CReverb_results& r, int type) {
    return type == 1 ? std::clamp(r.octaveBands, 0, CReverb_results::kOctaveCapacity)
                     : std::clamp(r.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity);
}

CString Number(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

CString LimitTable(double lower, double upper, const float* x, const float* y, const float* z, int count,
                   bool marked) {
    CString table =
        HtmlTableWithLimitColours(lower, upper, x, y, z, count, FrequencyHeader(), "RT60(T20) [s]",
                                  GetLangString(kTextErrorIndex), marked ? TRUE : FALSE);
    ApplyDecimalComma(table);
    return table;
}

CString BandHeading(int fraction) {
    CString h;
    h.Format("%s in 1/%i %s", GetLangString(kTextReverberationTime).GetString(), fraction,
             GetLangString(kTextOctaveBands).GetString());
    return h;
}

} // namespace

CString MakeRT60BandTable(const CReverb_results& r, int type) {
    if (type != 1 && type != 3)
        return CString();
    const int n = BandCount(r, type);
    CString table = type == 1 ? HtmlTable4Values(r.octFcenter, r.octEDT, r.octT20, r.octT30, n,
                                                 FrequencyHeader(), "RT60(EDT)", "RT60(T20)", "RT60(T30)")
                              : HtmlTable4Values(r.oct3Fcenter, r.oct3EDT, r.oct3T20, r.oct3T30, n,
                                                 FrequencyHeader(), "RT60(EDT)", "RT60(T20)", "RT60(T30)");
    ApplyDecimalComma(table);
    return table;
}

CString MakeT20BandTable(const CReverb_resultsArray& records, int type, double lowest, double highest) {
    const int n = static_cast<int>(records.GetSize());
    if (n < 1 || (type != 1 && type != 3))
        return CString();
    const CReverb_results& first = records[0];
    int start = 0, count = 0;
    first.GetBandRange(type, lowest, highest, start, count);
    if (start < 0)
        count = 0;
    count = std::max(0, std::min(count, BandCount(first, type) - start));
    std::vector<CStringArray> rows(static_cast<size_t>(std::max(count, 0)) + 1);
    rows[0].Add(FrequencyHeader());
    for (int k = 1; k <= n; ++k) {
        CString header;
        header.Format("#%i T20 [s]", k);
        rows[0].Add(header);
    }
    const float* centres = type == 1 ? first.octFcenter : first.oct3Fcenter;
    const float* t20 = type == 1 ? first.octT20 : first.oct3T20;
    for (int b = 0; b < count; ++b) {
        CStringArray& row = rows[static_cast<size_t>(b) + 1];
        const double f = centres[start + b];
        row.Add(Number("%.1f", f));
        row.Add(Number("%.2f", t20[start + b]));
        for (int k = 1; k < n; ++k) {
            // A record without this band shows the level cells' mark rather than a number.
            const CReverb_results& other = records[k];
            row.Add(other.FindBand(3, f) < 0 ? CString("--") : Number("%.2f", other.GetT20AtFrequency(f)));
        }
    }
    CString table = HtmlTableList(rows.data(), static_cast<int>(rows.size()));
    ApplyDecimalComma(table);
    return table;
}

CString MakeT20BandTableForResult(const CReverb_results& r, int type, double lowest, double highest) {
    CReverb_resultsArray one;
    one.Add(r);
    return MakeT20BandTable(one, type, lowest, highest);
}

void WriteRT60BandCsvFiles(const CString& folder, const CReverb_results& r, double lowest, double highest) {
    static const char* const kQuantities[] = {"RT60(EDT)", "RT60(T20)", "RT60(T30)"};
    for (int type : {3, 1}) {
        const int count = BandCount(r, type);
        const float* centre = type == 1 ? r.octFcenter : r.oct3Fcenter;
        const float* values[] = {type == 1 ? r.octEDT : r.oct3EDT, type == 1 ? r.octT20 : r.oct3T20,
                                 type == 1 ? r.octT30 : r.oct3T30};
        for (int q = 0; q < 3; ++q) {
            CString name;
            name.Format("%s_octave_%i.csv", kQuantities[q], type);
            FILE* f = std::fopen(JoinPath(folder, name), "w");
            if (!f)
                continue;
            CString line;
            line.Format("%s [Hz]%s%s [s]\n", GetLangString(kTextFrequency).GetString(), ";", kQuantities[q]);
            std::fputs(line, f);
            for (int i = 0; i < count; ++i) {
                if (centre[i] < lowest || centre[i] > highest)
                    continue;
                line.Format("%.1f%s%.2f\n", centre[i], ";", values[q][i]);
                ApplyDecimalComma(line);
                std::fputs(line, f);
            }
            std::fclose(f);
        }
    }
}

void WriteReverbBandTablesOfResults(const CReverb_results& r, CHtmlWriter& writer,
                                    const CWizardReverb_settings& settings, CString& thirdOctaves,
                                    CString& bandTable, CString& octaves, bool marked) {
    const double lowest = settings.m_dMinFrequency, highest = settings.m_dMaxFrequency;
    const int thirds = BandCount(r, 3);
    writer.WriteLine("<BR>"); // 1
    writer.H3(BandHeading(3));
    writer.WriteLine("<BR>");
    bandTable = MakeRT60BandTable(r, 3); // 2
    writer.WriteLine(bandTable);
    if (!writer.m_path.IsEmpty()) // 3: beside the page (a writer without a page has no folder)
        WriteRT60BandCsvFiles(writer.GetFolder(), r, lowest, highest);
    // 4: both limits inclusive, so the 1000 Hz band is in both tables.
    const CString low =
        LimitTable(lowest, 1000.0, r.oct3Fcenter, r.oct3RT60, r.oct3Nonlinearity, thirds, marked);
    const CString high =
        LimitTable(1000.0, highest, r.oct3Fcenter, r.oct3RT60, r.oct3Nonlinearity, thirds, marked);
    for (const CString* t : {&low, &high}) {
        writer.WriteLine("<BR>");
        writer.WriteLine(*t);
        writer.WriteLine("<BR>");
    }
    thirdOctaves = low + "<BR>\n<BR>\n" + high;
    writer.H3(BandHeading(1)); // 5
    octaves =
        LimitTable(lowest, highest, r.octFcenter, r.octRT60, r.octNonlinearity, BandCount(r, 1), marked);
    writer.WriteLine("<BR>");
    writer.WriteLine(octaves);
    writer.WriteLine("<BR>");
}

void WriteReverbBandTables(CSndView& view, CHtmlWriter& writer, int channel,
                           const CWizardReverb_settings& settings, CString& thirdOctaves, CString& bandTable,
                           CString& octaves, bool marked) {
    if (!view.m_pReverbResults || channel < 0 || channel >= PLOT_MAX_CHANNELS) {
        thirdOctaves.Empty();
        bandTable.Empty();
        octaves.Empty();
        return;
    }
    WriteReverbBandTablesOfResults(view.m_pReverbResults[channel], writer, settings, thirdOctaves, bandTable,
                                   octaves, marked);
}
