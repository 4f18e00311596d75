#pragma once
// CGenOutput: Tonvale's output selector. It holds the format and the choice of back-end (0
// DirectSound, 1 ASIO) and device, and opens, starts, stops and closes the chosen back-end with the
// synthesizer's fill callback.
#include <memory>

#include "generator_app/asio_stream.h"
#include "generator_app/ds_device_list.h"
#include "generator_app/ds_stream.h"
#include "platform/base/cstring.h"

class CGenOutput {
public:
    enum Backend { DIRECT_SOUND = 0, ASIO = 1 };

    CGenOutput();
    ~CGenOutput();
    CGenOutput(const CGenOutput&) = delete;
    CGenOutput& operator=(const CGenOutput&) = delete;

    // 0, or -1 when the DirectSound device cannot be created (ASIO: the start-up code, which plays
    // nothing on failure).
    int open(HWND window, GenFillCallback fill, void* user);
    void start();
    void stop();
    void close();

    static int asioDriverCount();
    // The name of a driver, "" outside the list.
    static CString asioDriverName(int index);

    WAVEFORMATEXTENSIBLE m_format{}; // the view's format
    int m_sampleRate = 44100;
    int m_wordSize = 16;
    int m_bits = 16;
    int m_channels = 2;
    int m_backend = DIRECT_SOUND;
    int m_deviceIndex = 0;
    int m_playing = 0;
    CDSDeviceList m_devices;
    IDirectSound* m_dsDevice = nullptr;
    std::unique_ptr<CDSStream> m_dsStream;
    CASIOStream m_asio;

private:
    void releaseDirectSound();
};
