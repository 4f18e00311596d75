#pragma once
// CTonalityResultList: the tonality evaluation of a file, one result per evaluated block. The file
// evaluation allocates and fills the results; the holder frees them.
#include "psychoacoustics/tonality_result.h"

class CTonalityResultList {
public:
    CTonalityResultList() = default;
    ~CTonalityResultList() { Free(); }
    CTonalityResultList(const CTonalityResultList&) = delete;
    CTonalityResultList& operator=(const CTonalityResultList&) = delete;

    // No results and zero counters, before an evaluation fills the holder.
    void Clear();
    // Destroys the result array (each result frees its own records).
    void Free();

    CTonalityResult* results = nullptr; // allocated with new[]
    int standard = 0;                   // 0 DIN 45681, 1 IEC 61400-11
    int flag = 0;
    int fftSize = 0;
    double overlap = 0.0;
    int count = 0;
    double sampleRate = 0.0;
};
