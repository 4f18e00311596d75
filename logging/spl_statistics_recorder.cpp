// CSPL_Statistics: the recorder files of a time range and the export of that range as a wave file.
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audio_file_info.h"
#include "audio/multi_file_reader.h"
#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "common/file_helpers.h"
#include "logging/spl_statistics.h"

namespace {

// A recorder file's end is taken this much later, so that the next file starting at that end is found.
constexpr double kFileEndTolerance = 0.05;
// Samples read, scaled and written per step of the export; it is also the fixed size of the buffer
// there.
constexpr int kExportBlock = 8192;

} // namespace

// Returns 1, or a negative code: -1 for an empty range, -2 while a measurement runs, -3 when no
// wave marker matches from, -4 when a listed file is missing. files may be null when just the
// check is wanted.
int CSPL_Statistics::findRecorderFiles(double from, double to, CStringArray* files) const {
    if (from == to)
        return -1;
    if (isRunning())
        return -2;
    const CTimeMarkerList& markers = m_data.m_markers;
    const int wave = CSPL_Statistics_data::kWaveMarkerType;
    // A negative time would match every wave marker: it lies before the first file.
    const CTimeMarker* m = m_data.m_nWaveRecorderOn && from >= 0.0 ? markers.findMarkerType(wave, from) : nullptr;
    if (!m)
        return -3;
    CStringArray found;
    found.Add(m->m_name);
    // For a marker that starts at 10 and lasts 60 the end becomes 70.05, so a following file that
    // starts at 70 is matched by the next lookup.
    double end = m->m_start + m->m_duration + kFileEndTolerance;
    // Each step moves the end past the marker found, so the search ends.
    while (end < to) {
        const CTimeMarker* next = markers.findMarkerType(wave, end);
        // A gap in the recordings ends the search without an error, so the list may cover just the
        // beginning of the range.
        if (!next)
            break;
        found.Add(next->m_name);
        const double nextEnd = next->m_start + next->m_duration + kFileEndTolerance;
        if (!(nextEnd > end))
            break;
        end = nextEnd;
    }
    // Existence is checked for the whole list before anything is appended, so on -4 the caller's
    // list is unchanged.
    for (int i = 0; i < found.GetSize(); ++i)
        if (!FileExistsLong(found[i]))
            return -4;
    if (files)
        for (int i = 0; i < found.GetSize(); ++i)
            files->Add(found[i]);
    return 1;
}

// Passes on the negative codes of findRecorderFiles and adds -1 for an unusable rate or range and
// for a target that can't be opened.
int CSPL_Statistics::exportRecordedAudio(const CString& target, double from, double to, int scaleMode,
                                         double scaleFactor) const {
    CStringArray files;
    const int found = findRecorderFiles(from, to, &files);
    if (found < 0)
        return found;
    if (files.GetSize() == 0)
        return -1;
    CAudioFileInfo info;
    ReadAudioFileInfoWithScales(files[0], info);
    double scale = 1.0;
    if (scaleMode == 1) {
        // Turns decibels into a linear amplitude factor: an offset of 20 dB gives 10, 0 dB gives
        // 1.
        scale = std::pow(10.0, m_data.m_dCalibrationOffset / 20.0);
    } else if (scaleMode == 2) {
        const double s = info.getChannelScale(0);
        // The reciprocal undoes the scale of channel 0: 0.5 gives 2. The first file's value is
        // applied to the whole export.
        scale = s != 0.0 && std::isfinite(s) ? 1.0 / s : 1.0;
    } else if (scaleMode == 3) {
        scale = scaleFactor;
    }
    const double rate = m_data.m_dSampleRate;
    const CTimeMarker* first = m_data.m_markers.findMarkerType(CSPL_Statistics_data::kWaveMarkerType, from);
    // Position inside the first file: from = 130 with a marker start of 100 at 48000 Hz gives 30
    // s, or 1440000 samples.
    const double offset = (from - (first ? first->m_start : 0.0)) * rate;
    const double samples = (to - from) * rate;
    // The negated comparison also rejects a NaN rate. Infinite or NaN values must not reach the
    // integer casts below, where the result would be undefined.
    if (!(rate > 0.0) || !std::isfinite(offset) || !std::isfinite(samples))
        return -1;

    CMultiFileReader reader;
    reader.gatherFromList(files, -1);
    reader.rewind();
    reader.seek(static_cast<int64_t>(std::max(offset, 0.0)));
    Cwavwrite writer;
    writer.setFormatFloat32();
    writer.setMono();
    writer.m_inputRate = rate;
    if (!writer.open(target)) {
        reader.closeFile();
        return -1;
    }
    const int64_t total = samples > 0.0 ? static_cast<int64_t>(samples) : 0;
    // The clamp needs an upper bound of at least 0, which the test for more than one channel
    // guarantees.
    const int channel = reader.m_channels > 1 ? std::clamp(m_data.m_nChannel, 0, reader.m_channels - 1) : 0;
    std::vector<float> buffer(kExportBlock);
    for (int64_t done = 0; done < total;) {
        // A total of 20000 samples is read as 8192, 8192 and 3616.
        const int want = static_cast<int>(std::min<int64_t>(kExportBlock, total - done));
        std::fill(buffer.begin(), buffer.end(), 0.0f);
        const int got = reader.readChannel(buffer.data(), want, channel);
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i)
            buffer[i] = static_cast<float>(buffer[i] * scale);
        writer.write(buffer.data(), got);
        done += got;
    }
    writer.close();
    reader.closeFile();
    return 1;
}
