#include "app/socket_rx_handler.h"

#include <cstring>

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

// Hands a record to the view synchronously, as the view's own sender does.
void ToView(CSndView* view, void* record, int count, const void* packet) {
    COPYDATASTRUCT data{reinterpret_cast<ULONG_PTR>(packet), static_cast<DWORD>(count), record};
    view->SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&data));
}

// Work on what the views' thread owns (the views, their document, the logger's meters): handed to the
// current view's thread, which runs it while this thread waits, with the view current there. Without a
// view it runs here; a closing view takes none.
void OnViewThread(const std::function<void(CSndView*)>& work) {
    CSndView* view = CSndView::GetCurrentView();
    if (!view) {
        work(nullptr);
        return;
    }
    view->RC_runOnViewThread([&work] { work(CSndView::GetCurrentView()); });
}

bool StreamEnabled(const CSoundIn* engine) {
    return engine->m_nCaptureMode == INPUT_COPYDATA || engine->m_bStreamSender;
}

void FloatBlockOfBands(CSocketRX* receiver, CSoundIn* engine, const char* packet, int bytes, bool levels) {
    if (bytes < kHeader + (levels ? 8 : 4))
        return;
    const int ch = GetWireInt(packet, 16);
    const int speed = levels ? GetWireInt(packet, 20) : 0;
    CPipeRxBuffer block;
    if (ch < 0 || ch >= CSoundIn::kChannels) {
        block.prepareFloat(0);
        AnswerBlock(receiver, block);
        return;
    }
    int n = engine->GetNumberOfBands(ch);
    n = n < 0 ? 0 : n;
    float* values = block.prepareFloat(n);
    if (!values)
        values = block.prepareFloat(n = 0);
    for (int i = 0; i < n; ++i)
        values[i] = levels ? engine->GetBandValue(ch, i, speed) : engine->GetBandCenter(ch, i);
    AnswerBlock(receiver, block);
}

void RunCommand(CSoundIn* engine, CSocketRX* receiver, char* packet, int bytes) {
    const int command = GetWireInt(packet, 8);
    const int32_t reserved = GetWireInt(packet, 12);
    CSndView* view = CSndView::GetCurrentView();
    const bool notClosing = engine->m_bClosing.load() == 0;
    const CSPL_Range_settings* range = engine->m_App.m_pRangeSettings;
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
            main->ShowWindow(SW_HIDE);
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
        if (CViewLoggerNeighbour* logger = GetViewLoggerNeighbour())
            logger->ExportAll(0, path);
        break;
    }
    case RC_LAN_SET_LEVELMON:
        if (bytes < kHeader + LAN_LEVELMON_SETTINGS_SIZE)
            break;
        if (view && notClosing)
            OnViewThread([packet](CSndView* current) {
                if (current)
                    current->SetupLevelMonitor(reinterpret_cast<const unsigned char*>(packet + kHeader),
                                               LAN_LEVELMON_SETTINGS_SIZE);
            });
        break;
    case RC_LAN_SET_SAMPLERATE:
        if (bytes < kHeader + 8)
            break;
        if (view) {
            double rate;
            uint64_t bits = static_cast<uint32_t>(GetWireInt(packet, 16)) |
                            (static_cast<uint64_t>(static_cast<uint32_t>(GetWireInt(packet, 20))) << 32);
            std::memcpy(&rate, &bits, sizeof rate);
            view->RC_setSampleRate(rate);
        }
        AnswerInt(receiver, 1);
        break;
    case RC_LAN_START:
    case RC_LAN_STOP:
    case RC_LAN_START_RTA:
    case RC_LAN_STOP_RTA:
        if (view) {
            if (command == RC_LAN_START)
                view->RC_start();
            else if (command == RC_LAN_STOP)
                view->RC_stop();
            else if (command == RC_LAN_START_RTA)
                view->RC_startRTA();
            else
                view->RC_stopRTA();
        }
        AnswerInt(receiver, 1);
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
        CPipeRxBuffer block;
        float* limits = block.prepareFloat(2);
        limits[0] = range ? static_cast<float>(range->getCurrentRangeMin()) : 0.0f;
        limits[1] = range ? static_cast<float>(range->getCurrentRangeMax()) : 0.0f;
        AnswerBlock(receiver, block);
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
        CPipeRxBuffer block;
        if (ch < 0 || ch >= CSoundIn::kChannels) {
            block.prepareFloat(0);
        } else {
            // The wideband meters belong to the long-term logger, which sets them up on the views' thread;
            // a weighting without one answers 0.
            float value = 0.0f;
            OnViewThread([&](CSndView*) {
                CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
                if (logger && logger->HasWidebandMeter(ch, weighting))
                    value = static_cast<float>(logger->GetWidebandValue(ch, weighting, speed));
            });
            block.putFloat(value);
        }
        AnswerBlock(receiver, block);
        break;
    }
    case RC_LAN_GET_VERSION: {
        CPipeRxBuffer block;
        block.putDouble(0.1);
        AnswerBlock(receiver, block);
        break;
    }
    case RC_LAN_GET_VIEW_COUNT: {
        int count = 0;
        OnViewThread([&count](CSndView* current) {
            count = current && current->GetDocument() ? current->GetDocument()->GetViewCount() : 0;
        });
        AnswerInt(receiver, count);
        break;
    }
    case RC_LAN_GET_OPENLOOP_STATE:
        AnswerInt(receiver, engine->m_nOpenLoopState);
        break;
    case RC_LAN_GET_RUN_STATE:
        AnswerInt(receiver, (LANRunFlag() ? 1 : 0) | (engine->IsRunning() ? 2 : 0));
        break;
    case RC_LAN_CALIBRATE:
        // Reference and span (float32) and the flags; no answer.
        if (bytes < kHeader + 12)
            break;
        if (view && notClosing)
            view->RC_postCalibrate(GetWireFloat(packet, 16), GetWireFloat(packet, 20),
                                   GetWireInt(packet, 24));
        break;
    case RC_LAN_FORWARD:
        // The record behind the header; a packet too short for it is not forwarded.
        if (bytes < kHeader + static_cast<int>(sizeof(CRemoteCommand)))
            break;
        if (view && notClosing)
            ToView(view, packet + kHeader, bytes - kHeader, packet);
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
    CSndView* view = CSndView::GetCurrentView();
    if (view && StreamEnabled(engine) && engine->m_bClosing.load() == 0)
        ToView(view, packet, bytes, packet);
    ShortAck(receiver, 0);
    return 0;
}
