#pragma once
// CExtFuncGen_USB: the engine's external function generator. Frequency, amplitude and the hand-back to
// the front panel go to the USB device; the waveform choices stay the base's (they reach no device).
#include "production/ch375_func_gen.h"
#include "production/ext_func_gen.h"

class CExtFuncGen_USB : public CExtFuncGen {
public:
    CExtFuncGen_USB();
    int SetFrequency(double hz) override;
    int SetAmplitudeRMS(double volts) override;
    int SetLocal() override;

    CCH375FuncGen m_device;
    CCH375FuncGen* m_pDevice;
};
