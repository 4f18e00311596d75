#pragma once
// CVibroProcessor: the engine's vibration settings in force and the two integrators that turn a block
// of acceleration samples into velocity (once) or displacement (twice).
#include "audio/integrator.h"
#include "audio/vibro_settings.h"

class CVibroProcessor {
public:
    // The engine starts with a reference of 10 m/s² (a file without the keys reads 100 mm/s²).
    CVibroProcessor();
    virtual ~CVibroProcessor() = default;

    void clearIntegrators();
    // In place: mode 0 leaves the block as it is, 1 integrates once, 2 twice. A mode change clears both
    // integrators first.
    void process(float* samples, int count, double sampleRate);

    CVibroSettings m_settings;
    CIntegrator m_integrator1;
    CIntegrator m_integrator2;
};
