#include "noise_reports/records/level_result.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/byte_order.h"
#include "common/decimal_comma.h"
#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/html_tables.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "platform/system/profile.h"
#include "texts/lang_string.h"

namespace {

constexpr double kUnsetMaximum = -1e99;

double Db(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : kIniFloorDB;
}

void WriteLevel(CIniWriter& ini, const char* section, const char* key, double linear) {
    ini.WriteDouble(section, key, linear);
    ini.WriteDouble(section, (CString(key) + " dB").GetString(), Db(linear));
}

CString Format1(const char* format, double v) {
    CString s;
    s.Format(format, v);
    return s;
}

} // namespace

int findBandIndex(double f, int count, const float* centres) {
    if (!centres)
        return -1;
    for (int i = 0; i < count; i++)
        if (std::fabs(f - centres[i]) / std::fabs(f) < 0.01)
            return i;
    return -1;
}

void CLevelResult::reset() {
    LAEQ = LZEQ = LCEQ = LAFTEQ = 0.0;
    CPEAK = LAFMAX = LASMAX = kUnsetMaximum;
    octaveCount = band3Count = 0;
    std::fill(std::begin(octaveCentre), std::end(octaveCentre), 0.0f);
    std::fill(std::begin(octaveValue), std::end(octaveValue), 0.0f);
    std::fill(std::begin(band3Centre), std::end(band3Centre), 0.0f);
    std::fill(std::begin(band3Value), std::end(band3Value), 0.0f);
    microphoneDistance = 0.0;
    sourcePath.Empty();
    name.Empty();
}

void CLevelResult::copyFrom(const CLevelResult& s) {
    LAEQ = s.LAEQ;
    LZEQ = s.LZEQ;
    LCEQ = s.LCEQ;
    CPEAK = s.CPEAK;
    LAFMAX = s.LAFMAX;
    LASMAX = s.LASMAX;
    LAFTEQ = s.LAFTEQ;
    microphoneDistance = s.microphoneDistance;
    octaveCount = std::clamp(s.octaveCount, 0, kOctaves);
    band3Count = std::clamp(s.band3Count, 0, kThirdOctaves);
    std::copy(s.octaveCentre, s.octaveCentre + octaveCount, octaveCentre);
    std::copy(s.octaveValue, s.octaveValue + octaveCount, octaveValue);
    std::copy(s.band3Centre, s.band3Centre + band3Count, band3Centre);
    std::copy(s.band3Value, s.band3Value + band3Count, band3Value);
}

int CLevelResult::findBand(int type, double f) const {
    if (type == LEVEL_BANDS_OCTAVE)
        return findBandIndex(f, octaveCount, octaveCentre);
    if (type == LEVEL_BANDS_THIRD_OCTAVE)
        return findBandIndex(f, band3Count, band3Centre);
    return -1;
}

void CLevelResult::findBandRange(int type, double fLow, double fHigh, int& start, int& count) const {
    const float* centres = type == LEVEL_BANDS_OCTAVE ? octaveCentre : band3Centre;
    const int n =
        type == LEVEL_BANDS_OCTAVE ? octaveCount : (type == LEVEL_BANDS_THIRD_OCTAVE ? band3Count : 0);
    start = count = 0;
    int i = 0;
    while (i < n && centres[i] < fLow)
        i++;
    if (i >= n)
        return;
    start = i;
    while (i < n && centres[i] <= fHigh)
        i++;
    count = i - start;
}

void CLevelResult::getBandArrays(int type, double fLow, double fHigh, const float*& centres,
                                 const float*& values, int& count) const {
    int start = 0;
    findBandRange(type, fLow, fHigh, start, count);
    const bool octave = type == LEVEL_BANDS_OCTAVE;
    centres = (octave ? octaveCentre : band3Centre) + start;
    values = (octave ? octaveValue : band3Value) + start;
}

double CLevelResult::getBandValue(int type, int kind, int i) const {
    const bool octave = type == LEVEL_BANDS_OCTAVE;
    if (!octave && type != LEVEL_BANDS_THIRD_OCTAVE)
        return 0.0;
    const int n = octave ? octaveCount : band3Count;
    if (i < 0 || i >= n)
        return 0.0;
    if (kind == -1)
        return octave ? octaveCentre[i] : band3Centre[i];
    if (kind == 0)
        return octave ? octaveValue[i] : band3Value[i];
    return 0.0;
}

double CLevelResult::getBand3Leq(double f) const {
    const int i = findBandIndex(f, band3Count, band3Centre);
    return i < 0 ? kLevelBandNotFound : band3Value[i];
}

int CLevelResult::setBand3Leq(double value, double f) {
    const int i = findBandIndex(f, band3Count, band3Centre);
    if (i >= 0)
        band3Value[i] = static_cast<float>(value);
    return i;
}

void CLevelResult::setBand3Value(int kind, int i, double value) {
    if (i < 0 || i >= band3Count)
        return;
    if (kind == 0)
        band3Value[i] = static_cast<float>(value);
    else if (kind == -1)
        band3Centre[i] = static_cast<float>(value);
}

void CLevelResult::setBand3Values(int count, const float* centres, const float* values) {
    reset();
    if (!centres || !values || count <= 0)
        return;
    band3Count = std::min(count, kThirdOctaves);
    std::copy(centres, centres + band3Count, band3Centre);
    std::copy(values, values + band3Count, band3Value);
}

void CLevelResult::setBand3Values(int count, const double* centres, const double* values) {
    reset();
    if (!centres || !values || count <= 0)
        return;
    band3Count = std::min(count, kThirdOctaves);
    for (int i = 0; i < band3Count; i++) {
        band3Centre[i] = static_cast<float>(centres[i]);
        band3Value[i] = static_cast<float>(values[i]);
    }
}

void CLevelResult::setBand3FromMatrix(const CFloatMatrix& matrix) {
    const int n = matrix.GetColumns();
    std::vector<float> centres(std::max(n, 0)), values(std::max(n, 0));
    for (int i = 0; i < n; i++) {
        centres[i] = matrix.GetX(i);
        values[i] = matrix.Get(i, 0);
    }
    setBand3Values(n, centres.data(), values.data());
}

void CLevelResult::setAWeighting() {
    static const float kCentres[34] = {10,   12.5, 16,   20,    25,    31.5,  40,   50,   63,
                                       80,   100,  125,  160,   200,   250,   315,  400,  500,
                                       630,  800,  1000, 1250,  1600,  2000,  2500, 3150, 4000,
                                       5000, 6300, 8000, 10000, 12500, 16000, 20000};
    // IEC 61672-1 A-weighting, dB, to 0.1 dB.
    static const double kA[34] = {-70.4, -63.4, -56.7, -50.5, -44.7, -39.4, -34.6, -30.2, -26.2,
                                  -22.5, -19.1, -16.1, -13.4, -10.9, -8.6,  -6.6,  -4.8,  -3.2,
                                  -1.9,  -0.8,  0.0,   0.6,   1.0,   1.2,   1.3,   1.2,   1.0,
                                  0.5,   -0.1,  -1.1,  -2.5,  -4.3,  -6.6,  -9.3};
    band3Count = 34;
    for (int i = 0; i < 34; i++) {
        band3Centre[i] = kCentres[i];
        band3Value[i] = static_cast<float>(std::pow(10.0, kA[i] / 20.0));
    }
}

double CLevelResult::getLowestBand3Centre() const {
    if (band3Count <= 0)
        return -1.0;
    return *std::min_element(band3Centre, band3Centre + band3Count);
}

double CLevelResult::getHighestBand3Centre() const {
    if (band3Count <= 0)
        return -1.0;
    return *std::max_element(band3Centre, band3Centre + band3Count);
}

CString CLevelResult::getFileName(int channel) {
    CString s;
    s.Format("level_CH%i.rta", channel + 1);
    return s;
}

CString CLevelResult::binaryFileName(const CString& path, const CString& section) const {
    CString s;
    if (sectionInBinaryName) {
        CString sec = section;
        sec.Replace(" ", "_");
        s.Format("%s_%s_%s", path.GetString(), sec.GetString(), "bin");
    } else {
        s.Format("%s_%s", path.GetString(), "bin");
    }
    return s;
}

void CLevelResult::save(CString path, CString section) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    const char* s = section;
    WriteLevel(ini, s, "LAEQ", LAEQ);
    WriteLevel(ini, s, "LCEQ", LCEQ);
    WriteLevel(ini, s, "LZEQ", LZEQ);
    WriteLevel(ini, s, "LAFMAX", LAFMAX);
    WriteLevel(ini, s, "LASMAX", LASMAX);
    WriteLevel(ini, s, "CPEAK", CPEAK);
    WriteLevel(ini, s, "LAFTEQ", LAFTEQ);
    const int octaves = std::clamp(octaveCount, 0, kOctaves);
    const int thirds = std::clamp(band3Count, 0, kThirdOctaves);
    ini.WriteInt(s, "Octave bands", octaves);
    ini.WriteInt(s, "Octave3 bands", thirds);
    ini.WriteInt(s, "Binary format", binaryFormat);
    if (binaryFormat == 0) {
        ini.WriteFloats(s, "Octave fcenter", octaveCentre, octaves);
        ini.WriteFloats(s, "Octave3 fcenter", band3Centre, thirds);
        ini.WriteFloats(s, "Octave LEQ", octaveValue, octaves);
        ini.WriteFloats(s, "Octave3 LEQ", band3Value, thirds);
        ini.WriteFloatsDB(s, "Octave LEQ dB", octaveValue, octaves);
        ini.WriteFloatsDB(s, "Octave3 LEQ dB", band3Value, thirds);
    } else if (binaryFormat == 1) {
        const CString binary = binaryFileName(path, section);
        ini.WriteString(s, "Bin filename", GetFileNameOfPath(binary));
        std::vector<unsigned char> bytes(8 * static_cast<size_t>(octaves + thirds));
        unsigned char* p = bytes.data();
        for (int i = 0; i < octaves; i++, p += 8) {
            PutLEFloat(p, octaveCentre[i]);
            PutLEFloat(p + 4, octaveValue[i]);
        }
        for (int i = 0; i < thirds; i++, p += 8) {
            PutLEFloat(p, band3Centre[i]);
            PutLEFloat(p + 4, band3Value[i]);
        }
        if (FILE* f = std::fopen(binary, "wb")) {
            if (!bytes.empty())
                std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
}

void CLevelResult::load(CString path, CString section) {
    reset();
    sourcePath = path;
    CIniReader ini(path);
    const char* s = section;
    LAEQ = ini.ReadDouble(s, "LAEQ", LAEQ);
    LCEQ = ini.ReadDouble(s, "LCEQ", LCEQ);
    LZEQ = ini.ReadDouble(s, "LZEQ", LZEQ);
    LAFMAX = ini.ReadDouble(s, "LAFMAX", LAFMAX);
    LASMAX = ini.ReadDouble(s, "LASMAX", LASMAX);
    CPEAK = ini.ReadDouble(s, "CPEAK", CPEAK);
    LAFTEQ = ini.ReadDouble(s, "LAFTEQ", LAFTEQ);
    octaveCount = std::clamp(ini.ReadInt(s, "Octave bands", 0), 0, kOctaves);
    band3Count = std::clamp(ini.ReadInt(s, "Octave3 bands", 0), 0, kThirdOctaves);
    const int format = ini.ReadInt(s, "Binary format", 0);
    if (format == 0) {
        ini.ReadFloats(s, "Octave fcenter", octaveCentre, octaveCount);
        ini.ReadFloats(s, "Octave3 fcenter", band3Centre, band3Count);
        ini.ReadFloats(s, "Octave LEQ", octaveValue, octaveCount);
        ini.ReadFloats(s, "Octave3 LEQ", band3Value, band3Count);
    } else if (format == 1) {
        // Only the name is taken from the file, never a folder: the side file lies beside the settings.
        const CString stored = GetFileNameOfPath(ini.ReadString(s, "Bin filename", ""));
        if (stored.IsEmpty() || stored == "." || stored == "..")
            return;
        const CString binary = JoinPath(GetFolderOfPath(path), stored);
        const size_t expected = 8 * static_cast<size_t>(octaveCount + band3Count);
        std::vector<unsigned char> bytes(expected);
        size_t got = 0;
        if (FILE* f = std::fopen(binary, "rb")) {
            got = expected ? std::fread(bytes.data(), 1, expected, f) : 0;
            std::fclose(f);
        }
        if (got < expected || expected == 0)
            return; // a short or missing side file: the band values stay 0
        const unsigned char* p = bytes.data();
        for (int i = 0; i < octaveCount; i++, p += 8) {
            octaveCentre[i] = GetLEFloat(p);
            octaveValue[i] = GetLEFloat(p + 4);
        }
        for (int i = 0; i < band3Count; i++, p += 8) {
            band3Centre[i] = GetLEFloat(p);
            band3Value[i] = GetLEFloat(p + 4);
        }
    }
}

void CLevelResult::accumulate(const CLevelResult& r, int n, double fLow, double fHigh) {
    if (n <= 0)
        return;
    const double w = 1.0 / std::sqrt(static_cast<double>(n));
    auto energy = [w](double target, double value) {
        return std::sqrt(target * target + value * w * value * w);
    };
    octaveCount = std::clamp(r.octaveCount, 0, kOctaves);
    band3Count = std::clamp(r.band3Count, 0, kThirdOctaves);
    LAEQ = energy(LAEQ, r.LAEQ);
    LCEQ = energy(LCEQ, r.LCEQ);
    LZEQ = energy(LZEQ, r.LZEQ);
    CPEAK = std::max(CPEAK, r.CPEAK);
    LAFMAX = std::max(LAFMAX, r.LAFMAX);
    LASMAX = std::max(LASMAX, r.LASMAX);

    const bool ranged = fLow > 0.0 && fHigh > 0.0;
    int start = 0, count = octaveCount;
    if (ranged)
        r.findBandRange(LEVEL_BANDS_OCTAVE, fLow, fHigh, start, count);
    octaveCount = count;
    for (int k = 0; k < count; k++) {
        octaveCentre[k] = r.octaveCentre[start + k];
        octaveValue[k] = static_cast<float>(energy(octaveValue[k], r.octaveValue[start + k]));
    }
    start = 0;
    count = band3Count;
    if (ranged)
        r.findBandRange(LEVEL_BANDS_THIRD_OCTAVE, fLow, fHigh, start, count);
    band3Count = count;
    for (int k = 0; k < count; k++) {
        band3Centre[k] = r.band3Centre[start + k];
        band3Value[k] = static_cast<float>(energy(band3Value[k], r.band3Value[start + k]));
    }
}

CString CLevelResult::formatBandTable(int type, double fLow, double fHigh) const {
    const float *centres = nullptr, *values = nullptr;
    int count = 0;
    getBandArrays(type, fLow, fHigh, centres, values, count);
    std::vector<float> db(std::max(count, 0));
    for (int i = 0; i < count; i++)
        db[i] = static_cast<float>(20.0 * std::log10(values[i]));
    CString header;
    header.Format("%s [Hz]", GetLangString(1000030).GetString());
    CString table = HtmlTable2Values(centres, db.data(), count, header, "LEQ [dB]");
    ApplyDecimalComma(table);
    return table;
}

void averageLevelResults(const CLevelResultArray& records, CLevelResult& result) {
    result.reset();
    double fLow = 1e99, fHigh = -1e99;
    bool first = true;
    for (int i = 0; i < records.GetSize(); i++) {
        const CLevelResult& r = records[i];
        if (r.band3Count <= 0)
            continue;
        const double lo = r.getLowestBand3Centre(), hi = r.getHighestBand3Centre();
        if (first) {
            fLow = lo;
            fHigh = hi;
            first = false;
        } else {
            fLow = std::max(fLow, lo);
            fHigh = std::min(fHigh, hi);
        }
    }
    const int n = records.GetSize();
    for (int i = 0; i < n; i++)
        result.accumulate(records[i], n, fLow, fHigh);
}

namespace {

int LevelFilesRange(const CStringArray& folders, int channel, double& fLow, double& fHigh, bool common) {
    fLow = 1e99;
    fHigh = -1e99;
    int counted = 0;
    for (int i = 0; i < folders.GetSize(); i++) {
        const CString path = JoinPath(folders[i], CLevelResult::getFileName(channel));
        if (!FileExistsLong(path))
            continue;
        CLevelResult r;
        r.load(path, "");
        if (r.band3Count <= 0)
            continue;
        const double lo = r.getLowestBand3Centre(), hi = r.getHighestBand3Centre();
        if (counted == 0 || !common) {
            fLow = counted == 0 ? lo : std::min(fLow, lo);
            fHigh = counted == 0 ? hi : std::max(fHigh, hi);
        } else {
            fLow = std::max(fLow, lo);
            fHigh = std::min(fHigh, hi);
        }
        counted++;
    }
    return counted;
}

} // namespace

int getLevelFilesFrequencyRange(const CStringArray& folders, int channel, double& fLow, double& fHigh) {
    return LevelFilesRange(folders, channel, fLow, fHigh, false);
}

int getLevelFilesCommonFrequencyRange(const CStringArray& folders, int channel, double& fLow, double& fHigh) {
    return LevelFilesRange(folders, channel, fLow, fHigh, true);
}

CString createBandLeqTable(const CLevelResultArray& records, int type, double fLow, double fHigh,
                           const CUIntArray* indexes) {
    std::vector<int> columns;
    if (indexes) {
        for (int i = 0; i < indexes->GetSize(); i++)
            if (static_cast<int>((*indexes)[i]) < records.GetSize())
                columns.push_back(static_cast<int>((*indexes)[i]));
    } else {
        for (int i = 0; i < records.GetSize(); i++)
            columns.push_back(i);
    }
    if (columns.empty())
        return HtmlTableList(nullptr, 0);
    const CLevelResult& first = records[columns[0]];
    const float *centres = nullptr, *values = nullptr;
    int count = 0;
    first.getBandArrays(type, fLow, fHigh, centres, values, count);
    std::vector<CStringArray> rows(count + 1);
    CString header;
    header.Format("%s [Hz]", GetLangString(1000030).GetString());
    rows[0].Add(header);
    for (size_t k = 0; k < columns.size(); k++) {
        CString h;
        h.Format("#%i LEQ [dB] %s", static_cast<int>(k + 1), records[columns[k]].name.GetString());
        rows[0].Add(h);
    }
    for (int j = 0; j < count; j++) {
        CStringArray& row = rows[j + 1];
        row.Add(Format1("%.1f", centres[j]));
        for (size_t k = 0; k < columns.size(); k++) {
            const double v = k == 0 ? values[j] : records[columns[k]].getBand3Leq(centres[j]);
            // A band the record does not have shows "--", as any level that is not one.
            row.Add(v == kLevelBandNotFound || !(v > 0.0) ? CString("--")
                                                          : Format1("%.1f", 20.0 * std::log10(v)));
        }
    }
    CString table = HtmlTableList(rows.data(), static_cast<int>(rows.size()));
    ApplyDecimalComma(table);
    return table;
}
