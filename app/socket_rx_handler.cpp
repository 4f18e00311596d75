#include "app/socket_rx_handler.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/spl_range_settings.h"
#include "common/debug_printf.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/folder_tree_functions.h"
#include "engine/sound_in.h"
#include "generator/synth.h"
#include "platform/framework/main_window.h"
#include "platform/framework/wnd.h"
#include "platform/system/messages.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"
#include "remote/pipe_rx_buffer.h"
#include "remote/remote_command.h"
#include "remote/remote_instance.h"
#include "remote/socket_rx.h"
#include "remote/wire_words.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_logger_neighbour.h"

namespace {

constexpr int kHeader = 16;

int Answer(CSocketRX* receiver, const void* bytes, int count) {
    const int sent = SocketRXAnswerHook()(receiver, static_cast<const char*>(bytes), count);
    if (sent < count)
        DebugTrace("socketRXhandler send failed\n");
    return sent;
}

void AnswerBlock(CSocketRX* receiver, const CPipeRxBuffer& block) {
    Answer(receiver, block.m_block, block.m_nLength);
}

void AnswerInt(CSocketRX* receiver, int value) {
    CPipeRxBuffer block;
    block.putInt(value);
    AnswerBlock(receiver, block);
}

void ShortAck(CSocketRX* receiver, int32_t reserved) {
    unsigned char ack[PIPE_SHORT_ACK_LENGTH];
    PutWireInt(ack, 0, RC_ACK);
    PutWireInt(ack, 4, PIPE_SHORT_ACK_LENGTH);
    PutWireInt(ack, 8, reserved);
    Answer(receiver, ack, sizeof ack);
}

// Work on what the views' thread owns (the views, their document, the logger's meters, the engine's
// analysers). This thread never touches a view: it queues the work and sends the current view's window
// a call to run the queue; there the work gets the view that is current on that thread. The work keeps
// what it needs by value, since it may still run after this thread has given up waiting.
struct ViewCall {
    enum State { kQueued, kRunning, kRan, kGone };
    std::function<void(CSndView*)> work;
    State state = kQueued;
};

void RunQueuedViewCalls();

struct ViewCalls {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::shared_ptr<ViewCall>> queue;
    // The view's handler calls it by address, also after the receiver has stopped waiting.
    const std::function<void()> runQueue = RunQueuedViewCalls;
};

// Never destroyed: a receive thread of a connection still open may wait on it while the program ends.
ViewCalls& Calls() {
    static ViewCalls* calls = new ViewCalls;
    return *calls;
}

// On the views' thread: runs every queued call, in order; a closing view or none takes none.
void RunQueuedViewCalls() {
    ViewCalls& calls = Calls();
    for (;;) {
        std::shared_ptr<ViewCall> call;
        {
            std::lock_guard<std::mutex> lock(calls.lock);
            if (calls.queue.empty())
                return;
            call = calls.queue.front();
            calls.queue.pop_front();
            call->state = ViewCall::kRunning;
        }
        CSndView* view = CSndView::GetCurrentView();
        const bool run = view && !view->RC_closing() && IsWindow(view->GetSafeHwnd());
        if (run)
            call->work(view);
        {
            std::lock_guard<std::mutex> lock(calls.lock);
            call->state = run ? ViewCall::kRan : ViewCall::kGone;
        }
        calls.changed.notify_all();
    }
}

enum class Handed { kNoView, kRan, kFailed };

// Waits at most LANViewThreadWaitMs for the work to have run. kNoView: no current view, nothing ran.
Handed OnViewThread(int command, std::function<void(CSndView*)> work) {
    const HWND window = CSndView::GetCurrentViewWindow();
    if (!window)
        return Handed::kNoView;
    ViewCalls& calls = Calls();
    auto call = std::make_shared<ViewCall>();
    call->work = std::move(work);
    {
        std::lock_guard<std::mutex> lock(calls.lock);
        calls.queue.push_back(call);
    }
    const int waitMs = LANViewThreadWaitMs() > 0 ? LANViewThreadWaitMs() : 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    DWORD_PTR ignored = 0;
    SendMessageTimeout(window, CSndView::kMsgRunOnViewThread, reinterpret_cast<WPARAM>(&calls.runQueue), 0,
                       SMTO_NORMAL, static_cast<UINT>(waitMs), &ignored);
    std::unique_lock<std::mutex> lock(calls.lock);
    // Still queued: the window is gone or its thread did not take the call in time.
    if (call->state == ViewCall::kRunning)
        calls.changed.wait_until(lock, deadline, [&call] { return call->state != ViewCall::kRunning; });
    if (call->state == ViewCall::kRan)
        return Handed::kRan;
    const bool gone =
        call->state == ViewCall::kGone || (call->state == ViewCall::kQueued && !IsWindow(window));
    for (auto it = calls.queue.begin(); it != calls.queue.end(); ++it)
        if (*it == call) {
            calls.queue.erase(it);
            break;
        }
    DebugTrace(gone ? "socketRXhandler: command %d not run: the view is gone\n"
                    : "socketRXhandler: command %d not run: the view's thread did not answer within %d ms\n",
               command, waitMs);
    return Handed::kFailed;
}

// Without a view the work runs here: no views' thread owns the engine's analysers or the logger then.
Handed OnViewThreadOrHere(int command, const std::function<void(CSndView*)>& work) {
    const Handed handed = OnViewThread(command, work);
    if (handed != Handed::kNoView)
        return handed;
    work(nullptr);
    return Handed::kRan;
}

// Hands a record to the view synchronously, as the view's own sender does, from a copy of the packet:
// the receiver reuses its buffer for the next packet.
Handed ToView(int command, const char* packet, int bytes, int offset) {
    auto copy = std::make_shared<std::vector<char>>(packet, packet + bytes);
    copy->push_back(0); // the receiver's zero byte behind the packet
    return OnViewThread(command, [copy, bytes, offset](CSndView* view) {
        COPYDATASTRUCT data{reinterpret_cast<ULONG_PTR>(copy->data()), static_cast<DWORD>(bytes - offset),
                            copy->data() + offset};
        view->SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&data));
    });
}

void AnswerFloats(CSocketRX* receiver, const std::vector<float>& values) {
    CPipeRxBuffer block;
    int n = static_cast<int>(values.size());
    float* out = block.prepareFloat(n);
    if (!out)
        block.prepareFloat(n = 0);
    for (int i = 0; i < n; ++i)
        out[i] = values[i];
    AnswerBlock(receiver, block);
}

bool StreamEnabled(const CSoundIn* engine) {
    return engine->m_nCaptureMode == INPUT_COPYDATA || engine->m_bStreamSender;
}

// The band queries read the engine's analysers, which the views' thread sets up and frees. The failure
// answer is the empty block.
void FloatBlockOfBands(CSocketRX* receiver, CSoundIn* engine, const char* packet, int bytes, bool levels) {
    if (bytes < kHeader + (levels ? 8 : 4))
        return;
    const int ch = GetWireInt(packet, 16);
    const int speed = levels ? GetWireInt(packet, 20) : 0;
    if (ch < 0 || ch >= CSoundIn::kChannels) {
        AnswerFloats(receiver, {});
        return;
    }
    auto values = std::make_shared<std::vector<float>>();
    const int command = levels ? RC_LAN_GET_RTA_BANDS_CH : RC_LAN_GET_RTA_FCENTER_CH;
    const Handed handed = OnViewThreadOrHere(command, [engine, ch, speed, levels, values](CSndView*) {
        const int n = engine->GetNumberOfBands(ch);
        for (int i = 0; i < n; ++i)
            values->push_back(levels ? engine->GetBandValue(ch, i, speed) : engine->GetBandCenter(ch, i));
    });
    AnswerFloats(receiver, handed == Handed::kRan ? *values : std::vector<float>());
}

// The int answer of the commands that the view carries out: {1} also without a view, {0} when the view
// went or its thread did not answer.
void AnswerHanded(CSocketRX* receiver, Handed handed) {
    AnswerInt(receiver, handed == Handed::kFailed ? 0 : 1);
}

void RunCommand(CSoundIn* engine, CSocketRX* receiver, char* packet, int bytes) {
    const int command = GetWireInt(packet, 8);
    const int32_t reserved = GetWireInt(packet, 12);
    const bool notClosing = engine->m_bClosing.load() == 0;
    CWnd* main = AfxGetMainWnd();
    switch (command) {
    case RC_LAN_EXIT:
        DebugTrace("LAN EXIT called. Closing down\n");
        LANClosingAllowed() = 1;
        if (main)
            main->PostMessage(WM_LAN_EXIT_CLOSE, 0, reinterpret_cast<LPARAM>(engine));
        else
            CloseForLANExit(engine, nullptr);
        break;
    case RC_LAN_HIDE:
        if (main)
            main->PostMessage(WM_LAN_HIDE);
        break;
    case RC_LAN_TEXT_REPLY: {
        const CString folder = CPipeMessage::getText(packet, bytes);
        if (!folder.IsEmpty() && !LANTextPathAllowed("RC_LAN_TEXT_REPLY", folder)) {
            AnswerInt(receiver, 0);
            break;
        }
        if (!folder.IsEmpty())
            CopyFolderTree(GetAppFolderTree().GetPath(FOLDER_REMOTE_CMD), folder);
        AnswerInt(receiver, 1);
        break;
    }
    case RC_LAN_TEXT: {
        // A file path: the logger saves its data and writes its exports there.
        const CString path = CPipeMessage::getText(packet, bytes);
        if (path.IsEmpty() || !LANTextPathAllowed("RC_LAN_TEXT", path))
            break;
        const int slash = path.ReverseFind('/');
        if (slash > 0)
            CreateDirectoryRecursive(path.Left(slash));
        OnViewThreadOrHere(command, [path](CSndView*) {
            if (CViewLoggerNeighbour* logger = GetViewLoggerNeighbour())
                logger->ExportAll(0, path);
        });
        break;
    }
    case RC_LAN_SET_LEVELMON: {
        if (bytes < kHeader + LAN_LEVELMON_SETTINGS_SIZE || !notClosing)
            break;
        std::array<unsigned char, LAN_LEVELMON_SETTINGS_SIZE> record;
        std::memcpy(record.data(), packet + kHeader, record.size());
        OnViewThread(command,
                     [record](CSndView* view) { view->SetupLevelMonitor(record.data(), record.size()); });
        break;
    }
    case RC_LAN_SET_SAMPLERATE: {
        if (bytes < kHeader + 8)
            break;
        double rate;
        uint64_t bits = static_cast<uint32_t>(GetWireInt(packet, 16)) |
                        (static_cast<uint64_t>(static_cast<uint32_t>(GetWireInt(packet, 20))) << 32);
        std::memcpy(&rate, &bits, sizeof rate);
        AnswerHanded(receiver,
                     OnViewThread(command, [rate](CSndView* view) { view->RC_setSampleRate(rate); }));
        break;
    }
    case RC_LAN_START:
        AnswerHanded(receiver, OnViewThread(command, [](CSndView* view) { view->RC_start(); }));
        break;
    case RC_LAN_STOP:
        AnswerHanded(receiver, OnViewThread(command, [](CSndView* view) { view->RC_stop(); }));
        break;
    case RC_LAN_START_RTA:
        AnswerHanded(receiver, OnViewThread(command, [](CSndView* view) { view->RC_startRTA(); }));
        break;
    case RC_LAN_STOP_RTA:
        AnswerHanded(receiver, OnViewThread(command, [](CSndView* view) { view->RC_stopRTA(); }));
        break;
    case RC_LAN_RUN_OPENLOOP_SLAVE:
        if (main)
            main->PostMessage(WM_COMMAND, 33287);
        AnswerInt(receiver, 1);
        break;
    case RC_LAN_COMMAND: {
        if (bytes < kHeader + 4)
            break;
        const auto id = static_cast<uint32_t>(GetWireInt(packet, 16));
        // The window runs it only where the user could choose it: its update handler (the service items'
        // passcode among them) must leave it enabled.
        if (main)
            main->SendMessage(WM_COMMAND, static_cast<WPARAM>(id));
        AnswerInt(receiver, 1);
        break;
    }
    case RC_LAN_SET_OPENLOOP_CHIRPSIZE: {
        if (bytes < kHeader + 4)
            break;
        // A size beyond the chirps the generator may build is refused: the answer then names the size
        // kept, which the master takes for a failure.
        const int size = GetWireInt(packet, 16);
        if (CSynth::IsChirpSizeBuildable(size)) {
            engine->m_nOpenLoopChirpSize = size;
            DebugTrace("RC_LAN_SET_OPENLOOP_CHIRPSIZE %i\n", size);
        } else {
            DebugTrace("RC_LAN_SET_OPENLOOP_CHIRPSIZE %i refused: not between 1 and %i\n", size,
                       CSynth::kMaxChirpSize);
        }
        AnswerInt(receiver, engine->m_nOpenLoopChirpSize);
        break;
    }
    case RC_LAN_GET_RANGE_MIN_MAX_SPL: {
        auto limits = std::make_shared<std::vector<float>>();
        const Handed handed = OnViewThreadOrHere(command, [engine, limits](CSndView*) {
            const CSPL_Range_settings* range = engine->m_App.m_pRangeSettings;
            limits->push_back(range ? static_cast<float>(range->getCurrentRangeMin()) : 0.0f);
            limits->push_back(range ? static_cast<float>(range->getCurrentRangeMax()) : 0.0f);
        });
        AnswerFloats(receiver, handed == Handed::kRan ? *limits : std::vector<float>());
        break;
    }
    case RC_LAN_GET_RTA_FCENTER_CH:
        FloatBlockOfBands(receiver, engine, packet, bytes, false);
        break;
    case RC_LAN_GET_RTA_BANDS_CH:
        FloatBlockOfBands(receiver, engine, packet, bytes, true);
        break;
    case RC_LAN_GET_RMS_CH: {
        if (bytes < kHeader + 12)
            break;
        const int ch = GetWireInt(packet, 16);
        const int speed = GetWireInt(packet, 20);
        const int weighting = GetWireInt(packet, 24);
        if (ch < 0 || ch >= CSoundIn::kChannels) {
            AnswerFloats(receiver, {});
            break;
        }
        // The wideband meters belong to the long-term logger, which sets them up on the views' thread;
        // a weighting without one answers 0.
        auto value = std::make_shared<float>(0.0f);
        const Handed handed = OnViewThreadOrHere(command, [ch, speed, weighting, value](CSndView*) {
            CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
            if (logger && logger->HasWidebandMeter(ch, weighting))
                *value = static_cast<float>(logger->GetWidebandValue(ch, weighting, speed));
        });
        AnswerFloats(receiver, handed == Handed::kRan ? std::vector<float>{*value} : std::vector<float>());
        break;
    }
    case RC_LAN_GET_VERSION: {
        CPipeRxBuffer block;
        block.putDouble(0.1);
        AnswerBlock(receiver, block);
        break;
    }
    case RC_LAN_GET_VIEW_COUNT: {
        auto count = std::make_shared<int>(0);
        const Handed handed = OnViewThread(command, [count](CSndView* view) {
            *count = view->GetDocument() ? view->GetDocument()->GetViewCount() : 0;
        });
        AnswerInt(receiver, handed == Handed::kRan ? *count : 0);
        break;
    }
    case RC_LAN_GET_OPENLOOP_STATE:
        AnswerInt(receiver, engine->m_nOpenLoopState);
        break;
    case RC_LAN_GET_RUN_STATE:
        AnswerInt(receiver, (LANRunFlag() ? 1 : 0) | (engine->IsRunning() ? 2 : 0));
        break;
    case RC_LAN_CALIBRATE: {
        // Reference and span (float32) and the flags; no answer.
        if (bytes < kHeader + 12 || !notClosing)
            break;
        const float reference = GetWireFloat(packet, 16);
        const float span = GetWireFloat(packet, 20);
        const int flags = GetWireInt(packet, 24);
        OnViewThread(command, [reference, span, flags](CSndView* view) {
            view->RC_postCalibrate(reference, span, flags);
        });
        break;
    }
    case RC_LAN_FORWARD:
        // The record behind the header; a packet too short for it is not forwarded. A record that the view
        // did not take is answered with {0} in place of the acknowledgement.
        if (bytes < kHeader + static_cast<int>(sizeof(CRemoteCommand)))
            break;
        if (notClosing && ToView(command, packet, bytes, kHeader) == Handed::kFailed)
            AnswerInt(receiver, 0);
        else
            ShortAck(receiver, reserved);
        break;
    default:
        break;
    }
}

} // namespace

CString& LANTextDestination() {
    static CString folder;
    return folder;
}

bool LANTextPathAllowed(const char* command, const CString& path) {
    // The table's folder for an unknown id is the measurement folder itself.
    const CString folder =
        LANTextDestination().IsEmpty() ? GetAppFolderTree().GetFolder(-1) : LANTextDestination();
    if (IsPathBelowFolder(path, folder))
        return true;
    DebugTrace("%s refused: %s is not below the destination folder %s\n", command, path.GetString(),
               folder.GetString());
    return false;
}

void CloseForLANExit(CSoundIn* engine, CWnd* main) {
    if (engine)
        engine->Close();
    DebugTrace("LAN EXIT:closed\n");
    if (main)
        main->PostMessage(WM_CLOSE);
    DebugTrace("LAN EXIT:WM_CLOSE dispatched\n");
}

int& LANViewThreadWaitMs() {
    static int ms = CRemoteInstance::kAnswerTimeoutMs - 500;
    return ms;
}

int& LANClosingAllowed() {
    static int flag = 0;
    return flag;
}

int& LANRunFlag() {
    static int flag = 0;
    return flag;
}

std::function<int(CSocketRX* receiver, const char* bytes, int count)>& SocketRXAnswerHook() {
    static std::function<int(CSocketRX*, const char*, int)> hook = [](CSocketRX* receiver, const char* bytes,
                                                                      int count) {
        return receiver ? receiver->send(bytes, count) : 0;
    };
    return hook;
}

int socketRXhandler(char* packet, int bytes, void* userData, CSocketRX* receiver, SOCKET) {
    auto* engine = static_cast<CSoundIn*>(userData);
    if (!packet || bytes < 4 || !engine)
        return 0;
    const int32_t first = GetWireInt(packet, 0);
    if (first == RC_ACK)
        return 0;
    if (first == PIPE_MESSAGE_MAGIC) {
        if (bytes >= kHeader)
            RunCommand(engine, receiver, packet, bytes);
        return 0;
    }
    if (StreamEnabled(engine) && engine->m_bClosing.load() == 0)
        ToView(first, packet, bytes, 0);
    ShortAck(receiver, 0);
    return 0;
}
