#pragma once
// CLowFrequencyTable: the hearing threshold and four limit curves for low-frequency noise over the 12
// third-octave bands from 8 Hz to 100 Hz, in dB.
#include "platform/base/cstring.h"

class CLowFrequencyTable {
public:
    CLowFrequencyTable();
    virtual ~CLowFrequencyTable();
    CLowFrequencyTable(const CLowFrequencyTable&) = delete;
    CLowFrequencyTable& operator=(const CLowFrequencyTable&) = delete;

    // The name of column 0 to 4, empty for any other index.
    CString GetColumnName(int column) const;
    // The level of column 0 to 4 in band 0 to 11, 0 outside.
    double GetLevel(int column, int band) const;

    int m_bands = 12;
    int m_columns = 5;
    double* m_frequencies;
    double* m_column[5];
};
