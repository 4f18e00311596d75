/*
 * Provides the common frame of a pass over a section of an audio file. prepare() needs a file
 * already opened in the reader; it fits the section to the file and sizes the buffer.
 * skipToStart() then brings m_position to the section start, from where a pass reads on, for
 * instance with readSectionBlocks(). release() ends the pass.
 */
#include "file_evaluation/audio_file_processor.h"

#include <algorithm>

#include "settings/time_bin.h"

void CAudioFileProcessor::takeOverFromReader() {
    m_sampleRate = m_reader.m_sampleRate;
    m_fileLength = m_reader.m_totalDuration;
    m_fileType = m_reader.m_mp3;
    m_totalFrames = m_reader.m_totalFrames;
    if (!m_reader.m_infos.empty())
        m_fileInfo = m_reader.m_infos.front();
    else
        m_fileInfo = CAudioFileInfo();
}

void CAudioFileProcessor::computeSectionStartTime() {
    CTimeBinSerial written;
    written.set(m_fileInfo.m_lastWriteTime);
    // The fraction is dropped: a file of 12.9 s written at 10:00:12 starts at 10:00:00.
    const double whole = m_fileInfo.m_duration > 0.0 ? m_fileInfo.m_duration : 0.0;
    m_sectionStartTime = written.fromCTimeRef() - CTimeSpan(static_cast<time_t>(whole));
}

double CAudioFileProcessor::calibrationFactor(int channel) const {
    const int n = m_calibrationFactors.GetSize();
    if (n <= 0)
        return 1.0;
    return m_calibrationFactors[channel < n ? channel : 0];
}

int CAudioFileProcessor::prepare() {
    // 1.-3.
    m_producedFiles.RemoveAll();
    takeOverFromReader();
    // Needs the file information taken over just before.
    computeSectionStartTime();
    // 4. The section inside the file.
    if (m_sectionDuration < 0.0)
        m_sectionDuration = m_fileLength;
    // The clamped values overwrite the settings, so an object reused for another file needs its
    // section set again.
    if (m_sectionStart < 0.0)
        m_sectionStart = 0.0;
    if (m_sectionDuration > m_fileLength)
        m_sectionDuration = m_fileLength;
    // In a 10 s file, start 8 and duration 5 leave 2 s; start 12 leaves 0.
    if (m_sectionStart + m_sectionDuration > m_fileLength)
        m_sectionDuration = std::max(0.0, m_fileLength - m_sectionStart);
    // 5.
    const double rate = m_sampleRate > 0.0 ? m_sampleRate : 0.0;
    m_sectionFrames = static_cast<int64_t>(m_sectionDuration * rate);
    m_sectionStartFrame = static_cast<int64_t>(m_sectionStart * rate);
    m_position = 0;
    m_block_cnt = 0;
    // 6.
    m_reader.rewind();
    // 7.
    m_channels = m_reader.m_channels;
    if (m_channels <= 0 || m_channels > kMaxChannels) {
        // Too many channels become 0. The return value is 0 here too, so callers must check
        // m_channels.
        m_channels = m_channels > 0 ? 0 : m_channels;
        return 0;
    }
    m_sampleRate = m_reader.m_sampleRate;
    m_bitsPerSample = m_reader.m_bitsPerSample;
    // 8.
    const int needed = m_blockSize * m_channels;
    // Grows only; a smaller stream reuses the larger buffer.
    if (m_bufferCapacity < needed) {
        m_buffer.assign(static_cast<size_t>(needed), 0.0f);
        m_bufferCapacity = needed;
    }
    return 0;
}

int CAudioFileProcessor::skipToStart(const std::atomic<int>* abort, int64_t* blockCounter) {
    while (m_position < m_sectionStartFrame) {
        // The last step is cut to land exactly on the start: 20000 frames are skipped as 8192,
        // 8192 and 3616.
        const int n = static_cast<int>(std::min<int64_t>(m_blockSize, m_sectionStartFrame - m_position));
        m_reader.readAll(m_buffer.data(), n, 1);
        if (blockCounter)
            ++*blockCounter;
        if (aborted(abort))
            return -1;
        m_position += n;
    }
    return 0;
}

int CAudioFileProcessor::readSectionBlocks(const std::atomic<int>* abort, std::atomic<double>* progress,
                                           int64_t* blockCounter,
                                           const std::function<void(float* buffer, int frames)>& onBlock) {
    const int bs = m_blockSize;
    float* buffer = m_buffer.data();
    const int64_t end = m_sectionStartFrame + m_sectionFrames;
    while (m_position < end) {
        const int n = m_reader.readAll(buffer, bs, 1);
        if (blockCounter)
            ++*blockCounter;
        if (aborted(abort))
            return -1;
        if (progress && m_sectionFrames > 0)
            progress->store(static_cast<double>(m_position - m_sectionStartFrame) / m_sectionFrames);
        // m_position still points to the first frame of this block during the call.
        onBlock(buffer, n);
        if (n <= 0)
            break;
        m_position += n;
        if (n != bs)
            break;
    }
    return 0;
}

int CAudioFileProcessor::release() {
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    // Must be reset with the buffer, or the next prepare() would believe the memory is still
    // there.
    m_bufferCapacity = 0;
    m_reader.closeFile();
    return 0;
}
