#include "audio/mp3_file_report.h"

#include "platform/system/message_box.h"

namespace {

const char* LayerName(int layer) {
    return layer == 1 ? "Layer I" : layer == 2 ? "Layer II" : "Layer III";
}

const char* VersionName(int version) {
    return version == QvxMpaFrameHeader::MPEG1   ? "MPEG 1"
           : version == QvxMpaFrameHeader::MPEG2 ? "MPEG 2"
                                                 : "MPEG 2.5";
}

} // namespace

CMp3FileReport::CMp3FileReport(const CString& path) : m_file(new QvxMpaFile(path.GetString())) {}

void CMp3FileReport::scan() {
    if (!m_file->firstFrame(&m_frame))
        return;
    long long average = m_frame.header.bitrate;
    int vbr = 0;
    QvxMpaFrame prev = m_frame;
    for (m_frameNumber = 1;; ++m_frameNumber) {
        const QvxMpaFrameHeader& h = m_frame.header;
        CString line;
        if (h.hasCrc && !m_frame.crcMatches) {
            line.Format("Wrong CRC checksum in frame %d\r\n", m_frameNumber);
            add(line);
        }
        if (h.bitrate != average) {
            vbr = 1;
            average += (h.bitrate - average) / m_frameNumber;
        }
        if (m_frameNumber > 1) {
            const QvxMpaFrameHeader& p = prev.header;
            if (h.sampleRate != p.sampleRate) {
                CString from, to;
                from.Format("%d Hz", p.sampleRate);
                to.Format("%d Hz", h.sampleRate);
                line.Format("%s changed in frame %d from %s to %s\r\n", "Sampling rate", m_frameNumber,
                            from.GetString(), to.GetString());
                add(line);
            }
            if (h.layer != p.layer) {
                line.Format("%s changed in frame %d from %s to %s\r\n", "Layer", m_frameNumber,
                            LayerName(p.layer), LayerName(h.layer));
                add(line);
            }
            if (h.version != p.version) {
                line.Format("%s changed in frame %d from %s to %s\r\n", "Version", m_frameNumber,
                            VersionName(p.version), VersionName(h.version));
                add(line);
            }
            if (m_frame.offset != prev.end()) {
                line.Format("Frame %d header expected at byte %d, but found at byte %d.\r\n"
                            "Frame %d (bytes %d-%d) was %d bytes long (expected %d bytes).\r\n\r\n",
                            m_frameNumber, static_cast<int>(prev.end()), static_cast<int>(m_frame.offset),
                            m_frameNumber - 1, static_cast<int>(prev.offset),
                            static_cast<int>(m_frame.offset - 1),
                            static_cast<int>(m_frame.offset - prev.offset), p.frameSize);
                add(line);
            }
        }
        QvxMpaFrame next;
        if (!m_file->nextFrame(m_frame, &next))
            break;
        prev = m_frame;
        m_frame = next;
    }
    CString line;
    int64_t end = m_file->audioEnd();
    if (m_frame.end() > end) {
        line.Format(
            "Last frame truncated.\r\nFrame %d (bytes %d-%d) was %d bytes long (expected %d bytes)\r\n\r\n",
            m_frameNumber, static_cast<int>(m_frame.offset), static_cast<int>(end - 1),
            static_cast<int>(end - m_frame.offset), m_frame.header.frameSize);
        add(line);
    } else if (m_frame.end() < end) {
        line.Format("Free space or unrecognized Tag after last frame %d (bytes %d-%d).\r\n\r\n",
                    m_frameNumber, static_cast<int>(m_frame.end()), static_cast<int>(end - 1));
        add(line);
    }
    m_summary.m_frames = m_frameNumber;
    m_summary.m_vbr = vbr;
    m_summary.m_averageBitrate = static_cast<double>(average);
    m_summary.m_length = static_cast<double>(static_cast<long long>(m_frameNumber) *
                                             m_frame.header.samplesPerFrame / m_frame.header.sampleRate);
}

CMp3FileSummary BuildMp3FileSummary(const CString& path) {
    try {
        CMp3FileReport report(path);
        report.scan();
        return report.m_summary;
    } catch (const QvxMpaException& e) {
        MessageBox(nullptr, e.what(), "MPAFile Error", MB_OK | MB_ICONERROR);
    }
    return CMp3FileSummary();
}
