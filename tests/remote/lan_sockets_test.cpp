#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/winsock.h"
#include "platform/system/debug_output.h"
#include "remote/remote_instance.h"
#include "remote/socket_functions.h"
#include "remote/socket_rx.h"
#include "remote/socket_tx.h"
#include "tests/remote/lan_test_support.h"
#include "tests/remote/tcp_ports.h"

namespace {

using Clock = std::chrono::steady_clock;

// A sender connected to a receiver of this test.
void Connect(CSocketTX& tx, int port, bool tcp) {
    tx.m_nPort = port;
    tx.m_bTCP = tcp ? 1 : 0;
    EXPECT_EQ(tx.open(), tcp ? 0 : 1);
    EXPECT_EQ(tx.m_bConnected, 1);
}

struct Answers {
    std::mutex lock;
    std::string bytes;
    static int Callback(char* p, int n, void* user, CSocketTX*, SOCKET) {
        auto* self = static_cast<Answers*>(user);
        std::lock_guard<std::mutex> l(self->lock);
        self->bytes.append(p, static_cast<size_t>(n));
        return 0;
    }
    std::string get() {
        std::lock_guard<std::mutex> l(lock);
        return bytes;
    }
};

} // namespace

TEST(LanSockets, OnlyTheExactStopWordEndsTheDatagramLoop) {
    TestReceiver receiver(false);
    ASSERT_TRUE(receiver.ready);
    EXPECT_STREQ(receiver.rx.protocolName(), "UDP");
    CSocketTX tx;
    Connect(tx, receiver.port(), false);
    EXPECT_EQ(tx.send("Morwenith", 9), 9);
    EXPECT_EQ(tx.send("Morwenithx", 11), 11);
    ASSERT_TRUE(WaitFor([&] { return receiver.count() == 2; }));
    EXPECT_EQ(receiver.packets()[0], std::string("Morwenith", 9));
    EXPECT_EQ(receiver.packets()[1], std::string("Morwenithx\0", 11));
    EXPECT_TRUE(receiver.zeroBehindEveryPacket);
    EXPECT_EQ(receiver.rx.m_nThreadState, 2);

    EXPECT_EQ(SendWord("127.0.0.1", SOCKET_STOP_WORD, receiver.port(), 0), 10);
    ASSERT_TRUE(WaitFor([&] { return receiver.rx.m_nThreadState == 1; }));
    EXPECT_EQ(receiver.count(), 2u);
    EXPECT_EQ(receiver.rx.m_nPacketCount, 3);
    EXPECT_EQ(receiver.rx.m_nThreadCount, 0);
    receiver.rx.stop();
    EXPECT_EQ(receiver.rx.m_listenSocket, INVALID_SOCKET);
}

TEST(LanSockets, StopReturnsWhenTheDatagramLoopDoesNotEnd) {
    std::atomic<bool> entered{false}, release{false};
    TestReceiver receiver(false, [&](const std::string&, CPipeRxBuffer&) {
        entered = true;
        WaitFor([&] { return release.load(); }, 20000);
        return false;
    });
    ASSERT_TRUE(receiver.ready);
    CSocketTX tx;
    Connect(tx, receiver.port(), false);
    tx.send("busy", 4);
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
    auto start = Clock::now();
    receiver.rx.stop(); // the loop is held in the callback
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(receiver.rx.m_nThreadState, 0);
    EXPECT_EQ(receiver.rx.m_hThread, nullptr);
    release = true;
    // Afterwards the loop finds its socket closed and ends by itself.
    EXPECT_TRUE(WaitFor([&] { return receiver.rx.m_nThreadCount == 0; }));
}

TEST(LanSockets, AStreamReceiverServesItsConnectionsAndAnswersTheLastOne) {
    TestReceiver receiver(true, [](const std::string& packet, CPipeRxBuffer& answer) {
        answer.putInt(static_cast<int>(packet.size()));
        return true;
    });
    ASSERT_TRUE(receiver.ready);
    EXPECT_STREQ(receiver.rx.protocolName(), "TCP");
    EXPECT_EQ(receiver.rx.send("x", 1), 0); // nobody connected yet

    Answers answers;
    CSocketTX tx;
    tx.m_pfnCallback = Answers::Callback;
    tx.m_pUserData = &answers;
    Connect(tx, receiver.port(), true);
    ASSERT_EQ(tx.send("hello", 5), 5);
    ASSERT_TRUE(WaitFor([&] { return answers.get().size() >= 32; }));
    EXPECT_EQ(receiver.bytes(), "hello");
    CPipeRxBuffer got;
    std::memcpy(got.m_block, answers.get().data(), 32);
    got.m_nLength = 32;
    EXPECT_EQ(got.getInt(), 5);
    EXPECT_EQ(receiver.rx.m_bConnected, 1);
    EXPECT_EQ(receiver.rx.m_nThreadCount, 1);
    EXPECT_EQ(tx.m_nReceiveState, 2);

    tx.close(); // the connection's receive thread ends with it
    EXPECT_TRUE(WaitFor([&] { return receiver.rx.m_nThreadCount == 0; }));
    EXPECT_EQ(tx.m_nReceiveState, 1);
    receiver.rx.stop();
    EXPECT_EQ(receiver.rx.m_nThreadState, 0);
    CSocketTX late;
    late.m_nPort = receiver.port();
    late.m_bTCP = 1;
    EXPECT_EQ(late.open(), SOCKET_ERROR); // nobody listens any more
    EXPECT_EQ(late.send("x", 1), 0);
}

TEST(LanSockets, AnAcceptCallbackTakesTheConnectionItself) {
    struct Taken {
        std::atomic<SOCKET> socket{INVALID_SOCKET};
        static void Callback(void* user, SOCKET s) { static_cast<Taken*>(user)->socket = s; }
    } taken;
    TestReceiver receiver(true);
    receiver.rx.stop();
    receiver.rx.m_pfnAccept = Taken::Callback;
    receiver.rx.m_pUserData = &taken;
    receiver.rx.m_nPort = 0;
    receiver.rx.start();
    ASSERT_TRUE(WaitFor([&] { return receiver.rx.m_nPort != 0 && receiver.rx.m_nThreadState == 2; }));
    CSocketTX tx;
    Connect(tx, receiver.rx.m_nPort, true);
    ASSERT_TRUE(WaitFor([&] { return taken.socket != INVALID_SOCKET; }));
    tx.send("direct", 6);
    char buf[16] = {};
    EXPECT_EQ(recv(taken.socket, buf, sizeof buf, 0), 6);
    EXPECT_STREQ(buf, "direct");
    EXPECT_EQ(receiver.rx.m_nThreadCount, 0); // no receive thread of its own
    closesocket(taken.socket);
}

TEST(LanSockets, ABusyRemoteInstanceSendsNoSecondRequest) {
    TestReceiver receiver(false);
    ASSERT_TRUE(receiver.ready);
    CRemoteInstance slot;
    slot.m_nAnswerTimeoutMs = 100;
    Connect(slot, receiver.port(), false);
    EXPECT_EQ(slot.sendRequest("first", 5), 5);
    EXPECT_EQ(slot.m_bBusy, 1);
    EXPECT_EQ(slot.sendRequest("second", 6), 0);
    ASSERT_TRUE(WaitFor([&] { return receiver.count() == 1; }));
    char buf[64];
    EXPECT_EQ(slot.receiveAnswer(buf, sizeof buf), 0); // no answer: the time-out ends the wait
    EXPECT_EQ(slot.m_bBusy, 0);
    EXPECT_EQ(slot.sendRequest("third", 5), 5);
    ASSERT_TRUE(WaitFor([&] { return receiver.count() == 2; }));
    EXPECT_EQ(receiver.packets()[1], "third");
}

TEST(LanSockets, ASenderThatIsNotConnectedSendsNothing) {
    CSocketTX tx;
    EXPECT_EQ(tx.send("x", 1), 0);
    EXPECT_EQ(tx.connectUDP(), 0); // no socket
    CRemoteInstance slot;
    char buf[8];
    EXPECT_EQ(slot.sendRequest("x", 1), 0);
    EXPECT_EQ(slot.receiveAnswer(buf, sizeof buf), 0);
    EXPECT_EQ(slot.m_bBusy, 0);
}

namespace {

std::atomic<int> g_refusals{0};

void CountRefusal(const char* line) {
    if (std::strstr(line, "refused"))
        ++g_refusals;
}

SOCKET ConnectRaw(int port) {
    SOCKET s = ConnectLoopback(port);
    EXPECT_NE(s, INVALID_SOCKET);
    return s;
}

} // namespace

// One peer gets eight connections at once (each with its receive thread); the ninth is closed at
// once with a log line, and a connection that ends makes room for another.
TEST(LanSockets, APeerHoldsAtMostEightConnectionsAtOnce) {
    TestReceiver receiver(true);
    ASSERT_TRUE(receiver.ready);
    g_refusals = 0;
    SetDebugOutputHook(&CountRefusal);
    std::vector<SOCKET> open;
    for (int i = 0; i < 8; ++i)
        open.push_back(ConnectRaw(receiver.port()));
    EXPECT_TRUE(WaitFor([&] { return receiver.rx.m_nThreadCount == 8; }));
    SOCKET ninth = ConnectRaw(receiver.port());
    EXPECT_TRUE(WaitFor([&] { return g_refusals == 1; }));
    char byte;
    if (g_refusals == 1) {
        EXPECT_EQ(recv(ninth, &byte, 1, 0), 0); // closed by the receiver
    }
    closesocket(ninth);
    EXPECT_EQ(receiver.rx.m_nThreadCount, 8);
    closesocket(open.back());
    open.pop_back();
    EXPECT_TRUE(WaitFor([&] { return receiver.rx.m_nThreadCount == 7; }));
    open.push_back(ConnectRaw(receiver.port()));
    EXPECT_TRUE(WaitFor([&] { return receiver.rx.m_nThreadCount == 8; }));
    EXPECT_EQ(g_refusals, 1);
    SetDebugOutputHook(nullptr);
    for (SOCKET s : open)
        closesocket(s);
    EXPECT_TRUE(WaitFor([&] { return receiver.rx.m_nThreadCount == 0; }));
}
