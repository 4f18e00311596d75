// The view's remote-command interface: the operations that build a command record and hand it to the
// view's own handler, the completion counters with their waits, and the few operations that call the
// view directly.
//
// The command word of m_RCs is the one coordination between the threads that send: a sender takes the
// record over by exchanging the done marker for its code in one atomic step, so two senders that both
// find the marker cannot write into each other's record. The argument words are stored atomically, so
// the handler reads whole words also when a timed-out sender overwrites the record.
#include <cmath>

#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/system/clock.h"
#include "platform/system/file_api.h"
#include "platform/system/messages.h"
#include "view/snd_view.h"

namespace {

// Drives the view from other threads. A sending operation packs a code and its arguments into a
// record, and RC_sendCMD waits until m_RCs is free, fills it and sends it to the view's window;
// the handler puts the done marker back when the command is finished. Callers that need an effect
// rather than a delivery wait on a counter, which they read before they wait. The waits sleep
// through s_pfnRCSleep and end early once the shared state word holds -1.
constexpr int kSendPolls = 60; // countdown 60 .. 0: at most 61 sleeps of 100 ms
constexpr DWORD kPollMs = 100;
constexpr DWORD kSettleMs = 300;

void DefaultSleep(DWORD ms) {
    ::Sleep(ms);
}

// The double is narrowed to binary32 first, so whole numbers are exact up to 16777216; 16777217
// would arrive as 16777216.
uint32_t FloatBits(double value) {
    CRemoteCommand c;
    c.SetFloatArg(0, static_cast<float>(value));
    return c.m_args[0];
}

// On a mismatch the exchange changes the local expected value and leaves the word alone, so a
// failed try can simply be repeated.
bool TakeDoneMarker(int32_t* word, int32_t code) {
    int32_t expected = CRemoteCommand::kDone;
    return __atomic_compare_exchange_n(word, &expected, code, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

} // namespace

// One pointer for all views. The polling and settling delays go through it, so replacing it
// changes their timing everywhere.
void (*CSndView::s_pfnRCSleep)(DWORD ms) = DefaultSleep;

// The carrier points at m_RCs itself and not at a copy: the handler writes the done marker through
// it, and a posted message reads whatever the record holds when it is handled. If the marker was
// taken before, the command word already holds the code; after a timeout this store is what writes
// it.
void CSndView::RC_storeRecord(const CRemoteCommand& command) {
    for (int i = 0; i < 5; ++i)
        __atomic_store_n(&m_RCs.m_args[i], command.m_args[i], __ATOMIC_RELAXED);
    __atomic_store_n(&m_RCs.m_nCommand, command.m_nCommand, __ATOMIC_RELEASE);
    m_RCcarrier.dwData = reinterpret_cast<ULONG_PTR>(&m_RCs);
    m_RCcarrier.cbData = sizeof m_RCs;
    m_RCcarrier.lpData = &m_RCs;
}

// The value -1 means that the view is going away. Without a state word the view counts as open.
bool CSndView::RC_closing() const {
    return m_pAssistantState && m_pAssistantState->load() == -1;
}

// Returns 0 on every path, so the result does not tell whether the command was delivered or
// carried out. The send is synchronous: when it returns, the handler has finished with the record.
int CSndView::RC_sendCMD(const CRemoteCommand* command) {
    if (!command || RC_closing())
        return 0;
    // The view may go while this thread sleeps: the closing word is watched through a copy of its own.
    const std::shared_ptr<std::atomic<int>> state = m_pAssistantState;
    // The marker and the record are taken in one step; after 61 sleeps the record is overwritten anyway.
    bool taken = TakeDoneMarker(&m_RCs.m_nCommand, command->m_nCommand);
    // A record that stays busy is overwritten after 61 * 100 ms = 6.1 s.
    for (int countdown = kSendPolls; !taken && countdown >= 0; --countdown) {
        s_pfnRCSleep(kPollMs);
        if (state->load() == -1)
            return 0;
        // This touches a member again, so it has to stay behind the closing test, which reads the
        // local copy of the pointer.
        taken = TakeDoneMarker(&m_RCs.m_nCommand, command->m_nCommand);
    }
    RC_storeRecord(*command);
    // The 1 in wParam marks the view's own record and makes the handler write the done marker
    // back. Without it the next sender would run into the full timeout.
    SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&m_RCcarrier));
    return 0;
}

// Waits neither for the marker nor for the handler. The caller must know that the record is free
// and can use RC_waitDone afterwards to learn when the command has been carried out.
int CSndView::RC_postCMD(const CRemoteCommand* command) {
    if (!command)
        return 0;
    RC_storeRecord(*command);
    PostMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&m_RCcarrier));
    return 0;
}

LRESULT CSndView::RC_sendCMD_send(HWND target, const CRemoteCommand* command) {
    if (!command)
        return 0;
    RC_storeRecord(*command);
    const LRESULT result = ::SendMessage(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&m_RCcarrier));
    // A receiver in another process works on a copy of the data, so the marker has to be put back
    // here to free the record for the next sender.
    __atomic_store_n(&m_RCs.m_nCommand, CRemoteCommand::kDone, __ATOMIC_RELEASE);
    return result;
}

// --- completion counters

LRESULT CSndView::OnRCCounter(WPARAM wParam, LPARAM) {
    if (wParam == kCounterAutoscale)
        __atomic_add_fetch(&m_nAutoscaleCount, 1, __ATOMIC_ACQ_REL);
    else if (wParam == kCounterNewData)
        __atomic_add_fetch(&m_nNewDataCount, 1, __ATOMIC_ACQ_REL);
    return 0;
}

// An unknown type reads as 0, so waiting on it can only end by timeout or closing.
uint64_t CSndView::RC_getCounter(int type) const {
    if (type == kCounterAutoscale)
        return __atomic_load_n(&m_nAutoscaleCount, __ATOMIC_ACQUIRE);
    if (type == kCounterNewData)
        return __atomic_load_n(&m_nNewDataCount, __ATOMIC_ACQUIRE);
    return 0;
}

// Waits until the counter is greater than the target, not equal to it. The time is counted in
// steps of 100 ms: with 200, t goes 200, 100, 0, -100. The result is 0 only with time left over,
// so a count first seen when t is 0 still gives -1, and a timeout of 0 gives -1 in any case.
int CSndView::RC_waitCounter(int type, uint64_t target, int timeoutMs) {
    if (RC_closing())
        return -1;
    const std::shared_ptr<std::atomic<int>> state = m_pAssistantState;
    int t = timeoutMs;
    while (t >= 0 && RC_getCounter(type) <= target) {
        s_pfnRCSleep(kPollMs);
        if (state->load() == -1)
            return -1;
        t -= static_cast<int>(kPollMs);
    }
    return t > 0 ? 0 : -1;
}

// Same countdown as RC_waitCounter, but on the command word: 0 means that the record was seen free
// while time was left.
int CSndView::RC_waitDone(int timeoutMs) {
    if (RC_closing())
        return -1;
    const std::shared_ptr<std::atomic<int>> state = m_pAssistantState;
    int t = timeoutMs;
    while (t >= 0 && __atomic_load_n(&m_RCs.m_nCommand, __ATOMIC_ACQUIRE) != CRemoteCommand::kDone) {
        s_pfnRCSleep(kPollMs);
        if (state->load() == -1)
            return -1;
        t -= static_cast<int>(kPollMs);
    }
    return t > 0 ? 0 : -1;
}

int CSndView::RC_waitNewData(int timeoutMs) {
    RC_waitDone(timeoutMs);
    // RC_waitDone also ends when the view closes, and its result is not looked at, so the closing
    // word is tested again before a member is read.
    if (RC_closing())
        return 0;
    const uint64_t c = RC_getCounter(kCounterNewData);
    // The wait ends above c + 2, which is the third count from now: with c = 10 it leaves at 13. A
    // timeout is not reported.
    RC_waitCounter(kCounterNewData, c + 2, timeoutMs);
    return 0;
}

int CSndView::RC_Y_Autoscale() {
    // Read before the command goes out, because the count may already have risen when the send
    // returns; read later, the wait could miss it and last the full 8 s.
    const uint64_t c = RC_getCounter(kCounterAutoscale);
    const int result = RC_sendInt(16, 0);
    RC_waitCounter(kCounterAutoscale, c, 8000);
    return result;
}

// --- the sending operations

int CSndView::RC_sendInt(int32_t code, int value) {
    CRemoteCommand c;
    c.m_nCommand = code;
    // The cast keeps the bit pattern, so -1 travels as 0xFFFFFFFF and reads back as -1 through an
    // integer argument.
    c.m_args[0] = static_cast<uint32_t>(value);
    return RC_sendCMD(&c);
}

// For codes whose arguments the handler reads as binary32, whole numbers included. The sender must
// match the reader: the integer 1 sent by RC_sendInt would be read there as about 1.4e-45 and
// truncated to 0.
int CSndView::RC_sendFloat(int32_t code, double a, double b, double cValue) {
    CRemoteCommand c;
    c.m_nCommand = code;
    c.m_args[0] = FloatBits(a);
    c.m_args[1] = FloatBits(b);
    c.m_args[2] = FloatBits(cValue);
    return RC_sendCMD(&c);
}

// The codes here are the case labels of RC_dispatch. The 0 fills the argument word of commands
// that take no argument.
int CSndView::RC_stop() { return RC_sendInt(0, 0); }
int CSndView::RC_start() { return RC_sendInt(1, 0); }
int CSndView::RC_bufReset() { return RC_sendInt(2, 0); }
int CSndView::RC_modeFFT() { return RC_sendInt(3, 0); }
int CSndView::RC_scope() { return RC_sendInt(6, 0); }
int CSndView::RC_modeMLS() { return RC_sendInt(7, 0); }
int CSndView::RC_modeMLSPhase() { return RC_sendInt(8, 0); }
int CSndView::RC_ModeMLS_impulse() { return RC_sendInt(9, 0); }
int CSndView::RC_whiteNoise() { return RC_sendInt(12, 0); }
int CSndView::RC_pinkNoise() { return RC_sendInt(13, 0); }
int CSndView::RC_default() { return RC_sendInt(14, 0); }
int CSndView::RC_stopRTA() { return RC_sendInt(17, 0); }
int CSndView::RC_startRTA() { return RC_sendInt(18, 0); }
int CSndView::RC_setXLog(int flag) { return RC_sendInt(10001, flag); }
int CSndView::RC_setYLog(int flag) { return RC_sendInt(10002, flag); }
// The handler inverts the value: 0 sets the generator's m_mute to 1, and anything else sets it to
// 0.
int CSndView::RC_setMute(int mute) { return RC_sendInt(10004, mute); }
int CSndView::RC_setTHD(int flag) { return RC_sendInt(10005, flag); }
int CSndView::RC_setFFTsize(int size) { return RC_sendFloat(20000, size); }
// The handler accepts lengths of the form 2^k - 1, such as 32767, and ignores others.
int CSndView::RC_setMLSsize(int length) { return RC_sendFloat(20001, length); }
int CSndView::RC_setWindow(int windowType) { return RC_sendFloat(20002, windowType); }
int CSndView::RC_setWeighting(int weighting) { return RC_sendFloat(20003, weighting); }
int CSndView::RC_setAverage(int count) { return RC_sendFloat(20004, count); }
int CSndView::RC_setSampleRate(int rate) { return RC_sendFloat(20005, rate); }
int CSndView::RC_setCalibrationOffset(double dB) { return RC_sendFloat(20006, dB); }
int CSndView::RC_setChannelMode(int mode) { return RC_sendFloat(20007, mode); }
int CSndView::RC_sine(double frequency) { return RC_sendFloat(20008, frequency); }
int CSndView::RC_mls(int length) { return RC_sendFloat(20010, length); }
int CSndView::RC_setLevel(double dB) { return RC_sendFloat(20011, dB); }
int CSndView::RC_setViewMode(int mode) { return RC_sendFloat(20016, mode); }
int CSndView::RC_setXRange(double min, double max) { return RC_sendFloat(30000, min, max); }
int CSndView::RC_setYRange(double min, double max) { return RC_sendFloat(30001, min, max); }
int CSndView::RC_chirp(int size, double low, double high) { return RC_sendFloat(40000, size, low, high); }
// RC_dispatch has no case for this code; the handler offers the record to RemoteOverlayCommand
// first.
int CSndView::RC_deleteAllOverlays() { return RC_sendInt(100002, 0); }
// The slot goes first in the record, the source curve row second.
int CSndView::RC_setAsOverlay(int source, int slot) { return RC_sendFloat(100003, slot, source); }
int CSndView::RC_forceViewMode(int mode) { return RC_sendFloat(100004, mode); }

int CSndView::RC_setSampleRate(double rate) {
    // Truncated as the int form expects; a rate outside the int range becomes 0, which the handler refuses.
    const int n = std::isfinite(rate) && std::fabs(rate) < 2147483647.0 ? static_cast<int>(rate) : 0;
    // The int argument selects the other overload. For example, 48000.7 goes out as 48000.
    return RC_setSampleRate(n);
}

int CSndView::RC_frequencySweep(int value) {
    // Set before the send, because the handler starts the sweep inside it; set afterwards, the
    // flag could undo a clear made in the meantime.
    __atomic_store_n(&m_bSweepBusy, 1, __ATOMIC_RELEASE);
    return RC_sendFloat(20014, value);
}

int CSndView::RC_levelSweep(int value) {
    __atomic_store_n(&m_bSweepBusy, 1, __ATOMIC_RELEASE);
    return RC_sendFloat(20015, value);
}

// --- operations that call the view directly

double CSndView::RC_getSampleRate() const {
    const CSoundIn* engine = GetSoundIn();
    return engine ? static_cast<double>(engine->m_nSampleRate) : 0.0;
}

// Runs on the caller's thread and not through the view's message queue, so it is not ordered with
// commands sent by others.
int CSndView::RC_normalizeAt(double frequency) {
    NormalizeAt(frequency);
    return 0;
}

int CSndView::RC_showSweepResult(int displayType) {
    ShowSweepResult(displayType, 0);
    return 0;
}

int CSndView::RC_overlayMsg(const CReportCurveRecord* record) {
    if (RC_closing())
        return 0;
    // The record travels as a pointer. The send returns after the message has been handled, so the
    // caller has to keep the record alive just for this call.
    SendMessage(kMsgOverlay, reinterpret_cast<WPARAM>(record), 0);
    s_pfnRCSleep(kSettleMs);
    return 0;
}

int CSndView::RC_plotHarmonics() {
    if (RC_closing())
        return 0;
    SendMessage(WM_COMMAND, 32960, 0);
    s_pfnRCSleep(kSettleMs);
    return 0;
}

int CSndView::RC_setSigGen(CSigGen_settings* settings) {
    if (RC_closing())
        return 0;
    // Passing the settings by message makes OnSetSigGenMessage apply them on the window's own
    // thread.
    SendMessage(kMsgSetSigGen, reinterpret_cast<WPARAM>(settings), 0);
    return 0;
}

LRESULT CSndView::OnSetSigGenMessage(WPARAM wParam, LPARAM) {
    if (auto* settings = reinterpret_cast<CSigGen_settings*>(wParam))
        SetSigGen(*settings);
    return 0;
}

int CSndView::RC_screenshot(const CString& destination) {
    if (RC_closing())
        return 0;
    const CString source = JoinPath(GetAppFolderTree().GetPath(FOLDER_REMOTE_CMD), "screenshot_RC.png");
    ::DeleteFile(source);
    // The old picture is deleted before this request, so a copy that succeeds below cannot be an
    // earlier screenshot.
    RC_sendInt(15, 0);
    s_pfnRCSleep(kSettleMs);
    // The file may not be ready at once, so a failed copy is repeated after a pause. With a limit
    // of 3 there are three copies and two pauses. An existing destination is overwritten, and the
    // result is 0 even if no copy succeeded.
    for (int tries = 1; !::CopyFile(source, destination, FALSE) && tries < kScreenshotTries; ++tries)
        s_pfnRCSleep(kSettleMs);
    return 0;
}

// --- the view's routines these operations reach

void CSndView::NormalizeAt(double frequency) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || GetCurveLength(0) < 1 || !std::isfinite(frequency))
        return;
    const float level = GetCurveValueAt(0, frequency);
    if (!std::isfinite(level))
        return;
    // The measured level is taken off the offset already in force, so repeated calls add up. With
    // an offset of 0 and a level of 20 dB, the offset becomes -20 and the factor 0.1.
    engine->m_fLevelOffset_dB -= level;
    engine->m_fCalibrationFactor = static_cast<float>(std::pow(10.0, engine->m_fLevelOffset_dB / 20.0));
}

void CSndView::ShowSweepResult(int displayType, int value) {
    (void)value;
    FillSweepPlot(displayType);
}

void CSndView::RunSweep() {
    StartFrequencySweep();
}
