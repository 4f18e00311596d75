#include "remote/lan_client.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/system/message_box.h"
#include "remote/lan_answers.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"
#include "remote/pipe_rx_buffer.h"
#include "remote/remote_instance_table.h"

namespace {

void Send(CRemoteInstance* slot, const void* packet, int bytes) {
    slot->sendRequest(static_cast<const char*>(packet), bytes);
}

// A call without an answer leaves the slot free at once.
int SendOnly(int n, const CPipeMessage& packet) {
    CRemoteInstance* slot = GetRemoteInstance(n);
    if (!slot)
        return 0;
    Send(slot, packet.data(), packet.size());
    slot->m_bBusy = 0;
    return 0;
}

// One request and the one answer to it, in a fresh buffer.
std::unique_ptr<CPipeRxBuffer> Ask(int n, const CPipeMessage& packet) {
    auto answer = std::make_unique<CPipeRxBuffer>();
    CRemoteInstance* slot = GetRemoteInstance(n);
    if (!slot)
        return answer;
    Send(slot, packet.data(), packet.size());
    answer->m_nLength = slot->receiveAnswer(reinterpret_cast<char*>(answer->m_block), answer->m_nCapacity);
    return answer;
}

int Checked(int n, const CPipeMessage& packet, int expected, const char* message) {
    int value = Ask(n, packet)->getInt();
    if (value != expected) {
        CString text;
        text.Format(message, value);
        AfxMessageBox(text);
    }
    return value;
}

} // namespace

int cmdLAN_hide(int n) {
    return SendOnly(n, CPipeMessage::makeHide());
}

int cmdLAN_exit(int n) {
    return SendOnly(n, CPipeMessage::makeExit());
}

int cmdLAN_sendText(int n, int command, const char* text) {
    CRemoteInstance* slot = GetRemoteInstance(n);
    if (!slot)
        return 0;
    size_t length = text ? std::strlen(text) : 0;
    if (length > static_cast<size_t>(INT_MAX - PIPE_TEXT_HEADER))
        return 0;
    int total = PIPE_TEXT_HEADER + static_cast<int>(length);
    unsigned char small[65536];
    std::vector<unsigned char> large;
    unsigned char* packet = small;
    if (total > static_cast<int>(sizeof small)) {
        large.resize(static_cast<size_t>(total));
        packet = large.data();
    }
    CPipeMessage::writeText(packet, command, text, static_cast<int>(length));
    Send(slot, packet, total);
    slot->m_bBusy = 0;
    return 0;
}

int cmdLAN_calibrate(int n, float a, float b, int c) {
    return SendOnly(n, CPipeMessage::makeCalibrate(a, b, c));
}

int cmdLAN_setLevelMon(int n, const void* settings) {
    return SendOnly(n, CPipeMessage::makeSetLevelMon(settings));
}

int cmdLAN_set_OpenLoopChirpsize(int n, int chirpSize) {
    return Checked(n, CPipeMessage::makeCommandInt(RC_LAN_SET_OPENLOOP_CHIRPSIZE, chirpSize), chirpSize,
                   "cmdLAN_set_OpenLoopChirpsize failed returns %i");
}

int cmdLAN_run_OpenLoop_slave(int n) {
    return Checked(n, CPipeMessage::makeCommand(RC_LAN_RUN_OPENLOOP_SLAVE), 1,
                   "cmdLAN_run_OpenLoop_slave failed returns %i");
}

int cmdLAN_setSampleRate(int n, double sampleRate) {
    uint64_t bits;
    std::memcpy(&bits, &sampleRate, sizeof bits);
    CPipeMessage packet = CPipeMessage::makeCommandInt2(
        RC_LAN_SET_SAMPLERATE, static_cast<int32_t>(static_cast<uint32_t>(bits)),
        static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
    return Checked(n, packet, 1, "cmdLAN_setSampleRate failed returns %i");
}

int cmdLAN_Start(int n) {
    return Checked(n, CPipeMessage::makeCommand(RC_LAN_START), 1, "cmdLAN_Start failed returns %i");
}

int cmdLAN_Stop(int n) {
    return Checked(n, CPipeMessage::makeCommand(RC_LAN_STOP), 1, "cmdLAN_Stop failed returns %i");
}

int cmdLAN_StartRTA(int n) {
    return Checked(n, CPipeMessage::makeCommand(RC_LAN_START_RTA), 1, "cmdLAN_StartRTA failed returns %i");
}

int cmdLAN_StopRTA(int n) {
    return Checked(n, CPipeMessage::makeCommand(RC_LAN_STOP_RTA), 1, "cmdLAN_StopRTA failed returns %i");
}

int cmdLAN_command(int n, int commandId) {
    return Checked(n, CPipeMessage::makeCommandInt(RC_LAN_COMMAND, commandId), 1, "%i");
}

int getLAN_get_OpenLoopState(int n) {
    return Ask(n, CPipeMessage::makeCommand(RC_LAN_GET_OPENLOOP_STATE))->getInt();
}

double getLAN_version(int n) {
    return Ask(n, CPipeMessage::makeGetVersion())->getDouble();
}

int getLAN_viewCount(int n) {
    return Ask(n, CPipeMessage::makeGetViewCount())->getInt();
}

int getLAN_runState(int n) {
    return Ask(n, CPipeMessage::makeGetRunState())->getInt();
}

int cmdLAN_textReply(int n, const char* text) {
    cmdLAN_sendText(n, RC_LAN_TEXT_REPLY, text);
    auto answer = std::make_unique<CPipeRxBuffer>();
    if (CRemoteInstance* slot = GetRemoteInstance(n))
        answer->m_nLength =
            slot->receiveAnswer(reinterpret_cast<char*>(answer->m_block), answer->m_nCapacity);
    return answer->getInt();
}

int getLAN_RTA_bands(int n, float* destination, int capacity, int channel, int speed) {
    return CopyLanFloatAnswer(*Ask(n, CPipeMessage::makeGetRtaBands(channel, speed)), destination, capacity);
}

int getLAN_RMS(int n, float* destination, int channel, int speed, int weighting) {
    return CopyLanFloatAnswer(*Ask(n, CPipeMessage::makeGetRms(channel, speed, weighting)), destination, 1);
}

int getLAN_rangeMinMax(int n, int* first, int* second, int argument) {
    return CopyLanRangeAnswer(*Ask(n, CPipeMessage::makeGetRangeMinMax(argument)), first, second);
}
