#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/net/winsock.h"
#include "platform/system/message_box.h"
#include "remote/lan_client.h"
#include "remote/pipe_commands.h"
#include "remote/remote_instance_table.h"
#include "tests/remote/lan_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Slot 1 of a fresh table, connected over UDP to a test slave that answers as it is told, with the
// message boxes of the calls kept.
class LanClient : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(slave.ready);
        m_previous = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return IDOK;
        });
        Open(slave.port(), false);
    }
    void TearDown() override { SetMessageBoxResponder(m_previous); }

    void Open(int port, bool tcp) {
        CRemoteInstance& slot = table.m_remote[1];
        slot.close();
        slot.m_nPort = port;
        slot.m_nLocalPort = 0;
        slot.m_bTCP = tcp ? 1 : 0;
        slot.m_nAnswerTimeoutMs = 2000;
        slot.open();
        ASSERT_EQ(slot.m_bConnected, 1);
    }
    // The slave answers every command with an int block of this value.
    void AnswerInt(int value) {
        slave.setAnswerer([value](const std::string&, CPipeRxBuffer& a) {
            a.putInt(value);
            return true;
        });
    }
    std::string LastPacket() {
        EXPECT_TRUE(WaitFor([&] { return slave.count() > 0; }));
        auto p = slave.packets();
        return p.empty() ? std::string() : p.back();
    }

    TestReceiver slave{false};
    CRemoteInstanceTable table;
    std::vector<std::string> boxes;

private:
    MessageBoxResponder m_previous;
};

std::vector<int> Words(const std::string& packet) {
    std::vector<int> w;
    for (size_t i = 0; i + 4 <= packet.size(); i += 4)
        w.push_back(GetWireInt(packet.data(), i));
    return w;
}

} // namespace

TEST_F(LanClient, TheChirpSizeIsCheckedAgainstTheAnswer) {
    slave.setAnswerer([](const std::string& packet, CPipeRxBuffer& a) {
        a.putInt(GetWireInt(packet.data(), 16));
        return CommandOf(packet) == RC_LAN_SET_OPENLOOP_CHIRPSIZE;
    });
    EXPECT_EQ(cmdLAN_set_OpenLoopChirpsize(1, 4096), 4096);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Words(LastPacket()), (std::vector<int>{0x239F48, 20, 855, 0, 4096}));

    AnswerInt(1);
    EXPECT_EQ(cmdLAN_set_OpenLoopChirpsize(1, 4096), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"cmdLAN_set_OpenLoopChirpsize failed returns 1"});
}

TEST_F(LanClient, CheckedCallsReportAnAnswerOtherThanOne) {
    struct Case {
        const char* what;
        std::function<int()> call;
        int command;
        const char* message;
    };
    const Case cases[] = {
        {"run open loop", [] { return cmdLAN_run_OpenLoop_slave(1); }, 9500,
         "cmdLAN_run_OpenLoop_slave failed returns 0"},
        {"sample rate", [] { return cmdLAN_setSampleRate(1, 48000.0); }, 8400,
         "cmdLAN_setSampleRate failed returns 0"},
        {"start", [] { return cmdLAN_Start(1); }, 856, "cmdLAN_Start failed returns 0"},
        {"stop", [] { return cmdLAN_Stop(1); }, 857, "cmdLAN_Stop failed returns 0"},
        {"start RTA", [] { return cmdLAN_StartRTA(1); }, 858, "cmdLAN_StartRTA failed returns 0"},
        {"stop RTA", [] { return cmdLAN_StopRTA(1); }, 859, "cmdLAN_StopRTA failed returns 0"},
        {"command", [] { return cmdLAN_command(1, 33287); }, 860, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        AnswerInt(1);
        EXPECT_EQ(c.call(), 1);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(CommandOf(LastPacket()), c.command);
        AnswerInt(0);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
    }
    auto packets = slave.packets();
    std::string rate = packets[2];
    ASSERT_EQ(rate.size(), 24u);
    EXPECT_EQ(GetWireDouble(rate.data(), 16), 48000.0);
    EXPECT_EQ(GetWireInt(packets.back().data(), 16), 33287);
}

TEST_F(LanClient, CallsWithoutAnswerSendTheirPacketAndLeaveTheSlotFree) {
    unsigned char settings[LAN_LEVELMON_SETTINGS_SIZE];
    for (int i = 0; i < LAN_LEVELMON_SETTINGS_SIZE; ++i)
        settings[i] = static_cast<unsigned char>(200 - i);
    struct Case {
        const char* what;
        std::function<int()> call;
        int command;
        size_t size;
    };
    const Case cases[] = {
        {"hide", [] { return cmdLAN_hide(1); }, 1025, 16},
        {"exit", [] { return cmdLAN_exit(1); }, 1024, 16},
        {"calibrate", [] { return cmdLAN_calibrate(1, 94.0f, 1000.0f, 2); }, 16384, 28},
        {"level monitor", [&] { return cmdLAN_setLevelMon(1, settings); }, 16385, 120},
        {"text", [] { return cmdLAN_sendText(1, RC_LAN_TEXT, "/data/run 1"); }, 2048, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = slave.count();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(table.m_remote[1].m_bBusy, 0);
        ASSERT_TRUE(WaitFor([&] { return slave.count() == before + 1; }));
        std::string p = slave.packets().back();
        EXPECT_EQ(CommandOf(p), c.command);
        EXPECT_EQ(p.size(), c.size);
        EXPECT_EQ(GetWireInt(p.data(), 4), static_cast<int>(c.size));
    }
    auto packets = slave.packets();
    EXPECT_EQ(GetWireFloat(packets[2].data(), 16), 94.0f);
    EXPECT_EQ(GetWireInt(packets[2].data(), 24), 2);
    EXPECT_EQ(std::memcmp(packets[3].data() + 16, settings, sizeof settings), 0);
    EXPECT_EQ(packets[4].substr(20), "/data/run 1");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LanClient, ReadersTakeTheirValueBlocks) {
    slave.setAnswerer([](const std::string& packet, CPipeRxBuffer& a) {
        switch (CommandOf(packet)) {
        case RC_LAN_GET_VERSION:
            a.putDouble(0.1);
            return true;
        case RC_LAN_GET_VIEW_COUNT:
            a.putInt(3);
            return true;
        case RC_LAN_GET_RUN_STATE:
            a.putInt(2);
            return true;
        case RC_LAN_GET_OPENLOOP_STATE:
            a.putInt(100);
            return true;
        case RC_LAN_TEXT_REPLY:
            a.putInt(1);
            return true;
        default:
            return false;
        }
    });
    EXPECT_EQ(getLAN_version(1), 0.1);
    EXPECT_EQ(getLAN_viewCount(1), 3);
    EXPECT_EQ(getLAN_runState(1), 2);
    EXPECT_EQ(getLAN_get_OpenLoopState(1), 100);
    EXPECT_EQ(cmdLAN_textReply(1, "/results/left"), 1);
    std::string reply = LastPacket();
    EXPECT_EQ(CommandOf(reply), RC_LAN_TEXT_REPLY);
    EXPECT_EQ(reply.substr(20), "/results/left");
    EXPECT_EQ(table.m_remote[1].m_bBusy, 0);
}

TEST_F(LanClient, BandLevelsAreCopiedOnlyWhenTheyFit) {
    slave.setAnswerer([](const std::string& packet, CPipeRxBuffer& a) {
        int command = CommandOf(packet);
        if (command == RC_LAN_GET_RTA_BANDS_CH) {
            float* v = a.prepareFloat(31);
            for (int i = 0; i < 31; ++i)
                v[i] = static_cast<float>(i) + 0.5f * static_cast<float>(GetWireInt(packet.data(), 16));
        } else if (command == RC_LAN_GET_RMS_CH) {
            a.putFloat(0.25f * static_cast<float>(GetWireInt(packet.data(), 24)));
        } else if (command == RC_LAN_GET_RANGE_MIN_MAX_SPL) {
            float* v = a.prepareFloat(2);
            v[0] = 30.0f;
            v[1] = 130.5f;
        } else {
            return false;
        }
        return true;
    });
    std::vector<float> levels(40, -1.0f);
    EXPECT_EQ(getLAN_RTA_bands(1, levels.data(), 40, 2, 1), 31);
    EXPECT_EQ(levels[0], 1.0f);
    EXPECT_EQ(levels[30], 31.0f);
    EXPECT_EQ(levels[31], -1.0f);
    std::vector<float> few(10, -1.0f);
    EXPECT_EQ(getLAN_RTA_bands(1, few.data(), 10, 2, 1), 31);
    EXPECT_EQ(few, std::vector<float>(10, -1.0f));
    EXPECT_EQ(Words(slave.packets().back()), (std::vector<int>{0x239F48, 24, 8192, 0, 2, 1}));

    float rms = 0;
    EXPECT_EQ(getLAN_RMS(1, &rms, 0, 1, 4), 1);
    EXPECT_EQ(rms, 1.0f);
    EXPECT_EQ(Words(slave.packets().back()), (std::vector<int>{0x239F48, 28, 8195, 0, 0, 1, 4}));

    int low = 0, high = 0;
    EXPECT_EQ(getLAN_rangeMinMax(1, &low, &high, 0), 2);
    float lowValue, highValue;
    std::memcpy(&lowValue, &low, 4);
    std::memcpy(&highValue, &high, 4);
    EXPECT_EQ(lowValue, 30.0f);
    EXPECT_EQ(highValue, 130.5f);
}

TEST_F(LanClient, AWrongOrShortAnswerReadsAsTheMarkers) {
    slave.setAnswerer([](const std::string&, CPipeRxBuffer& a) {
        a.putDouble(7.0);
        return true;
    });
    EXPECT_EQ(getLAN_viewCount(1), -1234567);
    float levels[4] = {-1, -1, -1, -1};
    EXPECT_EQ(getLAN_RTA_bands(1, levels, 4, 0, 0), 0);
    EXPECT_EQ(levels[0], -1.0f);
    // A block that says 5 values but brings 4.
    slave.setAnswerer([](const std::string&, CPipeRxBuffer& a) {
        a.prepareFloat(5);
        a.m_nLength -= 4;
        return true;
    });
    EXPECT_EQ(getLAN_RTA_bands(1, levels, 4, 0, 0), 0);
    EXPECT_EQ(getLAN_version(1), 1.234e-5);
    // Slots that do not exist send nothing and read nothing.
    size_t before = slave.count();
    EXPECT_EQ(getLAN_version(64), 1.234e-5);
    EXPECT_EQ(cmdLAN_exit(-1), 0);
    EXPECT_EQ(getLAN_runState(0), -1234567); // slot 0 is not open
    EXPECT_EQ(slave.count(), before);
}

TEST_F(LanClient, ASilentSlaveEndsTheReadAfterTheTimeOut) {
    table.m_remote[1].m_nAnswerTimeoutMs = 200;
    auto start = Clock::now();
    EXPECT_EQ(getLAN_version(1), 1.234e-5);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(190));
    EXPECT_EQ(table.m_remote[1].m_bBusy, 0);
    EXPECT_EQ(cmdLAN_Start(1), -1234567);
    EXPECT_EQ(boxes, std::vector<std::string>{"cmdLAN_Start failed returns -1234567"});
}

TEST_F(LanClient, ALateAnswerIsNotTakenForTheNextRequest) {
    table.m_remote[1].m_nAnswerTimeoutMs = 100;
    int calls = 0;
    slave.setAnswerer([&calls](const std::string&, CPipeRxBuffer& a) {
        if (calls++ == 0) {
            Sleep(300); // answers after the client has given up
            a.putInt(111);
        } else {
            a.putInt(2);
        }
        return true;
    });
    EXPECT_EQ(getLAN_viewCount(1), -1234567);
    Sleep(400); // the late answer is waiting at the slot now
    EXPECT_EQ(getLAN_viewCount(1), 2);
}

TEST_F(LanClient, OnlyTheNamedSlaveReachesTheSlot) {
    CRemoteInstance& slot = table.m_remote[1];
    slot.m_nAnswerTimeoutMs = 200;
    sockaddr_in local{};
    int len = sizeof local;
    ASSERT_EQ(getsockname(slot.m_socket, reinterpret_cast<sockaddr*>(&local), &len), 0);
    // A stranger sends a well-formed answer to the slot's port while the slave stays silent.
    SOCKET stranger = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    CPipeRxBuffer forged;
    forged.putInt(99);
    local.sin_addr.s_addr = inet_addr("127.0.0.1");
    EXPECT_EQ(sendto(stranger, reinterpret_cast<const char*>(forged.m_block), forged.m_nLength, 0,
                     reinterpret_cast<sockaddr*>(&local), sizeof local),
              forged.m_nLength);
    EXPECT_EQ(getLAN_viewCount(1), -1234567);
    closesocket(stranger);
}

TEST_F(LanClient, ALongTextGoesOutWholeOverTcp) {
    TestReceiver tcpSlave(true);
    ASSERT_TRUE(tcpSlave.ready);
    Open(tcpSlave.port(), true);
    std::string text(70000, 'a');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(cmdLAN_sendText(1, RC_LAN_TEXT, text.c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return tcpSlave.bytes().size() >= 70020; }));
    std::string got = tcpSlave.bytes();
    EXPECT_EQ(got.size(), 70020u);
    EXPECT_EQ(Words(got.substr(0, 20)), (std::vector<int>{0x239F48, 70020, 2048, 0, 70000}));
    EXPECT_EQ(got.substr(20), text);
}
