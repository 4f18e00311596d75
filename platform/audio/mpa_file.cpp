#include "platform/audio/mpa_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uint32_t Be32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[1]) << 8 | p[0];
}

} // namespace

QvxMpaFile::QvxMpaFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw QvxMpaException("Could not open file " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw QvxMpaException("Could not read file " + path);
    }
    m_size = static_cast<int64_t>(st.st_size);
    if (m_size > 0) {
        void* map = mmap(nullptr, static_cast<size_t>(m_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            ::close(fd);
            throw QvxMpaException("Could not read file " + path + ": " + std::strerror(errno));
        }
        m_data = static_cast<const unsigned char*>(map);
    }
    ::close(fd);
    readTags();
    try {
        readVbrHeader();
    } catch (...) {
        if (m_data)
            munmap(const_cast<unsigned char*>(m_data), static_cast<size_t>(m_size));
        throw;
    }
}

QvxMpaFile::~QvxMpaFile() {
    if (m_data)
        munmap(const_cast<unsigned char*>(m_data), static_cast<size_t>(m_size));
}

void QvxMpaFile::readTags() {
    int64_t start = 0;
    // ID3v2 tags, possibly several, each with a syncsafe size.
    while (start + 10 <= m_size && std::memcmp(m_data + start, "ID3", 3) == 0) {
        const unsigned char* h = m_data + start;
        if (h[3] == 0xFF || h[4] == 0xFF || ((h[6] | h[7] | h[8] | h[9]) & 0x80))
            break;
        int64_t size = (static_cast<int64_t>(h[6]) << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
        size += 10 + ((h[5] & 0x10) ? 10 : 0);
        if (start + size > m_size)
            break;
        start += size;
    }
    int64_t end = m_size;
    if (end - start >= 128 && std::memcmp(m_data + end - 128, "TAG", 3) == 0) {
        m_id3v1 = true;
        end -= 128;
    }
    if (end - start >= 32 && std::memcmp(m_data + end - 32, "APETAGEX", 8) == 0) {
        const unsigned char* f = m_data + end - 32;
        int64_t size = Le32(f + 12) + ((Le32(f + 20) & 0x80000000u) ? 32 : 0);
        if (size >= 32 && size <= end - start) {
            m_ape = true;
            end -= size;
        }
    }
    m_audioStart = start;
    m_audioEnd = end;
}

void QvxMpaFile::readVbrHeader() {
    QvxMpaFrame first;
    if (!firstFrame(&first))
        return;
    const QvxMpaFrameHeader& h = first.header;
    int64_t frameEnd = std::min(first.end(), m_audioEnd);
    auto need = [&](int64_t at, int64_t bytes, const char* what) {
        if (at + bytes > frameEnd)
            throw QvxMpaException(std::string(what) + " header is cut short in the first frame");
    };
    if (h.layer == 3) {
        int64_t at = first.offset + 4 + (h.hasCrc ? 2 : 0) + h.sideInfoBytes();
        if (at + 4 <= frameEnd &&
            (std::memcmp(m_data + at, "Xing", 4) == 0 || std::memcmp(m_data + at, "Info", 4) == 0)) {
            m_vbr.kind = m_data[at] == 'X' ? QvxMpaVbrHeader::Xing : QvxMpaVbrHeader::Info;
            need(at, 8, "Xing");
            uint32_t flags = Be32(m_data + at + 4);
            int64_t p = at + 8;
            if (flags & 1) {
                need(p, 4, "Xing");
                m_vbr.frames = Be32(m_data + p);
                p += 4;
            }
            if (flags & 2) {
                need(p, 4, "Xing");
                m_vbr.bytes = Be32(m_data + p);
                p += 4;
            }
            if (flags & 4) {
                need(p, 100, "Xing");
                p += 100;
            }
            if (flags & 8) {
                need(p, 4, "Xing");
                p += 4;
            }
            m_vbr.lameTag = p + 4 <= frameEnd && std::memcmp(m_data + p, "LAME", 4) == 0;
            return;
        }
    }
    int64_t at = first.offset + 4 + 32;
    if (at + 4 <= frameEnd && std::memcmp(m_data + at, "VBRI", 4) == 0) {
        need(at, 18, "VBRI");
        m_vbr.kind = QvxMpaVbrHeader::VBRI;
        m_vbr.bytes = Be32(m_data + at + 10);
        m_vbr.frames = Be32(m_data + at + 14);
    }
}

bool QvxMpaFile::frameAt(int64_t offset, QvxMpaFrame* frame) const {
    if (offset < m_audioStart || offset + 4 > m_audioEnd)
        return false;
    QvxMpaFrame f;
    if (!QvxMpaFrameHeader::Parse(m_data + offset, static_cast<size_t>(m_audioEnd - offset), &f.header))
        return false;
    f.offset = offset;
    // A cut last frame has no complete protected part to check.
    f.crcMatches = f.end() > m_audioEnd || f.header.crcMatches(m_data + offset);
    *frame = f;
    return true;
}

bool QvxMpaFile::find(int64_t from, bool acceptAtFrom, QvxMpaFrame* frame) const {
    for (int64_t o = from; o + 4 <= m_audioEnd; ++o) {
        if (m_data[o] != 0xFF)
            continue;
        QvxMpaFrame f, following;
        if (!frameAt(o, &f))
            continue;
        // Away from where a frame was due, a header counts only when another one follows it (or the
        // data end there), so that stray sync bytes in garbage are passed over.
        if ((o == from && acceptAtFrom) || f.end() >= m_audioEnd || frameAt(f.end(), &following)) {
            *frame = f;
            return true;
        }
    }
    return false;
}

bool QvxMpaFile::firstFrame(QvxMpaFrame* frame) const {
    return find(m_audioStart, true, frame);
}

bool QvxMpaFile::nextFrame(const QvxMpaFrame& prev, QvxMpaFrame* frame) const {
    if (prev.end() >= m_audioEnd)
        return false;
    return find(prev.end(), true, frame);
}
