#include "file_evaluation/audio_file_level_analyzer.h"

#include <algorithm>

#include "file_evaluation/audio_file_analyzer.h"

CAudioFileLevelAnalyzer::~CAudioFileLevelAnalyzer() {
    close();
}

int CAudioFileLevelAnalyzer::open() {
    // 1.
    m_reader.openFile(m_filePath);
    prepare();
    m_levelAnalyzers.clear();
    m_equalizers.clear();
    if (m_channels < 1 || !(m_sampleRate > 0.0))
        return 0;
    // 2.-3. The analyser's level analysers and equaliser files.
    for (int c = 0; c < m_channels; ++c) {
        m_levelAnalyzers.push_back(CAudioFileAnalyzer::CreateLevelAnalyzer(m_bandLow, m_bandHigh, m_sampleRate,
                                                                           m_logInterval, m_sectionDuration));
        m_levelAnalyzers.back()->m_outputMode = m_mode;
        m_equalizers.push_back(CAudioFileAnalyzer::LoadChannelEqualizer(c, m_sampleRate));
    }
    // 4. As the analyser does, give up when one cannot be opened.
    for (size_t c = 0; c < m_levelAnalyzers.size(); ++c) {
        if (!m_levelAnalyzers[c]->open()) {
            for (size_t k = 0; k < c; ++k)
                m_levelAnalyzers[k]->stop();
            m_levelAnalyzers.clear();
            m_equalizers.clear();
            return -1;
        }
        m_levelAnalyzers[c]->start();
    }
    return 0;
}

int CAudioFileLevelAnalyzer::process(const std::atomic<int>* abort, std::atomic<double>* progress) {
    if (m_levelAnalyzers.empty() || static_cast<int>(m_buffer.size()) < m_blockSize * m_channels)
        return -1;
    // 1.
    if (skipToStart(abort, &m_block_cnt) < 0)
        return -1;
    // 2. Whole blocks of every channel; only the frames the file holds are measured, so that the
    // last, short block adds no silence to the levels.
    const int bs = m_blockSize;
    const int read = readSectionBlocks(abort, progress, &m_block_cnt, [&](float* buffer, int n) {
        for (int c = 0; c < m_channels && n > 0; ++c) {
            float* x = buffer + static_cast<size_t>(c) * bs;
            // The normalised samples times the channel's scale give the physical value, as in the
            // analyser.
            const float scale = static_cast<float>(m_fileInfo.getChannelScale(c));
            for (int i = 0; i < n; ++i)
                x[i] *= scale;
            CParametricEQ& eq = *m_equalizers[static_cast<size_t>(c)];
            if (eq.m_enable)
                eq.processBlock(x, n);
            m_levelAnalyzers[static_cast<size_t>(c)]->process(x, n);
        }
    });
    if (read < 0)
        return -1;
    // 3.
    for (auto& a : m_levelAnalyzers)
        a->stop();
    return 0;
}

int CAudioFileLevelAnalyzer::close() {
    for (auto& a : m_levelAnalyzers)
        if (a->opened)
            a->stop();
    m_levelAnalyzers.clear();
    m_equalizers.clear();
    release();
    return 0;
}
