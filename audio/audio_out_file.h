#pragma once
// Output into a wave file: one channel of the source (the first, or the chosen first source channel
// when the channel counts differ), written as fast as the source is read.
#include <vector>

#include "audio/audio_out_basic.h"
#include "audio/wavwrite.h"

class CAudioOut_FILE : public CAudioOut_basic {
public:
    CAudioOut_FILE();
    ~CAudioOut_FILE() override;
    int open() override;
    int start() override;
    int close() override;
    // Writes until the countdown has closed the output; -1 when not open, running, or without a
    // countdown (it would wait for ever).
    int writeSync();

    Cwavwrite m_writer;
    int m_FloatFormat = 0;
    std::vector<float> m_Frames;
};

DWORD ThreadFuncAUDIO_OUT_FILE(LPVOID parameter);
