/*
 * Applies one change to a time marker in the statistics of every channel. The edits go through
 * ForEachCopy, which finds each channel's copy by id, runs a small lambda on it, invalidates that
 * channel's analyser and finally raises the engine's flag. Toggling and deleting first look for
 * the marker in channel 0 and stop if it is absent there; SetMarkerSpan does without that check.
 */
#include "file_evaluation/time_marker_operations.h"

#include <algorithm>
#include <functional>

#include "engine/sound_in.h"
#include "file_evaluation/range_evaluation.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

constexpr int kDeleteQuestion = 1000830;
constexpr double kShortestSpan = 1e-6;

CTimeMarker* FindMarker(CSoundIn& engine, int channel, int id) {
    CSPL_Statistics* statistics = RangeStatistics(&engine, channel);
    return statistics ? statistics->m_data.m_markers.findById(id) : nullptr;
}

// Channels without statistics or without this marker are skipped, but the engine's flag is raised
// even if no copy was found.
void ForEachCopy(CSoundIn& engine, int id, const std::function<void(CTimeMarker&)>& change) {
    const int channels = MarkerChannelCount(engine);
    for (int c = 0; c < channels; ++c) {
        if (CTimeMarker* marker = FindMarker(engine, c, id)) {
            change(*marker);
            RangeAnalyser(&engine, c)->invalidateResults();
        }
    }
    engine.m_bResultsChanged = 1;
}

} // namespace

int MarkerChannelCount(const CSoundIn& engine) {
    return std::clamp(engine.m_nChannels, 1, static_cast<int>(CSoundIn::kChannels));
}

int ToggleMarkerEnable(CSoundIn& engine, int id) {
    if (!FindMarker(engine, 0, id))
        return 0;
    // Each copy flips its own flag, so copies that differed before still differ afterwards.
    ForEachCopy(engine, id, [](CTimeMarker& m) { m.m_enable = m.m_enable ? 0 : 1; });
    return 1;
}

int DeleteMarkerAsked(CSoundIn& engine, int id) {
    const CTimeMarker* marker = FindMarker(engine, 0, id);
    if (!marker)
        return 0;

    CString question = GetLangString(kDeleteQuestion);
    question.Replace("%s", marker->m_name.GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDNO)
        return 1;
    // The copies stay in their lists and are only flagged.
    ForEachCopy(engine, id, [](CTimeMarker& m) { m.m_deleted = 1; });
    return 0;
}

int SetMarkerSpan(CSoundIn& engine, int id, double start, double end) {
    const double span = end - start;
    // NaN also fails the comparison, so the stored duration is positive in every case: start 5.0
    // and end 3.0 give 1e-6 with the start kept at 5.0.
    const double duration = span > 0.0 ? span : kShortestSpan;
    ForEachCopy(engine, id, [&](CTimeMarker& m) {
        m.m_start = start;
        m.m_duration = duration;
    });
    return MarkerChannelCount(engine);
}
