#include "room/din18041_persons_absorption.h"

#include <cmath>

const double CDIN18041PersonsAbsorption::kBandCentres[kBands] = {125, 250, 500, 1000, 2000, 4000};
const double CDIN18041PersonsAbsorption::kPerPerson[kCategories][kBands] = {
    {0.12, 0.45, 0.8, 1.2, 1.3, 1.4},   {0.15, 0.3, 0.4, 0.45, 0.55, 0.55},
    {0.1, 0.15, 0.2, 0.25, 0.25, 0.25}, {0.05, 0.05, 0.05, 0.1, 0.1, 0.15},
    {0.05, 0.1, 0.15, 0.2, 0.3, 0.25},  {0.05, 0.1, 0.2, 0.35, 0.4, 0.45},
    {0.1, 0.15, 0.35, 0.5, 0.5, 0.55}};

CDIN18041PersonsAbsorption::CDIN18041PersonsAbsorption(const int counts[kCategories]) {
    if (counts)
        for (int k = 0; k < kCategories; k++)
            m_counts[k] = counts[k];
}

void CDIN18041PersonsAbsorption::Compute() {
    for (int b = 0; b < kBands; b++) {
        m_sum[b] = 0.0;
        for (int k = 0; k < kCategories; k++)
            m_sum[b] += m_counts[k] * kPerPerson[k][b];
    }
}

int CDIN18041PersonsAbsorption::BandOf(double f) {
    for (int b = 0; b < kBands; b++)
        if (kBandCentres[b] * std::sqrt(2.0) > f)
            return b;
    return kBands - 1;
}

double CDIN18041PersonsAbsorption::At(double f) {
    Compute();
    return m_sum[BandOf(f)];
}
