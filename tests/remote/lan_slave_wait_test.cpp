#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/system/message_box.h"
#include "remote/lan_slave_wait.h"
#include "remote/pipe_commands.h"
#include "remote/remote_instance_table.h"
#include "tests/remote/lan_test_support.h"

namespace {

void NoSleep(unsigned) {}

// Slot 1 connected to a test slave that answers a version and a run state.
class LanSlaveWait : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(slave.ready);
        m_previous = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return IDOK;
        });
        m_sleep = g_pfnLANSlavePollSleep;
        g_pfnLANSlavePollSleep = &NoSleep;
        CRemoteInstance& slot = table.m_remote[1];
        slot.m_nPort = slave.port();
        slot.m_nLocalPort = 0;
        slot.m_bTCP = 0;
        slot.m_nAnswerTimeoutMs = 2000;
        slot.open();
        ASSERT_EQ(slot.m_bConnected, 1);
    }
    void TearDown() override {
        g_pfnLANSlavePollSleep = m_sleep;
        SetMessageBoxResponder(m_previous);
    }
    // The slave answers this version, and its run state becomes `state` from the given poll on.
    void Answer(double version, int state, int fromPoll) {
        slave.setAnswerer([this, version, state, fromPoll](const std::string& packet, CPipeRxBuffer& a) {
            if (CommandOf(packet) == RC_LAN_GET_VERSION)
                a.putDouble(version);
            else
                a.putInt(++statePolls >= fromPoll ? state : 1);
            return true;
        });
    }
    int Polls(int command) {
        int n = 0;
        for (const std::string& p : slave.packets())
            n += CommandOf(p) == command;
        return n;
    }

    TestReceiver slave{false};
    CRemoteInstanceTable table;
    std::vector<std::string> boxes;
    std::atomic<int> statePolls{0};

private:
    MessageBoxResponder m_previous;
    void (*m_sleep)(unsigned) = nullptr;
};

} // namespace

TEST_F(LanSlaveWait, AReadySlaveAnswersItsVersionThenRunState3) {
    Answer(0.09, 3, 5);
    EXPECT_EQ(WaitForLANSlaveReady(1), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Polls(RC_LAN_GET_VERSION), 1);
    EXPECT_EQ(Polls(RC_LAN_GET_RUN_STATE), 5);
}

TEST_F(LanSlaveWait, AnOldOrSilentSlaveTimesOutOnItsVersion) {
    Answer(0.08, 3, 1);
    EXPECT_EQ(WaitForLANSlaveReady(1), -1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Starting 2 channel timeout"});
    EXPECT_EQ(Polls(RC_LAN_GET_VERSION), 100);
    EXPECT_EQ(Polls(RC_LAN_GET_RUN_STATE), 0);
}

TEST_F(LanSlaveWait, ASlaveThatNeverRunsTimesOutOnItsStartUp) {
    Answer(0.1, 2, 1);
    EXPECT_EQ(WaitForLANSlaveReady(1), -1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Starting 2 channel startup timeout"});
    EXPECT_EQ(Polls(RC_LAN_GET_RUN_STATE), 100);
}
