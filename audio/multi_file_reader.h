#pragma once
// A list of audio files read as one stream: frames are numbered across all files, reading moves from
// the end of one file to the start of the next without a gap, seeking opens the file that holds the
// position. A file that cannot be read counts with no frames and is passed over.
#include <cstdint>
#include <vector>

#include "audio/audio_file_info.h"
#include "audio/mp3_file_summary.h"
#include "audio/wavread.h"
#include "platform/framework/arrays.h"
#include "platform/base/cstring.h"

struct CMultiFileSegment {
    double m_startTime = 0.0; // seconds of the earlier files
    int64_t m_firstFrame = 0; // frames of the earlier files
    double m_duration = 0.0;
    int64_t m_frames = 0;
};

class CMultiFileReader {
public:
    CMultiFileReader() = default;
    virtual ~CMultiFileReader();
    CMultiFileReader(const CMultiFileReader&) = delete;
    CMultiFileReader& operator=(const CMultiFileReader&) = delete;

    int openFile(const CString& path);
    // The files of the folder named as path's title followed by "*.wav", by their place in the
    // recording (chain file index; 0 without a chain record).
    int openSeries(const CString& path);
    // The "*.wav" files of the folder by last write time.
    int openFolder(const CString& folder);
    // order -1 keeps the list, 0 sorts by last write time, 1 by chain file index.
    int gatherFromList(const CStringArray& list, int order);
    void rewind();
    // Refused for an MP3 stream; beyond the stream no file stays open and the position is kept.
    void seek(int64_t position);
    int readAll(float* buffer, int frames, int planar = 0);
    int readFirstChannel(float* buffer, int frames, int planar = 0);
    int readChannel(float* buffer, int frames, int channel);
    void closeFile();

    int32_t m_fileCount = 0;
    int64_t m_totalFrames = 0;
    double m_sampleRate = 0.0;
    double m_totalDuration = 0.0;
    int32_t m_mp3 = 0;
    int32_t m_channels = 0;
    int32_t m_bitsPerSample = 0;
    CMp3FileSummary m_mp3Summary;
    CString m_currentName;
    std::vector<CAudioFileInfo> m_infos;
    std::vector<CMultiFileSegment> m_segments;
    int32_t m_currentIndex = -1;
    Cwavread m_reader;
    CStringArray m_files;
    int64_t m_position = 0;
    int64_t m_lastSeek = 0;

private:
    void openIndex(int index);
    // selection as Cwavread::readFloat: -2 all channels, -1 the first at its interleaved places, >= 0
    // that channel contiguously.
    int read(float* buffer, int frames, int planar, int selection);
    std::vector<float> m_scratch;
};
