#include "psychoacoustics/tonality_result.h"

#include <cstddef>
#include <new>

CTonalityResult::~CTonalityResult() {
    delete[] m_tones;
    delete[] m_bands;
}

int CTonalityResult::GetMainToneIndex() const {
    int best = -1;
    double largest = -1e30;
    for (int i = 0; m_tones && i < m_toneCount; ++i)
        if (m_tones[i].deltaL > largest) {
            largest = m_tones[i].deltaL;
            best = i;
        }
    return best;
}

double CTonalityResult::GetMainToneFrequency() const {
    const int i = GetMainToneIndex();
    return i < 0 ? 0.0 : m_tones[i].frequency;
}

double CTonalityResult::GetMainToneDeltaL() const {
    const int i = GetMainToneIndex();
    return i < 0 ? 0.0 : m_tones[i].deltaL;
}

bool CTonalityResult::ReplaceTones(int count) {
    delete[] m_tones;
    m_tones = nullptr;
    m_toneCount = 0;
    if (count <= 0)
        return true;
    m_tones = new (std::nothrow) CTonalityTone[static_cast<size_t>(count)]();
    if (!m_tones)
        return false;
    m_toneCount = count;
    return true;
}

bool CTonalityResult::ReplaceBands(int count) {
    delete[] m_bands;
    m_bands = nullptr;
    m_bandCount = 0;
    if (count <= 0)
        return true;
    m_bands = new (std::nothrow) CTonalityBand[static_cast<size_t>(count)]();
    if (!m_bands)
        return false;
    m_bandCount = count;
    return true;
}
