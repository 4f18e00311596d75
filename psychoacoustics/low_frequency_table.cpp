#include "psychoacoustics/low_frequency_table.h"

#include <algorithm>

namespace {

const double kFrequencies[12] = {8, 10, 12.5, 16, 20, 25, 31.5, 40, 50, 63, 80, 100};
// 91.4 dB at 12.5 Hz of the day mean and 58.5 dB at 100 Hz of the day peak break their steps; they
// stand as given.
const double kLevels[5][12] = {{103, 95, 86.5, 79, 71, 63, 55.5, 48, 40, 33.5, 28, 23.5},
                               {108, 100, 91.4, 84, 76, 68, 60.5, 53, 45, 38.5, 38, 38.5},
                               {103, 95, 86.5, 79, 71, 63, 55.5, 48, 40, 33.5, 33, 33.5},
                               {118, 110, 101.5, 94, 86, 78, 70.5, 63, 55, 48.5, 48, 58.5},
                               {113, 105, 96.5, 89, 81, 73, 65.5, 58, 50, 43.5, 43, 43.5}};
const char* const kNames[5] = {"Hörschwelle", "Mittelw. Tag", "Mittelw. Nacht", "Spitzenw. Tag",
                               "Spitzenw. Nacht"};

} // namespace

CLowFrequencyTable::CLowFrequencyTable() : m_frequencies(new double[12]) {
    std::copy(kFrequencies, kFrequencies + 12, m_frequencies);
    for (int c = 0; c < 5; ++c) {
        m_column[c] = new double[12];
        std::copy(kLevels[c], kLevels[c] + 12, m_column[c]);
    }
}

CLowFrequencyTable::~CLowFrequencyTable() {
    delete[] m_frequencies;
    for (double* c : m_column)
        delete[] c;
}

CString CLowFrequencyTable::GetColumnName(int column) const {
    return column >= 0 && column < m_columns ? CString(kNames[column]) : CString();
}

double CLowFrequencyTable::GetLevel(int column, int band) const {
    return column >= 0 && column < m_columns && band >= 0 && band < m_bands ? m_column[column][band] : 0.0;
}
