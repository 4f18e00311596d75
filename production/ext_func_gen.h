#pragma once
// CExtFuncGen: an external laboratory function generator. The base answers every operation itself:
// -1 for frequency and amplitude (nothing there to set), 0 for the rest; it reaches no device.
class CExtFuncGen {
public:
    CExtFuncGen() = default;
    virtual ~CExtFuncGen() = default;
    CExtFuncGen(const CExtFuncGen&) = delete;
    CExtFuncGen& operator=(const CExtFuncGen&) = delete;

    virtual int SetFrequency(double hz);
    virtual int SetAmplitudeRMS(double volts);
    // Hands the instrument back to its front panel.
    virtual int SetLocal();
    virtual int SetSine();
    virtual int SetSquare();
    virtual int SetTriangle();
};
