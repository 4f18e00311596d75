#pragma once
// CAudioFormatInfo: the format part of every audio-file job.

class CAudioFormatInfo {
public:
    virtual ~CAudioFormatInfo() = default;

    double m_sampleRate = -1.0; // -1 until a file is opened
    int m_bitsPerSample = 0;
    int m_fileType = 0; // 1 MP3, other values wave
    int m_channels = 0;
};
