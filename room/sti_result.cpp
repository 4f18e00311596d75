#include "room/sti_result.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"

namespace {
constexpr int kMTFCount = kSTIModulations * kSTIBands;
}

void CSTIResult::Clear() {
    for (auto& row : MTF)
        for (double& v : row)
            v = 0.0;
    for (auto& row : RASTI_table)
        row[0] = row[1] = 0.0;
    STI = STI_female = STI_male = RASTI = 0.0;
}

void CSTIResult::SetAllMTF(double v) {
    for (auto& row : MTF)
        for (double& m : row)
            m = v;
}

void CSTIResult::Save(CString path, CString section) const {
    CIniWriter ini(path);
    ini.WriteDoubles(section, "MTF", &MTF[0][0], kMTFCount);
    ini.WriteDouble(section, "STI", STI);
    ini.WriteDouble(section, "STI r male", STI_male);
    ini.WriteDouble(section, "STI r female", STI_female);
    ini.WriteDouble(section, "RASTI", RASTI);
}

void CSTIResult::Load(CString path, CString section) {
    CIniReader ini(path);
    // Never more than the 98 values the record holds, whatever count the file names.
    ini.ReadDoubles(section, "MTF", &MTF[0][0], kMTFCount);
    STI = ini.ReadDouble(section, "STI", STI);
    STI_male = ini.ReadDouble(section, "STI r male", STI_male);
    STI_female = ini.ReadDouble(section, "STI r female", STI_female);
    RASTI = ini.ReadDouble(section, "RASTI", RASTI);
}

double CSTIResult::SnrFactor(int k) const {
    return (k >= 0 && k < kSTIBands) ? ::SnrFactor(snr[k]) : 1.0;
}

void CSTIResult::Recalculate(int withSnr) {
    double mti[kSTIBands];
    for (int k = 0; k < kSTIBands; k++) {
        const double factor = withSnr ? SnrFactor(k) : 1.0;
        double sum = 0.0;
        for (int j = 0; j < kSTIModulations; j++)
            sum += STITransmissionIndexUnlimited(MTF[j][k] * factor);
        mti[k] = sum / kSTIModulations;
    }
    const double sti = CalcSTI(mti), male = CalcSTIGender(mti, 1), female = CalcSTIGender(mti, 0);
    if (withSnr) {
        STI_withSNR = sti;
        STI_male_withSNR = male;
        STI_female_withSNR = female;
    } else {
        STI = sti;
        STI_male = male;
        STI_female = female;
    }
}

void CSTIResult::GetBandLabels(CStringArray& out) {
    out.RemoveAll();
    for (double fc : kSTIBandCentres) {
        CString s;
        s.Format("%.0fHz", fc);
        out.Add(s);
    }
}

void CopySTIResults(const CSTIResultArray& source, CSTIResultArray& target) {
    target.SetSize(source.GetSize());
    for (int i = 0; i < source.GetSize(); i++)
        target[i] = source[i];
}
