#pragma once
// CEnvelopingSurface_settings: the enveloping surface of a sound-power measurement, kept by the engine
// from one report to the next.
class CEnvelopingSurface_settings {
public:
    int m_microphones = 3;       // 3 or 6 microphones on the surface
    double m_surfaceArea = 10.0; // the measuring surface S in m²
};
