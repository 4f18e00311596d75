#include "generator/generator_channel_settings.h"

#include <cctype>
#include <cstdlib>

IMPLEMENT_SERIAL(CGenerator_channel_settings, CObject, 1)

CGenerator_channel_settings::CGenerator_channel_settings() {
    ClearGenerators();
    for (int g = 0; g < 5; g++)
        AddGeneratorA(g);
}

CGenerator_channel_settings::~CGenerator_channel_settings() = default;

void CGenerator_channel_settings::ResetCalibration() {
    m_scale = 1.0;
    m_scaleDB = 0.0;
    m_preScale = 1.0;
    m_preScaleDB = 0.0;
    m_calibrated = 0;
    m_calibrationReference = 0.0;
    m_calibrationFactor = 1.0;
    m_calibratedTargetValue = 1.0;
    m_calibrationType = 0;
}

void CGenerator_channel_settings::ClearGenerators() {
    m_generatorsA = 0;
    m_generatorsB = 0;
}

void CGenerator_channel_settings::AddGeneratorA(int generator) {
    if (m_generatorsA < kMaxGenerators)
        m_generatorA[m_generatorsA++] = generator;
}

void CGenerator_channel_settings::AddGeneratorB(int generator) {
    if (m_generatorsB < kMaxGenerators)
        m_generatorB[m_generatorsB++] = generator;
}

CString CGenerator_channel_settings::GetGeneratorConfig() const {
    CString text, piece;
    for (int i = 0; i < m_generatorsA && i < kMaxGenerators; i++) {
        piece.Format("%iA ", m_generatorA[i] + 1);
        text += piece;
    }
    for (int i = 0; i < m_generatorsB && i < kMaxGenerators; i++) {
        piece.Format("%iB ", m_generatorB[i] + 1);
        text += piece;
    }
    return text;
}

void CGenerator_channel_settings::SetGeneratorConfig(const CString& text) {
    CString upper = text;
    upper.MakeUpper();
    ClearGenerators();
    const char* p = upper.GetString();
    const int length = upper.GetLength();
    int start = 0;
    while (start <= length) {
        int end = start;
        while (end < length && p[end] != ' ')
            end++;
        if (end > start && std::isdigit(static_cast<unsigned char>(p[start]))) {
            // The leading decimal number; long digit runs are out of range whatever their value.
            long n = 0;
            int k = start;
            while (k < end && std::isdigit(static_cast<unsigned char>(p[k])) && n <= kConfigGenerators)
                n = n * 10 + (p[k++] - '0');
            if (k < end && std::isdigit(static_cast<unsigned char>(p[k])))
                n = kConfigGenerators + 1;
            if (n >= 1 && n <= kConfigGenerators) {
                if (p[end - 1] == 'B')
                    AddGeneratorB(static_cast<int>(n - 1));
                else
                    AddGeneratorA(static_cast<int>(n - 1));
            }
        }
        start = end + 1;
    }
}
