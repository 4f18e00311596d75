#pragma once
// CVSTHost: up to ten effect plug-ins in slots, run in series in place over blocks of planar float
// samples. No plug-in can be loaded yet: every slot stays empty ("no plug-in loaded"), so resuming and
// processing leave the samples as they are and no slot counts as enabled.
#include "platform/base/cstring.h"

class CVSTHost {
public:
    static constexpr int kSlots = 10;

    CVSTHost();
    virtual ~CVSTHost() = default;
    CVSTHost(const CVSTHost&) = delete;
    CVSTHost& operator=(const CVSTHost&) = delete;

    // Copies the host's sample rate and block size into every loaded slot and resumes it.
    void resumeAll();
    // Every slot in order runs over channels planar channels of frames samples, stride apart; callers
    // pass the same block as input and output.
    void processAll(float* input, float* output, int stride, int frames, int channels);
    // 1 when any slot is enabled.
    int anyEnabled() const;
    void shutdownAll() {}

    int m_nSlots = kSlots;
    CString m_labels[kSlots];
    int m_enabled[kSlots] = {};
    double m_sampleRate = 44100.0;
    int m_blockSize = 0;
};
