/*
 * Routes open, start and stop to the back-end that m_backend names. The public settings have to be
 * set before open, which hands them on. With DirectSound, stop releases the stream and the device,
 * so playing again takes a new open; close lets go of both back-ends whichever is chosen.
 */
#include "generator_app/gen_output.h"

CGenOutput::CGenOutput() {
    m_format.Format = {WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
}

CGenOutput::~CGenOutput() {
    close();
}

int CGenOutput::open(HWND window, GenFillCallback fill, void* user) {
    if (m_backend == ASIO) {
        m_asio.m_requestedRate = m_sampleRate;
        m_asio.m_driverIndex = m_deviceIndex;
        m_asio.m_channelLimit = m_channels;
        return m_asio.startUp(fill, user);
    }
    if (!m_dsDevice) {
        // Contains has to be asked before DeviceGuid: that one returns null for an index outside
        // the list as well as for the default device, so a stale index would otherwise open the
        // default device.
        m_devices.Enumerate();
        // A device index that the list no longer holds names a device that is gone.
        if (!m_devices.Contains(m_deviceIndex) ||
            DirectSoundCreate(m_devices.DeviceGuid(m_deviceIndex), &m_dsDevice, nullptr) != DS_OK ||
            m_dsDevice->SetCooperativeLevel(window, DSSCL_PRIORITY) != DS_OK) {
            releaseDirectSound();
            return -1;
        }
    }
    if (!m_dsStream)
        m_dsStream = std::make_unique<CDSStream>();
    m_dsStream->m_timeLimitMs = 2000000000;
    m_dsStream->m_b32bit = m_wordSize > 16 ? 1 : 0;
    m_dsStream->m_bits = m_bits;
    // A device that cannot play the format is a device that cannot be opened.
    if (!m_dsStream->open(m_format.Format, m_dsDevice, fill, user)) {
        releaseDirectSound();
        return -1;
    }
    return 0;
}

void CGenOutput::start() {
    if (m_backend == ASIO)
        m_asio.start();
    else if (m_dsStream)
        m_dsStream->start();
    m_playing = 1;
}

void CGenOutput::stop() {
    if (m_backend == ASIO)
        m_asio.stop();
    else
        releaseDirectSound();
    m_playing = 0;
}

void CGenOutput::close() {
    releaseDirectSound();
    m_asio.shutDown();
    m_playing = 0;
}

void CGenOutput::releaseDirectSound() {
    // The stream goes before the device, because its buffers were created by that device.
    m_dsStream.reset();
    if (m_dsDevice)
        m_dsDevice->Release();
    m_dsDevice = nullptr;
}

int CGenOutput::asioDriverCount() {
    return AsioDriverCount();
}

CString CGenOutput::asioDriverName(int index) {
    char name[1024] = {0};
    if (!AsioDriverName(index, name, sizeof name))
        return CString();
    return CString(name);
}
