// CSndView: the impulse-response plug-in's forwarders, its display hand-over and the assistants' start
// and end. The plug-in's and the assistants' code is room acoustics' (CViewImpulseNeighbour); without
// it the items are disabled and the commands do nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/framework/cmd_ui.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"
#include "platform/system/sync.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "view/ir_plot_mode.h"
#include "view/snd_view.h"
#include "view/view_impulse_neighbour.h"

// Connects the view to the room acoustics code and holds the impulse response both work on.
// Commands, loading and processing are passed on with the view as argument; when
// GetViewImpulseNeighbour() gives null they fall back to doing nothing, -1, 0 or a disabled item.
// A new response is deep-copied into m_IRBuffer, then the plain members and m_IRRecord are set
// from it, and BindImpulseResponseData lends the record and the processed curves in m_IRWork to
// the plot. StopAssistant ends a running assistant through a shared atomic state.
bool CSndView::IRProcessParams::operator==(const IRProcessParams& o) const {
    return changeNumber == o.changeNumber && mode == o.mode && fftSize == o.fftSize &&
           windowType == o.windowType && offset == o.offset && smoothing == o.smoothing &&
           smoothingFraction == o.smoothingFraction && startLevel == o.startLevel &&
           stopLevel == o.stopLevel && points == o.points && timeWindow == o.timeWindow && fMin == o.fMin &&
           fMax == o.fMax && length == o.length;
}

int CSndView::IsIRPlotMode(int mode) {
    return ::IsIRPlotMode(mode);
}

int CSndView::IsIRTimePlotMode(int mode) {
    return ::IsIRTimePlotMode(mode);
}

int CSndView::IsIRFrequencyPlotMode(int mode) {
    return ::IsIRFrequencyPlotMode(mode);
}

int CSndView::IsIRPlotMode() const {
    return ::IsIRPlotMode(GetViewMode());
}

int CSndView::IsIRTimePlotMode() const {
    return ::IsIRTimePlotMode(GetViewMode());
}

// Derived as "impulse mode but not time mode", and returned as 1 or 0 like its neighbours.
int CSndView::IsIRFrequencyPlotMode() const {
    return ::IsIRPlotMode(GetViewMode()) && !::IsIRTimePlotMode(GetViewMode()) ? 1 : 0;
}

void CSndView::TakeCurrentImpulseResponse(int decayMethod) {
    if (CViewImpulseNeighbour* room = GetViewImpulseNeighbour())
        room->TakeCurrentImpulseResponse(*this, decayMethod);
}

void CSndView::OnIRUseCurrentMeasurement() {
    TakeCurrentImpulseResponse(0);
}

// Returns -1 when there is no plug-in; otherwise the plug-in's own result. The last argument, 0,
// is the first sample to load.
int CSndView::LoadImpulseResponseWave(const CString& path, int quiet, int maxFrames) {
    CViewImpulseNeighbour* room = GetViewImpulseNeighbour();
    return room ? room->LoadImpulseResponseWave(*this, path, quiet, maxFrames, 0) : -1;
}

int CSndView::LoadImpulseResponseText(const CString& path) {
    CViewImpulseNeighbour* room = GetViewImpulseNeighbour();
    return room ? room->LoadImpulseResponseText(*this, path) : -1;
}

void CSndView::LoadImpulseResponseFile() {
    if (CViewImpulseNeighbour* room = GetViewImpulseNeighbour())
        room->LoadImpulseResponseFile(*this);
}

// The same loader as LoadImpulseResponseWave with quiet off. Mind the order: count goes in as the
// frame limit and firstSample comes last.
int CSndView::LoadImpulseFile(const CString& path, int firstSample, int count) {
    CViewImpulseNeighbour* room = GetViewImpulseNeighbour();
    return room ? room->LoadImpulseResponseWave(*this, path, 0, count, firstSample) : -1;
}

int CSndView::SaveImpulseRespWav(const CString& path) {
    CViewImpulseNeighbour* room = GetViewImpulseNeighbour();
    return room ? room->SaveImpulseRespWav(*this, path) : -1;
}

void CSndView::ProcessImpulseResponse() {
    if (CViewImpulseNeighbour* room = GetViewImpulseNeighbour())
        room->ProcessImpulseResponse(*this);
}

// A non-zero force flag asks for a new run even when the parameters equal those of the last one.
bool CSndView::IRNeedsReprocessing(const IRProcessParams& params) const {
    return m_nIRForce.load() != 0 || params != m_IRLast;
}

void CSndView::UpdateDecayFitLines() {
    if (CViewImpulseNeighbour* room = GetViewImpulseNeighbour())
        room->UpdateDecayFitLines(*this);
}

void CSndView::SetImpulseResponse(const CResultBuffer& buffer) {
    // The reset below comes before the copying, so the view's own buffer must not be taken as the
    // source.
    if (&buffer == &m_IRBuffer)
        return;
    m_IRBuffer.reset();
    // What was shown and evaluated belongs to the old response; -1 cannot equal a real length.
    std::fill(std::begin(m_nIRShown), std::end(m_nIRShown), 0);
    m_nIRLastEvalLength = -1;
    m_IRBuffer.name = buffer.name;
    m_IRBuffer.count = buffer.count;
    m_IRBuffer.m_word1 = buffer.m_word1;
    m_IRBuffer.value = buffer.value;
    m_IRBuffer.columns = buffer.columns;
    m_IRBuffer.m_word2 = buffer.m_word2;
    m_IRBuffer.m_words[0] = buffer.m_words[0];
    m_IRBuffer.m_words[1] = buffer.m_words[1];
    m_IRBuffer.flag = buffer.flag;
    // The whole capacity is copied, not just the used part, so this buffer owns its samples and
    // the caller may release its own. Without data the count is still taken over, which is why the
    // sync methods test both count and data.
    if (buffer.capacity > 0 && buffer.data) {
        m_IRBuffer.data = new float[static_cast<size_t>(buffer.capacity)];
        m_IRBuffer.capacity = buffer.capacity;
        std::memcpy(m_IRBuffer.data, buffer.data, sizeof(float) * static_cast<size_t>(buffer.capacity));
    }
    // The members still hold the pointer to the old samples until this call, so it has to follow
    // the copying.
    SyncImpulseResponseMembers();
}

// Must run after each change of m_IRBuffer, since m_pIRData points into it and owns nothing. With
// nothing loaded the length and rate become 0, while the channel count stays at least 1.
void CSndView::SyncImpulseResponseMembers() {
    const bool loaded = m_IRBuffer.count > 0 && m_IRBuffer.data;
    m_pIRData = loaded ? m_IRBuffer.data : nullptr;
    m_nIRLength = loaded ? m_IRBuffer.m_word2 : 0;
    m_dIRSampleRate = loaded ? m_IRBuffer.value : 0.0;
    m_nIRChannels = loaded && m_IRBuffer.columns > 0 ? m_IRBuffer.columns : 1;
    SyncImpulseRecord();
}

void CSndView::SyncImpulseRecord() {
    const bool loaded = m_IRBuffer.count > 0 && m_IRBuffer.data;
    // The frame count is held within the allocated floats: a m_word2 of 5000 with a capacity of
    // 4096 gives 4096.
    const int frames = loaded ? std::clamp(m_IRBuffer.m_word2, 0, m_IRBuffer.capacity) : 0;
    m_IRRecord.m_samples = frames > 0 ? m_IRBuffer.data : nullptr;
    m_IRRecord.m_sampleCount = frames;
    // A rate of -1 marks a record without samples. The serial is passed on even then.
    m_IRRecord.m_sampleRate = frames > 0 ? m_IRBuffer.value : -1.0;
    m_IRRecord.m_serial = m_IRBuffer.m_word1;
    m_IRRecord.m_validCount = frames;
}

void CSndView::BindImpulseResponseData() {
    if (!m_pPlot)
        return;
    CPlotEngine& plot = *m_pPlot;
    const int mode = GetViewMode();
    // The change number moves without a new fill too (a plot switched on anew).
    SyncImpulseRecord();
    // The plot keeps a pointer to the view's record, not a copy. Other modes clear it, so they do
    // not draw with an old response.
    plot.m_impulse = ::IsIRPlotMode(mode) ? &m_IRRecord : nullptr;
    // The reverberation bands take the record but leave the curve pointers and the point count as
    // they are.
    if (!::IsIRPlotMode(mode) || mode == MODE_REVERBDATA_OCT3)
        return;
    const int channels = std::max(0, std::min(m_IRBuffer.columns, PLOT_MAX_CHANNELS));
    // The work array must hold one full stride for each channel; otherwise the plot gets null
    // curves and no points rather than pointers past the end.
    const bool ready =
        m_IRBuffer.count > 0 && m_nIRPoints > 0 && m_nIRWorkStride > 0 &&
        m_IRWork.size() >= static_cast<size_t>(channels) * static_cast<size_t>(m_nIRWorkStride);
    plot.m_yData = nullptr;
    for (int i = 0; i < PLOT_MAX_CHANNELS; ++i)
        plot.m_channelData[i] =
            ready && i < channels ? m_IRWork.data() + static_cast<size_t>(i) * m_nIRWorkStride : nullptr;
    plot.m_data.m_pointCount = ready ? m_nIRPoints : 0;
    const double fs = m_IRBuffer.value;
    // Time modes step by one sample, frequency modes by one FFT bin: 48000 Hz with 4096 points
    // gives about 11.72 Hz. If the rate is not positive the old spacing stays.
    if (fs > 0 && ::IsIRTimePlotMode(mode))
        plot.m_xSpacing = 1.0 / fs;
    else if (fs > 0 && m_nIRFFTSize > 0)
        plot.m_xSpacing = fs / m_nIRFFTSize;
}

bool CSndView::GetTimeSelection(double& t0, double& t1) const {
    const CMeasureRect* rect = m_pMeasureRect.get();
    if (!rect || !rect->m_shown || rect->CornersUnset() || !IsTimeXAxis())
        return false;
    // The corners are in axis units. With a factor of 1000, corners at 250 and 100 give t0 = 0.1
    // and t1 = 0.25. A zero factor yields no finite value and is refused below, leaving t0 and t1
    // untouched.
    const double factor = GetRangeUnitFactor();
    const double a = rect->m_x1 / factor, b = rect->m_x2 / factor;
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    t0 = std::min(a, b);
    t1 = std::max(a, b);
    return true;
}

void CSndView::OnImpulseCommand(UINT id) {
    if (CViewImpulseNeighbour* room = GetViewImpulseNeighbour())
        room->OnImpulseCommand(*this, id);
}

void CSndView::OnUpdateImpulseCommand(CCmdUI* pCmdUI) {
    CViewImpulseNeighbour* room = GetViewImpulseNeighbour();
    if (!room) {
        pCmdUI->Enable(FALSE);
        return;
    }
    room->OnUpdateImpulseCommand(*this, pCmdUI);
}

void CSndView::OnWizardSone() {
    if (CViewImpulseNeighbour* room = GetViewImpulseNeighbour())
        room->OnWizardSone(*this);
}

void CSndView::OnWizardAttenuation() {
    if (CViewImpulseNeighbour* room = GetViewImpulseNeighbour())
        room->OnImpulseCommand(*this, 32977);
}

void CSndView::OnReverbAssistant() {
    if (CViewImpulseNeighbour* room = GetViewImpulseNeighbour())
        room->OnImpulseCommand(*this, 32894);
}

LRESULT CSndView::OnAssistantFinished(WPARAM wParam, LPARAM lParam) {
    CViewImpulseNeighbour* room = GetViewImpulseNeighbour();
    return room ? room->OnAssistantFinished(*this, wParam, lParam) : 0;
}

LRESULT CSndView::OnChirpFinished(WPARAM, LPARAM) {
    CViewImpulseNeighbour* room = GetViewImpulseNeighbour();
    return room ? room->OnChirpFinished(*this) : 0;
}

LRESULT CSndView::OnIRPlugInMessage(WPARAM, LPARAM) {
    return 0;
}

// The state pointer must be valid even when no assistant was started, because it is dereferenced
// first.
void CSndView::StopAssistant() {
    std::atomic<int>& state = *m_pAssistantState;
    int running = 0;
    // Only a state of 0 is changed to -1, in one atomic step, so a run that has already moved on
    // is not overwritten.
    if (m_hAssistantThread.load() && state.compare_exchange_strong(running, -1)) {
        // The three waits add up to at most about 8 seconds of sleep, in steps of 20 ms. Once the
        // state is 2 the remaining passes end at once.
        for (int wait : {2000, 2000, 4000})
            for (int waited = 0; state.load() != 2 && waited < wait; waited += 20) {
                // Answers what the run sends to this thread meanwhile; posted messages stay queued.
                MSG m;
                // Looking at the queue lets Windows deliver messages sent from other threads.
                // Without it a run blocked in SendMessage to this thread could not get to its end
                // while we wait.
                PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
                Sleep(20);
            }
    }
    // A run that has not ended touches nothing of the view any more; its handle is left to it.
    if (m_hAssistantJoin && state.load() == 2) {
        // State 2 has been seen, so the endless wait covers just the last steps of the thread
        // before its handle is closed.
        WaitForSingleObject(m_hAssistantJoin, INFINITE);
        CloseHandle(m_hAssistantJoin);
        m_hAssistantJoin = nullptr;
    }
}
