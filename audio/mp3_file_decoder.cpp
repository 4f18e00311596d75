#include "audio/mp3_file_decoder.h"

#include <algorithm>

CMp3FileDecoder::~CMp3FileDecoder() {
    close();
}

int CMp3FileDecoder::probe() {
    m_info.m_channels = 0;
    FILE* f = std::fopen(m_info.m_fileName.GetString(), "rb");
    if (!f)
        return 0;
    HQVXMP3 decoder = QvxMp3DecoderCreate();
    QvxMp3FrameData frame;
    int result = 0;
    while (decoder && result == 0) {
        size_t n = std::fread(m_piece, 1, kPieceBytes, f);
        if (n == 0)
            break;
        result = QvxMp3Decode(decoder, m_piece, n, m_left, m_right, &frame);
        if (n < static_cast<size_t>(kPieceBytes)) {
            // The last, shorter piece counts too, so that a short file is probed; the decoder may
            // still hold its frame.
            for (int i = 0; i < 4 && result == 0; ++i)
                result = QvxMp3Decode(decoder, nullptr, 0, m_left, m_right, &frame);
            break;
        }
    }
    if (frame.headerParsed) {
        m_info.m_channels = frame.channels;
        m_info.m_sampleRate = frame.sampleRate;
    }
    QvxMp3DecoderRelease(decoder);
    std::fclose(f);
    return 0;
}

int CMp3FileDecoder::open() {
    close();
    m_file = std::fopen(m_info.m_fileName.GetString(), "rb");
    if (!m_file)
        return -1;
    std::fseek(m_file, 0, SEEK_END);
    long size = std::ftell(m_file);
    m_fileSize = size > 0 ? static_cast<int64_t>(size) : 0;
    std::rewind(m_file);
    m_decoder = QvxMp3DecoderCreate();
    if (!m_decoder) {
        close();
        return -1;
    }
    return 0;
}

int CMp3FileDecoder::read(float* buffer, int frames, int planar) {
    if (!buffer || frames <= 0 || !m_file || !m_decoder)
        return 0;
    int channels = m_info.m_channels == 2 ? 2 : 1;
    int step = planar ? 1 : channels;
    float* right = planar ? buffer + frames : buffer + 1;
    const float scale = 1.0f / 32768.0f;
    int done = 0;
    while (done < frames) {
        if (m_pending == 0) {
            int n = QvxMp3Decode(m_decoder, m_pieceBytes ? m_piece : nullptr, m_pieceBytes, m_left, m_right,
                                 &m_frameData);
            m_pieceBytes = 0;
            if (n > 0)
                m_samplesDecoded += n;
            if (n <= 0 && m_atEnd)
                break;
            // A decoding error drops the bytes of that turn: the next piece is read.
            if (n <= 0) {
                m_pieceBytes = std::fread(m_piece, 1, kPieceBytes, m_file);
                m_bytesRead += static_cast<int64_t>(m_pieceBytes);
                // At the end the decoder may still hold whole frames: it is asked until it gives none.
                m_atEnd = m_pieceBytes == 0;
            }
            m_pending = std::max(n, 0);
            m_next = 0;
            continue;
        }
        int n = std::min(frames - done, m_pending);
        for (int i = 0; i < n; ++i) {
            buffer[static_cast<size_t>(done + i) * step] = m_left[m_next + i] * scale;
            if (channels == 2)
                right[static_cast<size_t>(done + i) * step] = m_right[m_next + i] * scale;
        }
        m_next += n;
        m_pending -= n;
        done += n;
    }
    return done;
}

int CMp3FileDecoder::close() {
    QvxMp3DecoderRelease(m_decoder);
    m_decoder = nullptr;
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_bytesRead = 0;
    m_samplesDecoded = 0;
    m_pending = 0;
    m_next = 0;
    m_pieceBytes = 0;
    m_atEnd = false;
    return 0;
}
