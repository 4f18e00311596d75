#include "engine/audio_pipe_capture_client.h"

void CAudioPipeCaptureClient::Configure(int sampleRate, int channels, int blockSize,
                                        DLL_input_block_callback callback) {
    m_client.m_format.setSampleRate(sampleRate);
    m_client.m_format.m_nChannels = channels;
    m_client.m_format.m_nBlockFrames = blockSize;
    if (callback)
        m_client.m_callback = [callback](float* samples, int frames) { callback(samples, frames); };
    else
        m_client.m_callback = nullptr;
}

int CAudioPipeCaptureClient::Open() { return m_client.open() == 1 ? 0 : -1; }

void CAudioPipeCaptureClient::Start() { m_client.start(); }

void CAudioPipeCaptureClient::Close() {
    m_client.close();
    m_bStreaming = 0;
}

CString CAudioPipeCaptureClient::GetHost() { return CString(m_client.m_strPeerAddress.c_str()); }

void CAudioPipeCaptureClient::SetMixer(double volume, int mute, int agc, double volume2, double volume3) {
    m_client.setMixer(volume, mute, agc, volume2, volume3);
}
