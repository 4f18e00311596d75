/*
 * Completes the defaults given in the class with the start time and with values inside the two
 * nested settings objects.
 */
#include "file_evaluation/settings/audio_file_report_settings.h"

CAudioFileReport_settings::CAudioFileReport_settings() : m_startTime(2000, 1, 1, 0, 0, 0) {
    m_fftSettings.m_nFFTLength = 1024;
    m_spectrogramSettings.m_Block.m_nFFTLength = 8192;
    m_spectrogramSettings.m_Block.m_nWindow = 2;
    m_spectrogramSettings.m_nWidth = 800;
    m_spectrogramSettings.m_nHeight = 600;
}
