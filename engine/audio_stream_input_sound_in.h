#pragma once
// CAudioStreamInputInterface_SoundIn: the audio pipe server's stream source on the measurement engine's
// own input. Open and start open and start the engine's input when it is not yet so; stopping leaves
// the user's measurement running. The source's frame queue takes the engine's input blocks at the
// engine's rate and channel count, which is the format it gives every client.
#include "audio/audio_stream_input_interface.h"
#include "common/ring_buffer_multi.h"
#include "engine/engine_frame_tap.h"

class CSoundIn;

class CAudioStreamInputInterface_SoundIn : public CAudioStreamInputInterface, public CEngineFrameTap {
public:
    // Takes the engine's blocks from now on (none without an engine).
    explicit CAudioStreamInputInterface_SoundIn(CSoundIn* engine);
    // The engine calls the source no more once this returns.
    ~CAudioStreamInputInterface_SoundIn() override;

    // 1 when the engine's input is open (opened here when it was closed), else 0.
    int open() override;
    // 1 when the engine runs (started here when it was open and stopped), else 0.
    int start() override;
    int isRunning() override;
    int isOpen() override;
    // The engine keeps its own rate and channels: they are read back into m_SampleRate and m_Channels.
    int setSampleRate(double rate) override;
    int setChannels(int32_t channels) override;
    int maxChannels() override;

    // The engine's blocks, appended while the queue has room and its channels match the block's.
    void OnFrames(const float* interleaved, int frames, int channels) override;

    CRingBufferMulti m_fifo;

private:
    CSoundIn* m_pEngine;
};
