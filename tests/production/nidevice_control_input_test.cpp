// The built-in input line: its simulated pattern, the trigger and the polling thread.
#include "production/nidevice_control_input.h"

#include <gtest/gtest.h>

#include "platform/system/clock.h"

namespace {

// Polls an open input by hand until the trigger is final; the input's time at the final poll.
int PollUntilFinal(CNIdeviceControlInput& in, int maxPolls = 2000) {
    for (int i = 0; i < maxPolls; ++i) {
        const int t = in.m_nTime.load();
        in.poll();
        const int s = in.m_nTriggerState.load();
        if (s == CNIdeviceControlInput::TRIGGER_DETECTED || s == CNIdeviceControlInput::TRIGGER_TIMEOUT)
            return t;
    }
    return -1;
}

TEST(NIdeviceControlInput, PatternIsLow500High200Rest700) {
    CNIdeviceControlInput in;
    EXPECT_EQ(in.readBit(), -1);
    in.m_nState = CNIdeviceControlInput::STATE_OPEN;
    struct Row {
        int time, bit;
    };
    for (const Row& r : {Row{0, 0}, Row{495, 0}, Row{500, 1}, Row{695, 1}, Row{700, 0}, Row{1395, 0}}) {
        in.m_nTime = r.time;
        EXPECT_EQ(in.readBit(), r.bit) << r.time;
    }
    in.m_nTime = 1395;
    in.poll();
    EXPECT_EQ(in.m_nTime.load(), 0);
    in.m_bAlwaysHigh = 1;
    EXPECT_EQ(in.readBit(), 1);
}

TEST(NIdeviceControlInput, ArmedAtOpeningDetectsAtItsTime500) {
    CNIdeviceControlInput in;
    in.m_nState = CNIdeviceControlInput::STATE_OPEN;
    in.startTrigger();
    EXPECT_EQ(in.m_nTriggerState.load(), CNIdeviceControlInput::TRIGGER_ARMED);
    EXPECT_EQ(PollUntilFinal(in), 500);
    EXPECT_TRUE(in.detected());
    EXPECT_EQ(in.m_nPulseLength.load(), 0);
    // Final: further polls change nothing.
    in.poll();
    EXPECT_EQ(in.m_nTriggerState.load(), CNIdeviceControlInput::TRIGGER_DETECTED);
}

TEST(NIdeviceControlInput, ReArmedAnywhereInThePatternDetectsWithin1400ms) {
    for (int start = 0; start < 1400; start += 35) {
        CNIdeviceControlInput in;
        in.m_nState = CNIdeviceControlInput::STATE_OPEN;
        in.m_nTime = start;
        in.startTrigger();
        int polls = 0;
        while (!in.detected() && polls < 1000) {
            in.poll();
            ++polls;
        }
        ASSERT_TRUE(in.detected()) << start;
        EXPECT_LE(polls * in.m_nPollInterval, 1400 + 2 * in.m_nPollInterval) << start;
    }
}

TEST(NIdeviceControlInput, ATimeoutShorterThanTheLowPhaseEndsInState5) {
    CNIdeviceControlInput in;
    in.m_nState = CNIdeviceControlInput::STATE_OPEN;
    in.m_nPulseTimeout = 300;
    in.startTrigger();
    const int t = PollUntilFinal(in);
    EXPECT_EQ(in.m_nTriggerState.load(), CNIdeviceControlInput::TRIGGER_TIMEOUT);
    EXPECT_FALSE(in.detected());
    EXPECT_LT(t, 500);
    EXPECT_GT(t, 300);
}

TEST(NIdeviceControlInput, PollingThreadDetectsThePulseAndStopsOnClose) {
    CNIdeviceControlInput in;
    in.open();
    EXPECT_TRUE(in.isOpen());
    in.startTrigger();
    for (int i = 0; i < 800 && !in.detected(); ++i)
        Sleep(5);
    EXPECT_TRUE(in.detected());
    in.close();
    EXPECT_EQ(in.m_nState.load(), CNIdeviceControlInput::STATE_CLOSED);
    EXPECT_EQ(in.m_thread.m_state.load(), CThreadParam::STATE_IDLE);
    EXPECT_EQ(in.m_nTriggerState.load(), CNIdeviceControlInput::TRIGGER_OFF);
}

} // namespace
