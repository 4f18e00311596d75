#pragma once
// CSTIResult: the speech-intelligibility results of one evaluation (modulation transfer values, RASTI
// table, STI values) with its INI form ("STI.data") and the recalculation from stored MTF values.
#include "platform/framework/arrays.h"
#include "platform/base/cstring.h"
#include "room/sti_indices.h"

class CSTIResult {
public:
    double MTF[kSTIModulations][kSTIBands] = {};
    double RASTI_table[9][2] = {}; // column 0: 500 Hz at 1, 2, 4, 8 Hz; column 1: 2 kHz at 0.71 .. 11.2 Hz
    double STI = 0.0;
    double STI_female = 0.0;
    double STI_male = 0.0;
    double STI_withSNR = 0.0;
    double signal[kSTIBands] = {};
    double noise[kSTIBands] = {};
    double snr[kSTIBands] = {};
    double seriesValues[4] = {};
    double RASTI = 0.0;
    double STI_male_withSNR = 0.0;
    double STI_female_withSNR = 0.0;

    // MTF, the RASTI table and the four STI values to 0; the rest is kept.
    void Clear();
    void SetAllMTF(double v);
    static CString GetFileName() { return "STI.data"; }
    void Save(CString path, CString section) const;
    // Missing keys keep the current values.
    void Load(CString path, CString section);
    double SnrFactor(int k) const;
    // Band indices from the stored MTF (corrected by the record's snr when withSnr) into STI, male and
    // female STI, or into the three "with SNR" fields.
    void Recalculate(int withSnr);
    void RecalculateWithSNR() { Recalculate(1); }
    static void GetBandLabels(CStringArray& out);
};

typedef CArray<CSTIResult, const CSTIResult&> CSTIResultArray;
void CopySTIResults(const CSTIResultArray& source, CSTIResultArray& target);
