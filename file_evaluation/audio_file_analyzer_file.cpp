/*
 * Peak-normalises the first channel of an audio file in two passes over the same section. run()
 * drives both: each pass is open(), Start() and Close(), with m_pass and m_gains[0] set beforehand
 * to choose between measuring and writing. The peak stays in m_peaks[0] across Close(), and the
 * gain of the second pass is derived from it.
 */
#include "file_evaluation/audio_file_analyzer_file.h"

#include <algorithm>
#include <cmath>

#include "common/controls/qvx_thread.h"

CAudioFileAnalyzerFile::CAudioFileAnalyzerFile() {
    // Lies below every sample magnitude, so the first sample read replaces it.
    std::fill(m_peaks, m_peaks + kChannels, -1e33f);
    std::fill(m_gains, m_gains + kChannels, 1.0f);
}

int CAudioFileAnalyzerFile::open() {
    m_reader.openFile(m_filePath);
    prepare();
    m_writer.close();
    m_writer.m_channels = 1;
    m_writer.m_inputChannels = 1;
    m_writer.m_channelEnable[0] = 1;
    if (m_fileInfo.isFloat32()) {
        m_writer.setFormatFloat32();
    } else {
        m_writer.setFormatPCM();
        m_writer.m_bits = m_bitsPerSample;
    }
    m_writer.m_inputRate = m_sampleRate;
    // One copy, however long the source is.
    m_writer.m_splitInterval = 1e300;
    m_writer.open(m_outputFileName);
    return 0;
}

int CAudioFileAnalyzerFile::Start(const std::atomic<int>* abort, std::atomic<double>* progress) {
    // 1.
    if (m_pass == 0)
        std::fill(m_peaks, m_peaks + kChannels, -1e33f);
    // prepare() leaves m_channels below 1 and the buffer unsized when it refuses a stream; such a
    // pass ends here.
    if (m_channels < 1 || static_cast<int>(m_buffer.size()) < m_blockSize)
        return 0;
    // 2.
    int64_t remaining = m_sectionFrames;
    if (skipToStart(abort, &m_block_cnt) < 0)
        return -1;
    // 3.-5.
    float* x = m_buffer.data();
    while (remaining > 0) {
        const int n = static_cast<int>(std::min<int64_t>(m_blockSize, remaining));
        // Frames the reader does not fill then count as silence, not as leftovers of the previous
        // block.
        std::fill(x, x + n, 0.0f);
        m_reader.readChannel(x, n, 0);
        remaining -= n;
        ++m_block_cnt;
        if (aborted(abort))
            return -1;
        if (progress && m_sectionFrames > 0)
            progress->store(static_cast<double>(m_position - m_sectionStartFrame) / m_sectionFrames);
        const float gain = m_gains[0];
        for (int i = 0; i < n; ++i)
            x[i] *= gain;
        if (m_pass == 0) {
            for (int i = 0; i < n; ++i)
                m_peaks[0] = std::max(m_peaks[0], std::fabs(x[i]));
        } else {
            m_writer.write(x, n);
        }
        m_position += n;
    }
    return 0;
}

int CAudioFileAnalyzerFile::Close() {
    release();
    m_writer.close();
    return 0;
}

void CAudioFileAnalyzerFile::run(CQVXthread& thread) {
    // 1. The peak, always of the unscaled samples.
    thread.setCaption("Peak Scanning");
    m_pass = 0;
    // Start() applies the gain before it measures, so a gain left by an earlier run would distort
    // the peak.
    m_gains[0] = 1.0f;
    open();
    Start(&thread.m_stopRequest, &thread.m_progress);
    Close();
    // 2. A silent first channel keeps gain 1: its copy equals the source.
    if (thread.m_stopRequest.load() == 0) {
        thread.setCaption("Scaling...");
        // A peak of 0.25 gives 0.99 / 0.25 = 3.96; the test also avoids a division by zero.
        m_gains[0] = m_peaks[0] > 0.0f ? static_cast<float>(kTargetPeak / m_peaks[0]) : 1.0f;
        m_pass = 1;
        open();
        Start(&thread.m_stopRequest, &thread.m_progress);
        Close();
    }
}
