#pragma once
// Reads an MP3 file as float frames: the file in 8192-byte pieces through the frame decoder, the
// decoded 16-bit samples scaled by 2^-15.
#include <cstdint>
#include <cstdio>

#include "audio/audio_file_info.h"
#include "platform/audio/mp3_decoder.h"

class CMp3FileDecoder {
public:
    static constexpr int kPieceBytes = 8192;

    CMp3FileDecoder() = default;
    ~CMp3FileDecoder();
    CMp3FileDecoder(const CMp3FileDecoder&) = delete;
    CMp3FileDecoder& operator=(const CMp3FileDecoder&) = delete;

    // The format from the beginning of the file named in the info; channels stay 0 when nothing
    // decodes. Always 0.
    int probe();
    // 0, or -1 when the file cannot be opened.
    int open();
    // Up to frames frames; channel 1 at buffer[1] with step 2, or at buffer[frames] when planar.
    int read(float* buffer, int frames, int planar);
    int close();

    CAudioFileInfo m_info;
    QvxMp3FrameData m_frameData;
    FILE* m_file = nullptr;
    int64_t m_bytesRead = 0;
    int64_t m_samplesDecoded = 0;
    int64_t m_fileSize = 0;
    HQVXMP3 m_decoder = nullptr;
    short m_left[kQvxMp3MaxFrameSamples] = {};
    short m_right[kQvxMp3MaxFrameSamples] = {};
    int m_pending = 0;
    int m_next = 0;

private:
    unsigned char m_piece[kPieceBytes];
    size_t m_pieceBytes = 0; // read in the previous turn, handed to the decoder in this one
    bool m_atEnd = false;
};
