#pragma once
// Cwavread: reads wave files (any ordinary one, and the measurement chunks) as 32-bit floats at full
// scale +-1: all channels interleaved or planar, one channel, or the first channel only; seeks, loops
// at the end for playback sources and applies exponential fades. A file it cannot read leaves
// channels 0 and getError() says why.
#include <climits>
#include <cstdint>
#include <vector>

#include "audio/audio_file_info.h"
#include "audio/mp3_file_decoder.h"
#include "audio/mp3_file_summary.h"
#include "platform/base/cstring.h"
#include "platform/system/read_only_file.h"

class Cwavread {
public:
    static constexpr int kPieceBytes = 65536;
    static constexpr double kMaxSampleRate = 10000000.0;

    Cwavread() = default;
    virtual ~Cwavread();
    Cwavread(const Cwavread&) = delete;
    Cwavread& operator=(const Cwavread&) = delete;

    void open(const CString& path);
    void readHeader();
    int readAll(float* buffer, int frames, int planar = 0);
    // 0 when the channel is out of range.
    int readChannel(float* buffer, int frames, int channel);
    int readFirstChannel(float* buffer, int frames);
    // stride: distance of the channel blocks in the planar layout (-1: frames); selection -2 all
    // channels, -1 the first channel at its interleaved places, >= 0 that channel alone.
    int readFloat(float* buffer, int frames, int planar, int stride, int selection);
    // Clamped to the file: the next read starts at that frame.
    void seek(int64_t frame);
    int isOpen() const { return m_open == 1; }
    void close();

    const CString& getError() const { return m_error; }
    // After a failed open: true when the file itself could not be opened (getError() has the system's
    // text), false when it is no wave file the reader can read.
    bool couldNotOpenFile() const { return m_cannotOpen; }
    int64_t position() const { return m_position; }

    CAudioFileInfo m_info;
    int32_t m_open = 0;
    int32_t m_loop = 1;
    double m_fadeInTime = 0.0;
    double m_fadeOutTime = 0.0;
    uint32_t m_fadeInLength = 0;
    int32_t m_fadeOutStart = INT_MIN;
    double m_fadeInStep = 1.0;
    double m_fadeOutStep = 1.0;
    double m_fadeInGain = 1.0;
    double m_fadeOutGain = 1.0;
    int64_t m_dataStart = 0;
    int64_t m_position = 0;
    int64_t m_lastSeek = 0;
    // Files whose extension is not "wav" or "wave" are read as MPEG audio.
    CMp3FileDecoder m_mp3Decoder;
    CMp3FileSummary m_mp3Summary;

private:
    bool readWaveHeader(int64_t fileSize);
    void openMp3(const CString& name);
    int readMp3(float* buffer, int frames, int planar, int stride, int selection);
    void computeFades();
    void applyFades(float* buffer, int frames, int planar, int stride, int selection, int64_t start, int n,
                    int done);
    bool fail(const char* why);

    CReadOnlyFile m_file;
    bool m_cannotOpen = false;
    uint32_t m_dataSize = 0;
    int m_tag = 0; // the tag that decides the conversion (the sub-format of an extensible file)
    CString m_error;
    std::vector<unsigned char> m_piece;
    std::vector<float> m_mp3Scratch;
};

int ReadAudioFileHeader(const CString& path, CAudioFileHeader& header);
int ReadAudioFileInfoWithScales(const CString& path, CAudioFileInfo& info);
double GetAudioFileSampleRate(const CString& path);
int64_t GetAudioFileFrames(const CString& path);
int GetAudioFileChannels(const CString& path);
double GetAudioFileDuration(const CString& path);
// RMS of each channel over the whole file (full scale 1); returns the channel count, 0 when none.
int ComputeWaveFileRms(const CString& path, std::vector<double>& rms);
CTimeBin GetFileLastWriteTime(const CString& path);
void DescribeAudioFile(const CString& path);
