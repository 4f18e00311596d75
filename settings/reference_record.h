#pragma once
// The engine's reference spectrum and its ".ref" text file: the magic 1457934343, the number of values N,
// the sample rate in Hz, then N values "%e", one a line.
#include <vector>

#include "platform/base/cstring.h"

class CReferenceRecord {
public:
    static constexpr int kMagic = 1457934343;

    // The values and their copy; both counts and both rates are always equal.
    std::vector<float> m_values;
    std::vector<float> m_copy;
    int m_nPoints = 0;
    int m_nSampleRate = 0;
    int m_nPoints2 = 0;
    int m_nSampleRate2 = 0;

    // Reads a reference file holding at most maxPoints values. TRUE when it was taken; a file that cannot
    // be opened, has another magic, announces a count outside 0 .. maxPoints or holds fewer values than
    // it announces leaves the record as it was.
    BOOL Load(const CString& path, int maxPoints);
    // Frees both buffers; no points.
    void Reset();
    // Writes values[0 .. count-1] as a reference file with that count; FALSE when the file cannot be
    // written.
    static BOOL Save(const CString& path, const float* values, int count, int sampleRate);
};
