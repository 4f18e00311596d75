#include "audio/vibro_processor.h"

CVibroProcessor::CVibroProcessor() {
    m_settings.reset();
    m_settings.m_nAppliedMode = -1;
    m_settings.m_nIntegrationMode = 0;
    m_settings.m_nScaleModeA = 0;
    m_settings.m_nScaleModeV = 0;
    m_settings.m_nScaleModeS = 0;
    m_settings.m_dSensitivityUser = 100.0;
    m_settings.m_nSensitivityUnitVolt = 0;
    m_settings.m_nSensitivityUnitA = 1;
    m_settings.m_dSensitivityFactor = 0.0;
    m_settings.m_dReferenceAcceleration = 10.0;
    m_settings.m_nReferenceAccelerationUnit = 0;
    m_settings.updateScale();
}

void CVibroProcessor::clearIntegrators() {
    m_integrator1.reset();
    m_integrator2.reset();
}

void CVibroProcessor::process(float* samples, int count, double sampleRate) {
    if (m_settings.m_nAppliedMode != m_settings.m_nIntegrationMode)
        clearIntegrators();
    m_settings.m_nAppliedMode = m_settings.m_nIntegrationMode;
    if (m_settings.m_nIntegrationMode == 0)
        return;
    m_integrator1.m_dSampleRate = sampleRate;
    m_integrator1.integrate(samples, count);
    if (m_settings.m_nIntegrationMode == 1)
        return;
    m_integrator2.m_dSampleRate = sampleRate;
    m_integrator2.integrate(samples, count);
}
