#pragma once
// CAudioFileProcessor: the base of the audio-file jobs. It holds the stream reader, the section of the
// file that a pass covers, the calibration of the samples and the block buffer (one block of every
// channel, channel c at offset c x block size).
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "audio/audio_file_info.h"
#include "audio/multi_file_reader.h"
#include "common/double_array.h"
#include "file_evaluation/audio_format_info.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "platform/framework/time.h"

class CAudioFileProcessor : public CAudioFormatInfo {
public:
    // A stream of more channels than the program records is refused: every channel costs a block of
    // the buffer, a level analyser and a picture.
    static constexpr int kMaxChannels = 64;

    CAudioFileProcessor() = default;
    CAudioFileProcessor(const CAudioFileProcessor&) = delete;
    CAudioFileProcessor& operator=(const CAudioFileProcessor&) = delete;

    // Makes the stream ready for a pass over the section: takes over the reader's format and file
    // information, clamps the section to the file and sizes the block buffer; 0.
    int prepare();
    // Reads and discards blocks up to the section start; -1 when the abort flag became positive.
    int skipToStart(const std::atomic<int>* abort, int64_t* blockCounter);
    // Reads the section block by block into the buffer (one block of every channel) and hands every
    // read to onBlock with its frame count, also a last read of 0 or fewer frames; ends after such a
    // read or a short block. Counts the blocks and shows the progress through the section; -1 when the
    // abort flag became positive, else 0.
    int readSectionBlocks(const std::atomic<int>* abort, std::atomic<double>* progress, int64_t* blockCounter,
                          const std::function<void(float* buffer, int frames)>& onBlock);
    // Frees the block buffer and closes the reader's current file; 0.
    int release();

    // Takes over sample rate, length, type, total frames and the first file's information.
    void takeOverFromReader();
    // The file's last write time minus its whole seconds of duration.
    void computeSectionStartTime();
    // The calibration factor of a channel (the first one when there are fewer); 1 without factors.
    double calibrationFactor(int channel) const;
    static bool aborted(const std::atomic<int>* abort) { return abort && abort->load() > 0; }
    float* buffer() { return m_buffer.data(); }

    CString m_filePath;
    CStringArray m_producedFiles;
    double m_sectionDuration = -1.0; // s; -1 to the end of the file
    double m_sectionStart = 0.0;     // s
    int m_calibratedByReference = 0;
    CString m_referenceFile;
    double m_referenceLevel = 94.0; // dB
    CDoubleArray m_calibrationFactors;
    CTime m_sectionStartTime;
    CMultiFileReader m_reader;
    CAudioFileInfo m_fileInfo;
    std::vector<float> m_buffer;
    int m_bufferCapacity = 0; // floats
    double m_fileLength = 0.0; // s
    int64_t m_totalFrames = 0;
    int64_t m_sectionFrames = 0;
    int64_t m_sectionStartFrame = 0;
    int64_t m_position = 0;
    int64_t m_block_cnt = 0;
    int m_blockSize = 8192;
};
