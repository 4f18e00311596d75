#pragma once
// CEngineCaptureClient: the link to the capture server, a client that receives blocks from the server
// and hands them to the engine's input callback.
#include "audio/input_dll.h"
#include "platform/base/cstring.h"

class CEngineCaptureClient {
public:
    virtual ~CEngineCaptureClient() = default;
    virtual void Configure(int sampleRate, int channels, int blockSize,
                           DLL_input_block_callback callback) = 0;
    // 0 when the link is open.
    virtual int Open() = 0;
    virtual void Start() = 0;
    virtual void Close() = 0;
    virtual CString GetHost() = 0;
    // After an Open that failed: where the link went and why it failed ("" when not known).
    virtual CString DescribeLinkFailure() { return CString(); }
    // Hands mixer settings to the capture server (a volume below 0 leaves that volume as it is).
    virtual void SetMixer(double volume, int mute, int agc, double volume2, double volume3) {
        (void)volume, (void)mute, (void)agc, (void)volume2, (void)volume3;
    }

    // The capture server's status word as the link keeps it (3: the server indicates its own levels).
    virtual int GetServerStatus() { return 0; }

    int m_bStreaming = 0;
};
