#include "audio/multi_file_reader.h"

#include <algorithm>

#include "common/find_files.h"
#include "common/path_helpers.h"

namespace {

// The last write time as one ascending number, as a file time orders it.
int64_t TimeKey(const CTimeBin& t) {
    int64_t s =
        ((((static_cast<int64_t>(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 + t.minute) * 60 +
        t.second;
    return s * 10000000 + static_cast<int64_t>(t.fraction * 1e7);
}

} // namespace

CMultiFileReader::~CMultiFileReader() {
    closeFile();
}

int CMultiFileReader::openFile(const CString& path) {
    CStringArray list;
    list.Add(path);
    return gatherFromList(list, 0);
}

int CMultiFileReader::openSeries(const CString& path) {
    CStringArray list;
    FindFiles(GetFolderOfPath(path), &list, GetFileTitle(path) + "*.wav");
    return gatherFromList(list, 1);
}

int CMultiFileReader::openFolder(const CString& folder) {
    CStringArray list;
    FindFiles(folder, &list, "*.wav");
    return gatherFromList(list, 0);
}

int CMultiFileReader::gatherFromList(const CStringArray& list, int order) {
    closeFile();
    m_fileCount = 0;
    m_files.RemoveAll();
    m_infos.clear();
    m_segments.clear();
    m_totalFrames = 0;
    m_sampleRate = 0.0;
    m_totalDuration = 0.0;
    m_position = 0;
    m_lastSeek = 0;
    int n = static_cast<int>(list.GetSize());
    std::vector<std::pair<int64_t, int>> keys;
    std::vector<CAudioFileInfo> infos(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CAudioFileInfo& info = infos[static_cast<size_t>(i)];
        // Unreadable: no frames, no duration.
        if (ReadAudioFileInfoWithScales(list[i], info) < 0) {
            info = CAudioFileInfo();
            info.m_fileName = list[i];
        }
        info.m_frames = std::max<int64_t>(info.m_frames, 0);
        info.m_duration = std::max(info.m_duration, 0.0);
        m_totalFrames += info.m_frames;
        m_totalDuration += info.m_duration;
        int64_t key = order == 0   ? TimeKey(info.m_lastWriteTime)
                      : order == 1 ? (info.m_chaiPresent ? info.m_chain.fileIndex : 0)
                                   : i;
        keys.emplace_back(key, i);
    }
    if (n > 0) {
        const CAudioFileInfo& last = infos.back();
        m_sampleRate = std::max(last.m_sampleRate, 0.0);
        m_mp3 = last.m_mp3;
        m_channels = last.m_channels;
        m_bitsPerSample = last.m_bitsPerSample;
    }
    if (order == 0 || order == 1)
        std::sort(keys.begin(), keys.end(),
                  [](const std::pair<int64_t, int>& a, const std::pair<int64_t, int>& b) {
                      return a.first < b.first;
                  });
    double start = 0.0;
    int64_t first = 0;
    for (const auto& k : keys) {
        m_files.Add(list[k.second]);
        const CAudioFileInfo& info = infos[static_cast<size_t>(k.second)];
        m_infos.push_back(info);
        CMultiFileSegment s;
        s.m_startTime = start;
        s.m_firstFrame = first;
        s.m_duration = info.m_duration;
        s.m_frames = info.m_frames;
        m_segments.push_back(s);
        start += info.m_duration;
        first += info.m_frames;
    }
    m_fileCount = n;
    return n;
}

void CMultiFileReader::openIndex(int index) {
    if (m_currentIndex >= 0 || index < 0 || index >= m_fileCount)
        return;
    m_reader.m_info.m_fileName = m_files[index];
    m_reader.m_loop = 0;
    m_reader.readHeader();
    m_reader.m_loop = 0;
    m_currentName = m_files[index];
    m_currentIndex = index;
}

void CMultiFileReader::closeFile() {
    m_reader.close();
    m_currentIndex = -1;
}

void CMultiFileReader::rewind() {
    closeFile();
    m_position = 0;
    m_lastSeek = 0;
    openIndex(0);
    if (m_currentIndex == 0 && m_reader.m_info.m_mp3 && m_reader.isOpen())
        m_mp3Summary = m_reader.m_mp3Summary;
}

void CMultiFileReader::seek(int64_t position) {
    if (m_mp3)
        return;
    closeFile();
    for (int i = 0; i < m_fileCount; ++i) {
        const CMultiFileSegment& s = m_segments[static_cast<size_t>(i)];
        if (position >= s.m_firstFrame && position < s.m_firstFrame + s.m_frames) {
            openIndex(i);
            m_position = position;
            m_lastSeek = position;
            m_reader.seek(position - s.m_firstFrame);
            return;
        }
    }
}

int CMultiFileReader::read(float* buffer, int frames, int planar, int selection) {
    if (m_fileCount <= 0 || !buffer || frames <= 0)
        return 0;
    if (m_currentIndex < 0)
        openIndex(0);
    int channels = std::max(1, m_channels);
    int total = 0;
    while (total < frames) {
        int want = frames - total;
        int n;
        if (planar && selection < 0 && total > 0) {
            // The MP3 decoder lays a planar piece out with the piece's own length between its channel
            // blocks, so a later file's piece is read apart and its blocks are put behind the frames
            // already there.
            m_scratch.assign(static_cast<size_t>(want) * channels, 0.0f);
            n = std::max(m_reader.readFloat(m_scratch.data(), want, planar, want, selection), 0);
            for (int c = 0; c < channels; ++c)
                std::copy(m_scratch.begin() + static_cast<long>(c) * want,
                          m_scratch.begin() + static_cast<long>(c) * want + want,
                          buffer + static_cast<size_t>(c) * frames + total);
        } else {
            float* at =
                selection >= 0 || planar ? buffer + total : buffer + static_cast<size_t>(total) * channels;
            n = std::max(m_reader.readFloat(at, want, planar, frames, selection), 0);
        }
        m_position += n;
        total += n;
        if (n >= want)
            break;
        if (m_currentIndex >= m_fileCount - 1)
            break;
        int next = m_currentIndex + 1;
        closeFile();
        openIndex(next);
    }
    return total;
}

int CMultiFileReader::readAll(float* buffer, int frames, int planar) {
    return this->read(buffer, frames, planar, -2);
}

int CMultiFileReader::readFirstChannel(float* buffer, int frames, int planar) {
    return this->read(buffer, frames, planar, -1);
}

int CMultiFileReader::readChannel(float* buffer, int frames, int channel) {
    if (channel < 0)
        return 0;
    return this->read(buffer, frames, 0, channel);
}
