#pragma once
// An MPEG audio file opened for its frame structure: the tags around the audio data (ID3v2 in front,
// APEv2 and ID3v1 at the end), the VBR header of the first frame (Xing or Info with an optional LAME
// tag, or VBRI), and its frames one after another. Errors arrive as QvxMpaException.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/audio/mpa_frame_header.h"

class QvxMpaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct QvxMpaFrame {
    int64_t offset = 0; // first byte of the header
    QvxMpaFrameHeader header;
    bool crcMatches = true;
    int64_t end() const { return offset + header.frameSize; }
};

struct QvxMpaVbrHeader {
    enum Kind { None, Xing, Info, VBRI };
    Kind kind = None;
    bool lameTag = false;
    int64_t frames = -1; // -1 when the header does not say
    int64_t bytes = -1;
};

class QvxMpaFile {
public:
    // Maps the file; QvxMpaException when it cannot be read or its VBR header is cut short.
    explicit QvxMpaFile(const std::string& path);
    ~QvxMpaFile();
    QvxMpaFile(const QvxMpaFile&) = delete;
    QvxMpaFile& operator=(const QvxMpaFile&) = delete;

    // The first frame of the audio data; false when there is none.
    bool firstFrame(QvxMpaFrame* frame) const;
    // The frame after prev: the one that starts where prev ends, else the next one found beyond.
    bool nextFrame(const QvxMpaFrame& prev, QvxMpaFrame* frame) const;

    int64_t fileSize() const { return m_size; }
    int64_t audioStart() const { return m_audioStart; }
    int64_t audioEnd() const { return m_audioEnd; }
    bool hasId3v1() const { return m_id3v1; }
    int64_t id3v2Bytes() const { return m_audioStart; }
    bool hasApe() const { return m_ape; }
    const QvxMpaVbrHeader& vbrHeader() const { return m_vbr; }

private:
    bool frameAt(int64_t offset, QvxMpaFrame* frame) const;
    bool find(int64_t from, bool acceptAtFrom, QvxMpaFrame* frame) const;
    void readTags();
    void readVbrHeader();

    const unsigned char* m_data = nullptr;
    int64_t m_size = 0;
    int64_t m_audioStart = 0;
    int64_t m_audioEnd = 0;
    bool m_id3v1 = false;
    bool m_ape = false;
    QvxMpaVbrHeader m_vbr;
};
