// The range of the level-time view as audio: the covering recorder files, their rendering or playback
// through the engine's outputs, and the range commands that read the channel analysers' statistics.
#include <algorithm>
#include <cmath>

#include "audio/audio_file_info.h"
#include "audio/wavread.h"
#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/range_evaluation.h"
#include "file_evaluation/view_file_evaluation.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/records/level_summary.h"
#include "platform/system/message_box.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr int kNoRecordingText = 1000739;
constexpr int kNoRectangleText = 1000738;
// A recorder file's end is taken this much later, so that the file starting at that end is found.
constexpr double kFileEndTolerance = 0.05;
constexpr int kQuantityFast = 0x2001;
constexpr int kLevelTimeMode = 271;

void ShowText(int id) {
    CString text;
    text.Format("%s", GetLangString(id).GetString());
    AfxMessageBox(text);
}

// A single channel is rendered to one fixed name, so each render replaces the one before it. With
// several channels the name carries the number counted from one: channel 0 becomes
// rectangle_CH1.wav.
CString RenderPath(int channel, bool severalChannels) {
    if (!severalChannels)
        return JoinPath(GetTempFolder(), "rectangle.wav");
    CString name;
    name.Format("rectangle_CH%i.wav", channel + 1);
    return JoinPath(GetTempFolder(), name);
}

} // namespace

// Null stands for a missing engine, a channel outside 0 to kChannels - 1, an empty slot or an
// analyser of another type, which the dynamic_cast turns into null. Callers have to test the
// result before using it.
CTerzanalyzer* RangeAnalyser(CSoundIn* engine, int channel) {
    if (!engine || channel < 0 || channel >= CSoundIn::kChannels)
        return nullptr;
    return dynamic_cast<CTerzanalyzer*>(engine->m_pAnalyser[channel]);
}

// The pointer refers to a member inside the analyser. It is not owned by the caller and is valid
// only as long as that analyser exists.
CSPL_Statistics* RangeStatistics(CSoundIn* engine, int channel) {
    CTerzanalyzer* analyser = RangeAnalyser(engine, channel);
    return analyser ? &analyser->logger : nullptr;
}

// The size doubles once for each limit the rate exceeds: 48000 gives 1024, 96000 gives 2048,
// 192000 gives 4096 and 384000 gives 8192. A rate equal to a limit does not count as above it.
int RangeBlockSize(int sampleRate) {
    int size = 1024;
    for (int limit : {90000, 180000, 360000})
        if (sampleRate > limit)
            size *= 2;
    return size;
}

// Names are appended to files, and the result is the array's whole size, so the caller passes an
// empty array to get a true count. firstStart is written only when a first file was found;
// RenderRange measures its seek position from it.
int CollectRangeFiles(const CSPL_Statistics& statistics, double start, double end, CStringArray& files,
                      double* firstStart) {
    const CTimeMarkerList& markers = statistics.m_data.m_markers;
    const int wave = CSPL_Statistics_data::kWaveMarkerType;
    // A negative time would match every marker of the type.
    const CTimeMarker* first = start >= 0.0 ? markers.findMarkerType(wave, start) : nullptr;
    if (!first || !std::isfinite(first->m_start))
        return 0;
    files.Add(first->m_name);
    if (firstStart)
        *firstStart = first->m_start;
    // With files of 60 s starting at 0 and 60, the next lookup is made at 60.05, clear of the
    // boundary. If that finds the second file, t becomes 120.05, and a range ending at 100 is
    // complete.
    double t = first->m_start + first->m_duration + kFileEndTolerance;
    // Markers from disk may overlap, come out of order or cover each other: t must grow at every step.
    while (std::isfinite(t) && t < end) {
        const CTimeMarker* next = markers.findMarkerType(wave, t);
        // The first time without a marker ends the list, even if later markers lie before the end
        // of the range.
        if (!next)
            break;
        const double after = next->m_start + next->m_duration + kFileEndTolerance;
        // Written as a negation so that a NaN from a damaged start or duration also ends the loop;
        // the plain test after <= t would let it through.
        if (!(after > t))
            break;
        files.Add(next->m_name);
        t = after;
    }
    return static_cast<int>(files.GetSize());
}

// For each channel this checks the recording, collects its files, sets up an output and opens it.
// Playback goes to the MME output, every other code to the file output. Only the level export
// walks through all inputs and writes each file before going on; the other codes handle the one
// given channel. Any early return also drops the channels still to come.
void CViewFileEvaluation::RenderRange(CSndView& view, double start, double end, double gain, int code,
                                      int channel) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    // The negated test turns NaN into 0 as well as negative starts. It comes before the comparison
    // with end, so a range from -5 to 0 collapses to nothing and is left here.
    if (!(start >= 0.0))
        start = 0.0;
    if (start == end)
        return;
    // The clamp keeps lastChannel a valid analyser index, whatever channel count the engine
    // reports.
    const int inputs = std::clamp(engine->m_nChannels, 1, CSoundIn::kChannels);
    const int firstChannel = code == kRangeLevelExport ? 0 : channel;
    const int lastChannel = code == kRangeLevelExport ? inputs - 1 : channel;
    for (int ch = firstChannel; ch <= lastChannel; ++ch) {
        CTerzanalyzer* analyser = RangeAnalyser(engine, ch);
        // A logger that is still running ends the command without a message, whereas a missing
        // recording is reported to the user.
        if (analyser && analyser->logger.isRunning())
            return;
        if (!analyser || !analyser->logger.m_data.m_nWaveRecorderOn) {
            ShowText(kNoRecordingText);
            return;
        }
        const CSPL_Statistics& statistics = analyser->logger;
        CStringArray files;
        double origin = 0.0;
        if (!CollectRangeFiles(statistics, start, end, files, &origin)) {
            ShowText(kNoRecordingText);
            return;
        }
        // All files are checked before the output is touched, so a missing file does not interrupt
        // something that is already playing.
        for (int i = 0; i < files.GetSize(); ++i)
            if (!FileExistsLong(files[i])) {
                CString text;
                text.Format("Die .wav Datei '%s' konnte nicht gefunden werden", files[i].GetString());
                AfxMessageBox(text);
                return;
            }
        CAudioOut_basic& out = code == kRangePlay ? static_cast<CAudioOut_basic&>(engine->m_AudioOutMME)
                                                  : static_cast<CAudioOut_basic&>(engine->m_AudioOutFile);
        if (out.m_Running) {
            // A second start while the output runs stops it; an output stopped so reports nothing.
            out.m_NotifyClose = 0;
            out.close();
            engine->m_bFileOutputBusy = 0;
            return;
        }
        out.close();
        // The files' own header says their rate, whatever the statistics say.
        CAudioFileInfo info;
        // Only the first file is read for this. Its rate and channel count are then applied to the
        // whole list.
        ReadAudioFileInfoWithScales(files[0], info);
        const int rate = static_cast<int>(info.m_sampleRate);
        if (rate <= 0) {
            ShowText(kNoRecordingText);
            return;
        }
        // The level export is written here and now; its notification would come too late for the
        // following channels, which reuse the output.
        out.m_NotifyClose = code == kRangePlay || code == kRangeLevelExport ? 0 : 1;
        out.m_hNotifyWnd = view.GetSafeHwnd();
        // The message parameters carry the output's address and the range code, which lets the
        // receiver tell which output and which evaluation it concerns.
        out.m_NotifyWParam = reinterpret_cast<WPARAM>(&out);
        out.m_NotifyLParam = code;
        out.m_Gain = gain;
        out.m_DeviceId = engine->m_nPlaybackDevice;
        out.m_FileName = RenderPath(ch, code == kRangeLevelExport && inputs > 1);
        out.m_SampleRate = rate;
        out.m_Channels = 1;
        // A file with fewer channels than the analyser's index is read from its first channel:
        // channel 1 of a mono file becomes 0, while in a stereo file it stays 1.
        out.m_FirstSourceChannel = ch < info.m_channels ? ch : 0;
        out.m_BlockSize = RangeBlockSize(rate);
        out.m_pOwner = &view;
        out.m_TestTone = 0;
        out.m_FileSource = 1;
        out.m_SourceSelect = 1;
        out.m_multiReader.closeFile();
        out.m_multiReader.gatherFromList(files, -1);
        // The position counts from the start of the first file, not from the start of the
        // recording. With start 75 s, end 80 s, origin 60 s and 48000 Hz, seek is 720000 and
        // samples is 240000. The test below rejects a reversed range, a first file that starts
        // after the range does, and NaN, all before the busy flag is set.
        const double seek = (start - origin) * rate;
        const double samples = (end - start) * rate;
        if (!(samples > 0.0) || !(seek >= 0.0) || !std::isfinite(samples))
            return;
        const int64_t position = static_cast<int64_t>(seek);
        out.m_multiReader.seek(position);
        out.m_Countdown = 1;
        out.m_RemainingFrames = static_cast<int64_t>(samples);
        if (code != kRangePlay) {
            // The temporary-data folder may not exist yet (it is made at the program's start).
            CreateDirectoryRecursive(GetTempFolder());
            // The level export clears this flag itself once its file is written. For the other
            // file codes it is still set when this method returns, because the rendering has only
            // been started.
            engine->m_bFileOutputBusy = 1;
        }
        if (out.open() != 0) {
            engine->m_bFileOutputBusy = 0;
            return;
        }
        // Opening rewinds the source.
        out.m_multiReader.seek(position);
        // This is the first file's place in the recording, in frames: an origin of 60 s at 48000
        // Hz gives 2880000.
        out.m_StartOffset = static_cast<int64_t>(origin * rate);
        if (code == kRangeLevelExport) {
            // The cast holds because this code is not kRangePlay, so out is the file output. The
            // file has to be complete before it is filtered, and the output free before the next
            // channel configures it again.
            static_cast<CAudioOut_FILE&>(out).writeSync();
            FilterRenderedFile(*engine, out.m_FileName);
            engine->m_bFileOutputBusy = 0;
        } else
            out.start();
    }
}

// Moves the range so that the curve's maximum lies in its middle and keeps its length: a range of
// 10 to 20 s with its maximum at 18 s becomes 13 to 23 s. The new start can fall below 0, which
// RenderRange raises to 0. An empty curve leaves the range as it was.
void CViewFileEvaluation::OnSetRangeToPeak(CSndView& view) {
    const double start = view.GetRangeStart();
    const double end = view.GetRangeEnd();
    CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), view.GetRangeChannel());
    if (!statistics)
        return;
    CFloatMatrix curve;
    statistics->fillCurveSeconds(curve, kQuantityFast, 1, -1, start, end);
    if (curve.GetColumns() < 1)
        return;
    const double peak = curve.XOfMaxValue();
    const double length = end - start;
    view.SetRangeStart(peak - length / 2.0);
    view.SetRangeEnd(peak + length / 2.0);
    view.Invalidate(FALSE);
}

void CViewFileEvaluation::OnShowTime(CSndView& view) {
    CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), 0);
    if (view.GetViewMode() != kLevelTimeMode || !statistics ||
        statistics->m_data.m_nDataBlocksCnt.load() < 1 || !view.m_pPlot)
        return;
    // The factor is the number of axis units per second: with 1/60 a cursor at 1.5 means 90 s. A
    // factor of 0 gives infinity or NaN, which the next test rejects before the cast to whole
    // seconds.
    const double seconds = view.m_pPlot->m_cursorX / view.GetRangeUnitFactor();
    if (!std::isfinite(seconds))
        return;
    const CTime t = statistics->m_data.m_startTime + CTimeSpan(static_cast<time_t>(seconds));
    CString text;
    text.Format("%i.%i.%i %i:%i %is", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(),
                t.GetSecond());
    AfxMessageBox(text);
}

// Plays the range marked by the measuring rectangle with a gain taken from its own level, so that
// loud and quiet ranges come out equally loud. If no usable level is found, the gain stays 1 and
// the range is still played.
void CViewFileEvaluation::OnPlayRangeNormalized(CSndView& view) {
    if (!view.m_pMeasureRect || !view.m_pMeasureRect->m_shown) {
        ShowText(kNoRectangleText);
        return;
    }
    const double factor = view.GetRangeUnitFactor();
    const double start = view.m_pMeasureRect->m_x1 / factor;
    const double end = view.m_pMeasureRect->m_x2 / factor;
    const int channel = view.GetRangeChannel();
    CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), channel);
    double gain = 1.0;
    if (statistics) {
        const double block = statistics->m_data.m_dIntervalFast;
        CLevelSummary summary;
        // The times become block indices: with blocks of 0.125 s, a start of 10 s is block 80. A
        // zero interval or a non-finite quotient must not reach the integer cast.
        if (block > 0.0 && std::isfinite(start / block) && std::isfinite(end / block)) {
            statistics->evaluateRangeToSummary(static_cast<int64_t>(start / block),
                                               static_cast<int64_t>(end / block), summary);
            // LAEQ is used as a linear value, not in dB. With an offset of 90 the power is
            // 10^(40/20) = 100, so an LAEQ of 50 gives a gain of 2 and an LAEQ of 200 gives 0.5.
            const double offset = statistics->m_data.m_dCalibrationOffset;
            // A range without a block leaves LAEQ unset (-1) or 0: such a range plays unscaled.
            const double g = std::pow(10.0, (offset - 50.0) / 20.0) / summary.LAEQ;
            if (summary.LAEQ > 0.0 && std::isfinite(g))
                gain = g;
        }
    }
    view.RenderRange(start, end, gain, kRangePlay, channel);
}

// The hovered plot element's key is the marker's id. Markers are looked up in the statistics of
// channel 0, but the sound played is that of the view's range channel.
void CViewFileEvaluation::OnPlayMarker(CSndView& view) {
    CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), 0);
    const CPlotElement* hover = view.m_pSettings ? view.m_pSettings->annotations.GetHoverElement() : nullptr;
    const CTimeMarker* marker =
        hover && statistics ? statistics->m_data.m_markers.findById(hover->m_key) : nullptr;
    if (!marker || !marker->isEvaluationType()) {
        AfxMessageBox("There is no marker selected");
        return;
    }
    view.RenderRange(marker->m_start, marker->m_start + marker->m_duration, 1.0, kRangePlay,
                     view.GetRangeChannel());
}
