#include "engine/audio_pipe_capture_client.h"

#include "platform/net/winsock.h"
#include "remote/block_pipes_tcp.h"

CAudioPipeCaptureClient::CAudioPipeCaptureClient() {
    m_client.m_nPort = kCaptureServerPort;
}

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

int CAudioPipeCaptureClient::Open() {
    return m_client.open() == 1 ? 0 : -1;
}

void CAudioPipeCaptureClient::Start() {
    m_client.start();
}

void CAudioPipeCaptureClient::Close() {
    m_client.close();
    m_bStreaming = 0;
}

CString CAudioPipeCaptureClient::GetHost() {
    return CString(m_client.m_strPeerAddress.c_str());
}

CString CAudioPipeCaptureClient::DescribeLinkFailure() {
    CString text;
    text.Format("%s:%d", m_client.m_strPeerAddress.c_str(), m_client.m_nPort);
    auto* tcp = dynamic_cast<CBlockPipes_TCP*>(m_client.m_pTransport.get());
    if (tcp && tcp->m_nConnectError != 0)
        text += CString(": ") + QvxWinsockErrorText(tcp->m_nConnectError);
    else
        text += ": the server did not take the format";
    return text;
}

void CAudioPipeCaptureClient::SetMixer(double volume, int mute, int agc, double volume2, double volume3) {
    m_client.setMixer(volume, mute, agc, volume2, volume3);
}
