#pragma once
// CAudioPipeCaptureClient: the engine's link to the capture server over the audio pipe. The engine
// configures it with its rate, channels, block frames and input callback; the pipe client then asks
// the server for that format and hands every received block to the callback.
#include "engine/engine_capture_client.h"
#include "remote/audio_pipe_client.h"

class CAudioPipeCaptureClient : public CEngineCaptureClient {
public:
    // The link reaches the capture server's own port; the server-stress dialog may choose another peer.
    CAudioPipeCaptureClient();
    void Configure(int sampleRate, int channels, int blockSize, DLL_input_block_callback callback) override;
    // 0 when the server acknowledged the format, else -1.
    int Open() override;
    void Start() override;
    void Close() override;
    CString GetHost() override;
    CString DescribeLinkFailure() override;
    void SetMixer(double volume, int mute, int agc, double volume2, double volume3) override;

    CAudioPipe_client m_client;
};
