#pragma once
// CGenerator_channel_settings: one output channel of the generator matrix: its gain, its calibration
// and which generators feed it (list A takes their channel 1, list B their channel 2).
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/framework/object.h"

class CGenerator_channel_settings : public CObject {
    DECLARE_SERIAL(CGenerator_channel_settings)
public:
    static constexpr int kMaxGenerators = 256;   // entries of one list
    static constexpr int kConfigGenerators = 10; // generator numbers a configuration text may name

    CGenerator_channel_settings();
    ~CGenerator_channel_settings() override;
    CGenerator_channel_settings(const CGenerator_channel_settings& o) = default;
    CGenerator_channel_settings& operator=(const CGenerator_channel_settings& o) = default;

    void ResetCalibration();
    // "%iA " per entry of list A, then "%iB " per entry of list B, one-based.
    CString GetGeneratorConfig() const;
    // Pieces split at spaces, case ignored; a leading number 1..10 adds generator n - 1, to list B when
    // the piece ends in "B", else to list A. Other pieces and entries beyond a full list are dropped.
    void SetGeneratorConfig(const CString& text);
    void ClearGenerators();
    void AddGeneratorA(int generator);
    void AddGeneratorB(int generator);

    double m_scale = 1.0;
    double m_scaleDB = 0.0;
    double m_preScale = 1.0;
    double m_preScaleDB = 0.0;
    int32_t m_calibrated = 0;
    double m_calibrationReference = 0.0;
    double m_calibrationFactor = 1.0;
    double m_calibratedTargetValue = 1.0;
    int32_t m_calibrationType = 0;
    int32_t m_outputChannel = 0;
    int32_t m_testGenerator = 0;
    int32_t m_generatorsA = 0;
    int32_t m_generatorA[kMaxGenerators] = {};
    int32_t m_generatorsB = 0;
    int32_t m_generatorB[kMaxGenerators] = {};
    int32_t m_active = 1;
    CString m_name;
};
