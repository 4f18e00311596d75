// CSoundIn: the input recorder.
#include <algorithm>
#include <mutex>

#include "engine/engine_param_view.h"
#include "engine/seconds_to_next_interval.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

// Starts and ends a recording through m_WaveWriter. Starting first ends a recording that is still
// open, gives up with -1 when no channel in use is active, shows the parameter view, and fills in
// the writer's fields before it opens the file. Both methods change the writer under
// m_RecorderLock. StartRecorder calls StopRecorder before it takes that lock, since one thread
// cannot lock a std::mutex twice.
int CSoundIn::StartRecorder(const CString& fileName) {
    if (m_WaveWriter.isOpen())
        StopRecorder();
    const int inUse = std::max(1, std::min(m_nChannels, static_cast<int>(kChannels)));
    int active = 0;
    for (int i = 0; i < inUse; ++i)
        active += m_ChannelSettings.get(i).active ? 1 : 0;
    if (active == 0) {
        AfxMessageBox("No channel is active.");
        return -1;
    }
    if (m_pParamView) {
        m_pParamView->m_strTitle = GetLangString(1000448);
        if (!m_pParamView->HasWindow())
            m_pParamView->Create();
        m_pParamView->m_strTime = "00:00";
        m_pParamView->m_dValue = 0.0;
        m_pParamView->m_color = 255;
        m_pParamView->Show();
    }
    std::lock_guard<std::mutex> hold(m_RecorderLock);
    for (int i = 0; i < kChannels; ++i)
        m_WaveWriter.m_channelEnable[i] = i < inUse && m_ChannelSettings.get(i).active ? 1 : 0;
    m_WaveWriter.m_bits = m_nRecorderBits;
    if (m_nRecorderBits > 31)
        m_WaveWriter.setFormatFloat32();
    else
        m_WaveWriter.setFormatPCM();
    // The block path hands the writer every channel in use; it keeps the active ones.
    m_WaveWriter.m_channels = inUse > 1 ? active : (m_nChannelMode != CHANNEL_MONO ? 2 : 1);
    // Four channels in use with two active give 4 here and 2 in m_channels. One channel in use
    // gives 2 and 2, or 1 and 1 in mono.
    m_WaveWriter.m_inputChannels = inUse > 1 ? inUse : m_WaveWriter.m_channels;
    // The loop above enables channel 0 at most here, so the second channel of a two-channel file
    // is enabled now.
    if (inUse == 1)
        for (int i = 0; i < m_WaveWriter.m_channels; ++i)
            m_WaveWriter.m_channelEnable[i] = 1;
    m_WaveWriter.m_scale = 1.0;
    m_WaveWriter.m_inputRate = m_nSampleRate;
    m_strRecorderFile = fileName;
    m_WaveWriter.m_firstFileDuration = -1.0;
    if (m_WaveWriter.m_align) {
        const double delay = SecondsToNextInterval(m_WaveWriter.m_splitInterval);
        // Without a positive delay the first file keeps the -1.0 of an unaligned recording.
        m_WaveWriter.m_firstFileDuration = delay > 0.0 ? delay : -1.0;
    }
    m_WaveWriter.open(m_strRecorderFile);
    return 0;
}

int CSoundIn::StopRecorder() {
    {
        std::lock_guard<std::mutex> hold(m_RecorderLock);
        // The level factor goes into the file's trailer; the samples are written already.
        m_WaveWriter.m_scale = m_bLevelOffset ? m_fCalibrationFactor : 1.0;
        m_WaveWriter.close();
    }
    if (m_pParamView && m_pParamView->HasWindow())
        m_pParamView->Hide();
    return 0;
}
