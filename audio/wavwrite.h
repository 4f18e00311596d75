#pragma once
// Cwavwrite: writes a recording as wave files with the measurement chunks. Converts float (or 16-bit)
// blocks to the file's sample format, keeps the enabled input channels, optionally low-pass filters
// and decimates a mono stream, buffers through a 64 KB ring and starts a new file of the series
// whenever the current one has reached its size limit.
//
// The owner fills the settings fields, then calls open, write as often as needed, and close. A write
// or split that fails ends the recording: isOpen() turns 0 and getError() tells why, and the file keeps
// the whole frames that reached the disk, with header sizes that say so (a full disk may cost the
// trailer chunks, never the samples written). While a file is being written its header already gives
// the sizes of the frames written so far, so a recording whose program was killed reads to its last
// write.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/wave_format.h"
#include "common/ring_buffer.h"
#include "dsp/decimator.h"
#include "dsp/iir_filter.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "platform/system/checked_file.h"

class Cwavwrite {
public:
    static constexpr int kRingBytes = 65536;
    static constexpr double kMaxFileBytes = 1000000000.0; // keeps every RIFF size far below 4 GiB

    Cwavwrite();
    ~Cwavwrite();
    Cwavwrite(const Cwavwrite&) = delete;
    Cwavwrite& operator=(const Cwavwrite&) = delete;

    int isOpen() const { return m_open; }
    void setFormatFloat32() {
        m_formatTag = wave::kTagFloat;
        m_bits = 32;
    }
    void setFormatPCM() { m_formatTag = wave::kTagPcm; }
    void setMono() {
        m_channels = 1;
        m_inputChannels = 1;
        m_channelEnable[0] = 1;
    }

    // 1 opened; 0 when already open, when the settings make no valid file or when the file cannot be
    // created.
    int open(const CString& path);
    // 0 when not open or all written; -1 a file write failed (the recording is ended); after a split
    // 1 or 0 as the next file was created (0 ends the recording).
    int write(const float* samples, int frames, int planar = 0);
    // 16-bit input, all channels interleaved; not for float files.
    int write16(const short* samples, int frames);
    // Writes what is still buffered, finishes the file and ends the recording.
    void close();

    // Why the recording ended or did not open; empty when nothing failed.
    const CString& getError() const { return m_error; }

    int m_ownerTag = 0;
    CIIRfilter m_filter;
    CDecimator m_decimator;
    int m_decimation = 1;
    double m_scale = 1.0;
    double m_channelFactor[wave::kMaxChannelFactors];
    int m_formatTag = wave::kTagPcm;
    int m_channels = 0;
    int m_inputChannels = 0;
    double m_inputRate = -1.0;
    double m_openRate = -1.0;
    double m_fileRate = -1.0;
    int m_bits = 16;
    int m_open = 0;
    int m_channelEnable[wave::kMaxChannelFactors];
    CString m_recordingName;
    int m_splitIndex = 0;
    int m_filesWritten = 0;
    CStringArray m_fileList;
    double m_splitInterval = 1800.0;
    int m_align = 0;
    double m_firstFileDuration = -1.0;
    double m_splitLimit = 500000000.0;
    double m_firstFileLimit = -1.0;
    double m_bytesInFile = 0.0;
    int m_blockAlign = 0;
    CRingBuffer m_ring;
    int64_t m_framesWritten = 0;
    int m_splitting = 0;
    WaveChainInfo m_chain;
    CTimeBin m_fileStart{};
    // Upper bound of one file's sample bytes; tests lower it.
    double m_maxFileBytes = kMaxFileBytes;

private:
    int createFile(const CString& path);
    int finishFile();
    // After a failed write: the file cut to its whole frames on disk and its sizes set to them.
    void salvageFile();
    int store(const unsigned char* bytes, int length);
    // The RIFF and data sizes of the current file set to the whole frames written; 0 or errno.
    int publishSizes();
    // Ends the recording after a failed write or split; the result store returns.
    int endAfterFailure();
    int drain();
    int split();
    void fail(const CString& why);
    double currentLimit() const;
    unsigned char* conversion(size_t bytes);
    void putSample(unsigned char*& out, double v) const;

    std::vector<unsigned char> m_convert;
    std::vector<float> m_filterBuffer;
    CCheckedFile m_out;
    FILE* m_file = nullptr; // m_out's stream while a file is open
    CString m_currentPath;
    unsigned char m_header[wave::kHeaderBytes] = {}; // the current file's header as written
    uint64_t m_recordingBytes = 0;  // sample bytes of all files of the recording
    uint64_t m_bytesBeforeFile = 0; // sample bytes of the files before the current one
    int m_splitResult = -1;         // result of the last split in this write call, -1 none
    CString m_error;
};
