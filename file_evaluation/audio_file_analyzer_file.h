#pragma once
// CAudioFileAnalyzerFile: the wave-file normaliser. A scan pass finds the peak of the first channel,
// a writing pass writes the first channel scaled so that its peak becomes 0.99 of full scale into a
// mono copy with the source's rate and sample format.
#include <atomic>

#include "audio/wavwrite.h"
#include "file_evaluation/audio_file_processor.h"
#include "platform/base/cstring.h"

class CQVXthread;

class CAudioFileAnalyzerFile : public CAudioFileProcessor {
public:
    static constexpr int kChannels = 64;
    static constexpr double kTargetPeak = 0.99;

    CAudioFileAnalyzerFile();
    ~CAudioFileAnalyzerFile() override = default;

    // Opens the file and the output file for one pass; 0.
    int open();
    // One pass (scan or write, as m_pass says); 0, or -1 when aborted.
    int Start(const std::atomic<int>* abort, std::atomic<double>* progress);
    // Releases the buffer and the file and finishes the output file; 0.
    int Close();
    // The thread procedure (param: the CWaveAnalyzerFile).
    static UINT CWaveAnalyzerFileThreadProc(LPVOID param);
    // Both passes, on the thread wrapper's stop request, progress and caption.
    void run(CQVXthread& thread);

    CString m_outputFileName;
    Cwavwrite m_writer;
    int m_pass = 0; // 0 peak scan, 1 writing
    float m_peaks[kChannels];
    float m_gains[kChannels];
};
