#pragma once
// The frame scan behind BuildMp3FileSummary: checks every frame's CRC, bit rate, format and place.
#include <memory>

#include "audio/mp3_file_summary.h"
#include "platform/audio/mpa_file.h"

class CMp3FileReport {
public:
    // QvxMpaException when the kit cannot open the file.
    explicit CMp3FileReport(const CString& path);
    void scan();

    CMp3FileSummary m_summary;
    std::unique_ptr<QvxMpaFile> m_file;
    QvxMpaFrame m_frame;
    int m_frameNumber = 0;

private:
    void add(const CString& text) { m_summary.m_irregularities += text; }
};
