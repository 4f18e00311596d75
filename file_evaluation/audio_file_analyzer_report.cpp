// The analysis procedure of the analyser's worker thread and the report it writes.
#include <chrono>
#include <cmath>
#include <vector>

#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/html_escape.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "common/text_format.h"
#include "dsp/fractional_octave.h"
#include "dsp/spectral_weighting.h"
#include "file_evaluation/audio_file_analyzer.h"
#include "file_evaluation/settings/app_audio_file_report_settings.h"
#include "file_evaluation/wave_analyzer.h"
#include "noise_reports/audio_file_report.h"
#include "noise_reports/report_sections.h"
#include "room/wizard_level_settings.h"
#include "texts/lang_string.h"

namespace {

CString Text(int id) {
    return GetLangString(id);
}

// Converts an amplitude ratio to decibels: 1 gives 0 dB, 2 gives 6.02 dB, 0 gives minus infinity.
double Db20(double v) {
    return 20.0 * std::log10(v);
}

} // namespace

// Thread procedure: param must point to a CWaveAnalyzer that outlives the call. The return value
// is 0 on both paths, so the outcome has to be read from m_result. When init() fails, the analyser
// is closed and finished at once and no report is written.
UINT CAudioFileAnalyzer::writeReport(LPVOID param) {
    CWaveAnalyzer& a = *static_cast<CWaveAnalyzer*>(param);
    // 1.
    a.m_reportBusy = 0;
    a.setRunning();
    if (!a.init()) {
        a.close();
        a.m_result = -1;
        a.finish();
        return 0;
    }
    // 2.
    const auto t0 = std::chrono::steady_clock::now();
    const int result = a.start(&a.m_stopRequest, &a.m_progress);
    a.m_result = result;
    a.m_processingTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // 3.
    a.setCaption("Report");
    a.m_reportBusy = 1;
    a.writeReportPages(a);
    // 11.
    a.finish();
    return 0;
}

// Writes the main page from top to bottom: file information, configuration, scale factors found in
// the file, then the channels. A single channel is written straight into the main page; several
// channels each get a page in a folder of their own, linked from the main one. If the main page
// cannot be opened, the channel pages are not written either.
void CAudioFileAnalyzer::writeReportPages(CQVXthread& thread) {
    (void)thread;
    // 4.
    CreateDirectoryRecursive(m_outputFolder);
    CHtmlWriter page;
    page.m_path = JoinPath(m_outputFolder, m_reportFileName);
    page.m_title = Text(1000853);
    if (!page.Open())
        return;
    CString line;
    // 5. File information.
    page.H1(Text(1000020) + " " + Text(1000627));
    {
        CString counted;
        // Text 1000303 is itself a format string that takes another text, so it needs a string
        // placeholder in every language.
        counted.Format(Text(1000303), Text(1000234).GetString());
        line.Format("%s %i", counted.GetString(), m_channels);
        page.WriteLineBR(line);
    }
    if (m_fileMode == 0) {
        line.Format("%s: %s", Text(1000020).GetString(),
                    HtmlEscape(GetFileNameOfPath(m_filePath)).GetString());
        page.WriteLineBR(line);
    } else {
        // Any mode other than 0 stands for a set of files: the page names the folder, the number
        // of files and the file in m_filePath.
        line.Format("%s: %s", Text(1000020).GetString(), HtmlEscape(GetFolderOfPath(m_filePath)).GetString());
        page.WriteLineBR(line);
        CString counted;
        counted.Format(Text(1000303), Text(1000854).GetString());
        line.Format("%s: %i", counted.GetString(), m_fileCount);
        page.WriteLineBR(line);
        line.Format("%s %s: %s", Text(1000855).GetString(), Text(1000020).GetString(),
                    HtmlEscape(GetFileNameOfPath(m_filePath)).GetString());
        page.WriteLineBR(line);
    }
    line.Format("%s %.0fHz", Text(1000048).GetString(), m_sampleRate);
    page.WriteLineBR(line);
    // File names may contain characters such as & that have a meaning in HTML, hence the escaping
    // here and for the paths above.
    const CString reference = HtmlEscape(m_referenceFile);
    if (m_calibrationFactors.GetSize() > 0) {
        if (m_channels == 1) {
            line.Format("Calibration from reference file('%s'). Offset %.2fdB", reference.GetString(),
                        Db20(m_calibrationFactors[0]));
            page.WriteLineBR(line);
        } else {
            // calibrationFactor() falls back to the first factor: with 2 factors and 4 channels,
            // CH3 and CH4 show the offset of CH1. A factor of 2 is printed as 6.02dB.
            for (int c = 0; c < m_channels; ++c) {
                line.Format("Calibration from reference file('%s'). CH%i Offset %.2fdB",
                            reference.GetString(), c + 1, Db20(calibrationFactor(c)));
                page.WriteLineBR(line);
            }
        }
    }
    if (m_levelOffsetOn) {
        line.Format("%s %s %.2fdB", Text(1000728).GetString(), Text(1000859).GetString(), m_levelOffset);
        page.WriteLineBR(line);
    }
    line.Format("%s %lli=%s", Text(1000860).GetString(), static_cast<long long>(m_totalFrames),
                FormatDuration(m_fileLength).GetString());
    page.WriteLineBR(line);
    line.Format("%s %i", Text(1000861).GetString(), m_bitsPerSample);
    page.WriteLineBR(line);
    // The first logger's own interval is shown if there is one; the setting stands in only when no
    // level analysers exist.
    const double interval =
        m_levelAnalyzers.empty() ? m_logInterval : m_levelAnalyzers[0]->logger.m_data.m_dIntervalFast;
    line.Format("%s :%s", Text(1000691).GetString(), FormatDuration(interval).GetString());
    page.WriteLineBR(line);
    // For a whole file prepare() leaves the start at 0 and the duration equal to the file length,
    // so the block appears only for a true section.
    if (m_sectionStart > 0.0 || m_sectionDuration < m_fileLength) {
        page.H2(Text(1000862));
        line.Format("%s %s", Text(1000634).GetString(), FormatDuration(m_sectionStart).GetString());
        page.WriteLineBR(line);
        line.Format("%s %s", Text(1000863).GetString(), FormatDuration(m_sectionDuration).GetString());
        page.WriteLineBR(line);
    }
    // 6. MPEG information.
    if (m_fileType == 1) {
        // The summary belongs to the reader and is taken by reference, so the reader must stay in
        // place while the page is written. The rate is divided by 1000 for display: 128000 becomes
        // 128.0kBits/s.
        const CMp3FileSummary& mp3 = m_reader.m_mp3Summary;
        page.H2("MPEG Info");
        line.Format("Anzahl Frames %i", mp3.m_frames);
        page.WriteLineBR(line);
        line.Format("Mittlere Datenrate %.1fkBits/s  (%s)", mp3.m_averageBitrate / 1000.0,
                    mp3.m_vbr ? "VBR" : "CBR");
        page.WriteLineBR(line);
        page.H3(Text(1000858));
        page.WriteLineBR(mp3.m_irregularities.IsEmpty()
                             ? CString("Keine Fehler beim Überprüfen aller Header gefunden")
                             : HtmlEscape(mp3.m_irregularities));
    }
    // 7. Configuration.
    const CAnalysisPicture_settings& pic = m_spectrogramSettings;
    page.H1(Text(1000543));
    page.H2(Text(1000283));
    line.Format("FFT %s: %i %s", Text(1000148).GetString(), pic.m_Block.m_nFFTLength,
                Text(1000117).GetString());
    page.WriteLineBR(line);
    {
        CString counted;
        counted.Format(Text(1000303), Text(1000335).GetString());
        // The share of an FFT block that the next one covers again: a hop of 1024 with length 4096
        // gives (1 - 0.25) * 100 = 75%. A hop longer than the block gives a negative figure. The
        // maximum with 1 prevents a division by zero.
        const double overlap =
            (1.0 - static_cast<double>(m_spectrogramHop) / std::max(pic.m_Block.m_nFFTLength, 1)) * 100.0;
        line.Format("%s: %i automatic overlap: %.1f%%", ("FFT " + counted).GetString(), m_spectrogramLines,
                    overlap);
        page.WriteLineBR(line);
    }
    line.Format("FFT oversampling %i", pic.m_nOversampling);
    page.WriteLineBR(line);
    // 8. The scale chunks of the file.
    const CAudioFileInfo info = m_fileInfo;
    if (info.m_scalPresent || info.m_scacPresent) {
        page.H1("Quorvex specific .wav extensions");
        if (info.m_scalPresent) {
            // The factor is shown both as a number and as a level: 0.5 appears as -6.0dB.
            line.Format("Global scale factor %e=%.1fdB", info.m_scale, Db20(info.m_scale));
            page.WriteLineBR(line);
        }
        if (info.m_scacPresent)
            for (int c = 0; c < m_channels && c < wave::kMaxChannelFactors; ++c) {
                line.Format("scale factor channel #%i %e=%.1fdB", c + 1, info.m_channelFactor[c],
                            Db20(info.m_channelFactor[c]));
                page.WriteLineBR(line);
            }
    }
    if (info.m_apx5Present) {
        page.H1("Audio Precision specific .wav extensions");
        // Bounded by the channel count and by kMaxChannelFactors, so a file with more channels
        // lists only the first ones.
        for (int c = 0; c < m_channels && c < wave::kMaxChannelFactors; ++c) {
            line.Format("scale factor channel #%i %e=%.1fdB", c + 1, info.m_apx5Factor[c],
                        Db20(info.m_apx5Factor[c]));
            page.WriteLineBR(line);
        }
    }
    // 9.-10.
    page.H1(Text(1000111));
    for (int c = 0; c < m_channels; ++c) {
        // Folders, titles and links count channels from 1, while the code indexes them from 0.
        const int n = c + 1;
        if (m_channels == 1) {
            // The output folder is passed on because the pictures must lie beside the page that
            // shows them.
            writeChannelSection(c, page, m_outputFolder);
            continue;
        }
        CString sub;
        sub.Format("Channel%i", n);
        const CString folder = JoinPath(m_outputFolder, sub);
        CreateDirectoryRecursive(folder);
        CHtmlWriter channelPage;
        channelPage.m_path = JoinPath(folder, "report.htm");
        channelPage.m_title.Format("%s #%i", Text(1000141).GetString(), n);
        if (channelPage.Open()) {
            writeChannelSection(c, channelPage, folder);
            channelPage.Close();
        }
        CString text;
        text.Format("%s %i", Text(1000141).GetString(), n);
        // A relative address with a forward slash, not a file path, so the report folder can be
        // moved as a whole and the links still work.
        page.Link(text, sub + "/" + "report.htm");
    }
    page.Close();
}

// Writes the results of channel c to the given page: levels, spectrogram, averaged spectrum,
// equaliser response and time markers. Each part appears only if its objects exist for this
// channel, which the size checks on ci decide. Pictures are saved in folder but referenced by bare
// name, so the page itself must be in that same folder.
void CAudioFileAnalyzer::writeChannelSection(int c, CHtmlWriter& page, const CString& folder) {
    const size_t ci = static_cast<size_t>(c);
    // The chart builder of the channel: its settings, time range, folder and page.
    CAudioFileReport report;
    const CAudioFileReport_settings* app = m_useAppSettings ? GetAppAudioFileReportSettings() : nullptr;
    // Assigns through the base class, so only the settings part of the report object is replaced.
    // The source is the application's settings if wanted and available, otherwise the analyser's
    // own, which it inherits from the same class.
    static_cast<CAudioFileReport_settings&>(report) =
        app ? *app : static_cast<const CAudioFileReport_settings&>(*this);
    // Levels and spectrogram share this origin, so their time axes agree.
    const CTime start = m_useStartTime ? m_startTime : m_sectionStartTime;
    report.setTimeRange(start);
    report.m_reportFolder = folder;
    report.m_htmlPage = &page;

    // The levels of the whole recording: the TA Lärm section, the level charts and the band table.
    if (m_thirdOctave && ci < m_levelAnalyzers.size()) {
        CSPL_Statistics& logger = m_levelAnalyzers[ci]->logger;
        // Evaluated before the sections and charts below, which draw on the same logger.
        logger.evaluateRange(-1, -1);
        createReportSection_TALaerm(page, logger);
        report.writeSPLCharts(&logger);
        createReportSection_Statistics(page, logger);
        if (m_createStatisticsFile)
            writeStatisticsFile(c, logger);
    }

    // The spectrogram.
    if (ci < m_pictures.size()) {
        CPlotImage& picture = *m_pictures[ci];
        picture.m_engine.m_xAxis.m_clockTime = m_clockDisplay;
        picture.m_engine.m_xAxis.m_timeOrigin = start;
        picture.m_spectrogramAbsoluteTime = m_absoluteTime;
        // Heading and image are added only after a successful save, so the page does not point to
        // a picture that was not written.
        if (picture.SavePictureAs(JoinPath(folder, "spectrogram.png"))) {
            page.H1(Text(1000283));
            page.Image("spectrogram.png");
        }
    }
    // The averaged spectrum.
    const int fftSize = m_fftSettings.m_nFFTLength;
    const int bins = fftSize / 2;
    float* sum = getSpectrumSum(c);
    if (sum && ci < m_fftFramers.size()) {
        const int64_t frames = m_fftFramers[ci]->m_nBlocks;
        // Turns the sum over all blocks into a mean; without any block the factor is 0 instead of
        // a division by zero. This and the next steps change the values in place behind the
        // pointer, so they must not be applied twice to the same sum: 300 over 100 blocks becomes
        // 3, then 0.03.
        const float scale = frames > 0 ? static_cast<float>(1.0 / frames) : 0.0f;
        for (int i = 0; i < bins; ++i)
            sum[i] *= scale;
        CSpectralWeighting weighting;
        weighting.m_nKind = m_fftSettings.m_nWeighting;
        weighting.m_nBins = bins;
        weighting.m_dSampleRate = m_sampleRate;
        weighting.setup();
        weighting.apply(sum);
        // -1 stands for no smoothing. Smoothing comes after the weighting and therefore averages
        // weighted values.
        if (m_fftSettings.m_nSmoothingBandsPerOctave != -1)
            SmoothSpectrumInPlace(sum, bins, m_fftSettings.m_nSmoothingBandsPerOctave);
        CString heading;
        heading.Format("FFT %s N=%i", Text(1000658).GetString(), fftSize);
        page.H1(heading);
        page.BR();
        std::vector<float> x(static_cast<size_t>(bins)), amplitude(static_cast<size_t>(bins));
        for (int i = 0; i < bins; ++i) {
            // Bin i lies at i * rate / length: at 48000 Hz and length 4096, bin 1 is at 11.72 Hz
            // and the last, 2047, at 23988.28 Hz. Half the sample rate itself is not included.
            x[static_cast<size_t>(i)] = static_cast<float>(i * m_sampleRate / fftSize);
            // The mean is a power, so its root is the amplitude; the maximum keeps a negative
            // value out of the root.
            amplitude[static_cast<size_t>(i)] = std::sqrt(std::max(sum[i], 0.0f));
        }
        // A logarithmic axis has no place for 0. Limits of 0 and 0 become 0.01 and 0.02. The
        // members themselves are corrected, so the channels that follow use the same range.
        if (m_frequencyMin <= 0.0)
            m_frequencyMin = 0.01;
        if (m_frequencyMax <= m_frequencyMin)
            m_frequencyMax = 2.0 * m_frequencyMin;
        CPlotImage chart;
        chart.SetLogX(m_logFrequency);
        chart.ResetScaling();
        chart.SetYLabel("dB");
        chart.SetXLabel(Text(1000030));
        report.applyChartColors(&chart);
        chart.SetCurveXY(x.data(), amplitude.data(), bins);
        chart.SetXRange(m_frequencyMin, m_frequencyMax);
        chart.AutoScaleY();
        if (chart.SavePictureAs(JoinPath(folder, "FFT.png")))
            page.Image("FFT.png");
        CFloatMatrix text;
        std::vector<float> dB(static_cast<size_t>(bins));
        // The text file takes decibels straight from the power, which matches the level of the
        // amplitude above: power 0.01 and amplitude 0.1 are both -20 dB.
        for (int i = 0; i < bins; ++i)
            dB[static_cast<size_t>(i)] = static_cast<float>(10.0 * std::log10(sum[i]));
        text.SetFromFloats(x.data(), dB.data(), bins);
        text.WriteXYtxt(JoinPath(folder, "FFT_dB.txt"));
    }
    // The equaliser's response.
    if (ci < m_equalizers.size() && m_equalizers[ci]->m_enable) {
        const CParametricEQ& eq = *m_equalizers[ci];
        CString gain;
        gain.Format("Gain :%.2fdB", eq.m_dGain);
        page.H1("Equalizer");
        page.WriteText(gain);
        page.BR();
        const int points = 8192;
        std::vector<float> x(points), y(points);
        // Even steps of 19980 / 8192 = 2.44 Hz from 20 Hz up to 19997.56 Hz. On the logarithmic
        // axis the points are therefore widest apart at the low end: 20 Hz is followed by 22.44
        // Hz.
        for (int i = 0; i < points; ++i) {
            x[static_cast<size_t>(i)] = static_cast<float>(20.0 + i * 19980.0 / points);
            y[static_cast<size_t>(i)] = static_cast<float>(eq.magnitudeAt(x[static_cast<size_t>(i)]));
        }
        CPlotImage chart;
        chart.SetLogX(1);
        chart.ResetScaling();
        chart.SetYLabel("dB");
        chart.SetXLabel(Text(1000030));
        report.applyChartColors(&chart);
        chart.SetCurveXY(x.data(), y.data(), points);
        chart.AutoScaleX();
        chart.AutoScaleY();
        if (chart.SavePictureAs(JoinPath(folder, "EQfilter.png")))
            page.Image("EQfilter.png");
    }
    // The time markers of the channel's recording.
    if (ci < m_levelAnalyzers.size())
        m_levelAnalyzers[ci]->logger.m_data.m_markers.writeHtmlTable(page);
}

// Exports the levels of one channel, together with the offset, channel and source file they belong
// to. The files of all channels go to one SPL_data folder below the main output folder, not into
// the channel folders.
void CAudioFileAnalyzer::writeStatisticsFile(int c, CSPL_Statistics& logger) {
    const CString folder = JoinPath(m_outputFolder, "SPL_data");
    CreateDirectoryRecursive(folder);
    // A default object, used only for its naming of list files; the channel index is part of the
    // request.
    const CWizardLevel_settings place;
    const CString path = place.PrepareListFile(folder, c);
    // The levels were measured on calibrated samples; the file keeps the calibration that was applied.
    double offset = m_calibratedByReference ? 0.0 : Db20(m_fileInfo.getChannelScale(c));
    if (m_calibrationFactors.GetSize() > 0)
        offset = Db20(calibrationFactor(c));
    if (m_levelOffsetOn)
        offset += m_levelOffset;
    CSPL_Statistics_data& d = logger.m_data;
    d.m_dCalibrationOffset = offset;
    if (m_storeChannelIndex) {
        d.m_nChannelsTotal = m_channels;
        d.m_nChannel = c;
    }
    // The statistics file refers back to the analysed file, which stays where it is.
    d.m_nWaveRecorderOn = 1;
    d.m_nKeepRecorderFilesInPlace = 1;
    d.m_strWaveRecorderFile = m_filePath;
    // Only a file that was written is handed on to be opened.
    logger.exportAll(path, "");
    // prepare() empties this list, so the paths must be collected before the next pass is
    // prepared.
    if (FileExistsLong(path))
        m_producedFiles.Add(path);
}
