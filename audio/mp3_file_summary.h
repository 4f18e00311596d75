#pragma once
// What one walk over all frames of an MP3 file finds: its length, average bit rate, whether the bit
// rate varies, the frame count and any irregularities of the frame stream.
#include <cstdint>

#include "platform/base/cstring.h"

struct CMp3FileSummary {
    double m_length = 0.0;         // whole seconds
    double m_averageBitrate = 0.0; // bits per second
    int32_t m_vbr = 0;             // 1 when the bit rate changes between frames
    int32_t m_frames = 0;
    CString m_irregularities;
};

// The kit's errors are shown under "MPAFile Error"; the summary then stays zero.
CMp3FileSummary BuildMp3FileSummary(const CString& path);
