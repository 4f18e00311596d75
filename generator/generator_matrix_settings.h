#pragma once
// CGeneratorMatrix_settings: the 64 output channels of the generator matrix, their presets and their INI
// form "Output Channel Matrix".
#include <cstdint>

#include "generator/generator_channel_settings.h"
#include "platform/base/cstring.h"
#include "platform/framework/object.h"

class CGeneratorMatrix_settings : public CObject {
    DECLARE_SERIAL(CGeneratorMatrix_settings)
public:
    static constexpr int kMaxChannels = 64;
    static constexpr int kGenerators = 10; // generators the presets route

    CGeneratorMatrix_settings();
    ~CGeneratorMatrix_settings() override;
    CGeneratorMatrix_settings(const CGeneratorMatrix_settings& o) = default;
    CGeneratorMatrix_settings& operator=(const CGeneratorMatrix_settings& o) = default;

    void SetDefaults();
    void ResetCalibration();
    void CopyFrom(const CGeneratorMatrix_settings& o);
    // Presets; each clears both lists of every channel first.
    void SetFirstGenerators(int n);
    void SetOneToOne();
    void SetStereo();

    void writeIni(const CString& path) const;
    // Every key's default is the current value; "Channels" is limited to 0..64.
    void readIni(const CString& path);

    int32_t m_channels = kMaxChannels;
    CGenerator_channel_settings m_channel[kMaxChannels];
};
