/*
 * Forwards the overridden calls through m_pDevice, which the constructor aims at the object's own
 * m_device, and returns the device's result unchanged.
 */
#include "production/ext_func_gen_usb.h"

CExtFuncGen_USB::CExtFuncGen_USB() : m_pDevice(&m_device) {}

int CExtFuncGen_USB::SetFrequency(double hz) {
    return m_pDevice->SetFrequency(hz);
}

int CExtFuncGen_USB::SetAmplitudeRMS(double volts) {
    return m_pDevice->SetAmplitudeRMS(volts);
}

int CExtFuncGen_USB::SetLocal() {
    return m_pDevice->SetLocal();
}
