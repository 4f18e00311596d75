#include "psychoacoustics/tonality_result_list.h"

void CTonalityResultList::Clear() {
    // An array still held is freed rather than dropped.
    Free();
    standard = 0;
    flag = 0;
    fftSize = 0;
    overlap = 0.0;
    count = 0;
    sampleRate = 0.0;
}

void CTonalityResultList::Free() {
    delete[] results;
    results = nullptr;
}
