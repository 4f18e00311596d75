#include "room_projects/runs/room_report_run_values.h"

#include "room/wizard_reverb_settings.h"

CRoomReportRunValues::CRoomReportRunValues(const CWizardReverb_settings& s, double fs, bool calibrated,
                                           double calibrationDb)
    : m_dSampleRate(fs) {
    m_dMinFrequency = s.m_dMinFrequency < 0 ? 100.0 : s.m_dMinFrequency;
    m_dMaxFrequency = s.m_dMaxFrequency < 0 ? 10000.0 : s.m_dMaxFrequency;
    m_nBlockSize = s.m_nBlockSize;
    m_nAverages = Averages(m_nBlockSize);
    m_dBackgroundS = m_nAverages * 1.5 * m_nBlockSize / fs;
    m_dCalibration = calibrated ? calibrationDb : 0.0;
    m_dMinSignalFrequency = s.m_dMinSignalFrequency < 0 ? 80.0 : s.m_dMinSignalFrequency;
    m_dMaxSignalFrequency = s.m_dMaxSignalFrequency;
    if (m_dMaxSignalFrequency < 0 || m_dMaxSignalFrequency < m_dMinSignalFrequency)
        m_dMaxSignalFrequency = fs / 2.0;
}

int CRoomReportRunValues::Averages(int blockSize) {
    return blockSize > 66000 ? 2 : 4;
}
