#include "remote/lan_slave_wait.h"

#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "remote/lan_client.h"

namespace {
void PollSleep(unsigned ms) {
    Sleep(ms);
}
constexpr int kPolls = 100;
constexpr unsigned kPollMs = 100;
} // namespace

void (*g_pfnLANSlavePollSleep)(unsigned ms) = &PollSleep;

int WaitForLANSlaveReady(int n) {
    int i = 0;
    for (; i < kPolls && !(getLAN_version(n) >= 0.09); i++)
        g_pfnLANSlavePollSleep(kPollMs);
    if (i == kPolls) {
        AfxMessageBox("Starting 2 channel timeout");
        return -1;
    }
    for (i = 0; i < kPolls && getLAN_runState(n) != 3; i++)
        g_pfnLANSlavePollSleep(kPollMs);
    if (i == kPolls) {
        AfxMessageBox("Starting 2 channel startup timeout");
        return -1;
    }
    return 1;
}
