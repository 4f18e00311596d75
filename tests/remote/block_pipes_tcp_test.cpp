/*
 * Runs the TCP pipe over real loopback sockets, both as a server with a slot per client and as one
 * that serves a single connection. The server fixture listens on a port the system picks, one
 * thread accepts clients into at most five slots, and a worker per slot echoes what arrives;
 * client fixtures connect to that port. Slots fill and empty on other threads, so tests poll with
 * WaitFor before they check counts, and read changing slots under the slot lock.
 */
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/winsock.h"
#include "platform/system/clock.h"
#include "remote/block_pipes_tcp.h"
#include "tests/remote/tcp_ports.h"
#include "tests/remote/wait_for.h"
#include "tests/support/scoped_config_home.h"

namespace {

using Clock = std::chrono::steady_clock;

// The audio pipe server's part, as far as the transport meets it: a thread that accepts over and
// over, and a worker per slot that answers every chunk with the same bytes.
class Server {
public:
    // Port 0 lets the system choose a free port, so the real number is known only after open.
    // Owner and worker are set before any client can be accepted, because Echo reaches this object
    // through the slot's m_pOwner.
    explicit Server(bool workers = true) {
        pipe.m_nRole = PIPE_ROLE_SERVER;
        pipe.m_nPort = 0;
        pipe.m_pOwner = this;
        if (workers)
            pipe.m_pfnSlotWorker = Echo;
        EXPECT_EQ(pipe.open(), 1);
        port = LocalPort(pipe.m_mainSocket);
    }
    // The order matters: the flag keeps the accept loop from starting another round, close ends an
    // accept that is still waiting, and the join comes before the members the thread uses are
    // destroyed. Without StartAccepting there is no thread to join.
    ~Server() {
        m_stop = true;
        pipe.close();
        if (m_acceptor.joinable())
            m_acceptor.join();
    }
    void StartAccepting() {
        m_acceptor = std::thread([this] {
            while (!m_stop) {
                pipe.acceptClient();
                // Keeps the loop from spinning when acceptClient returns at once.
                Sleep(5);
            }
        });
    }
    // Takes no lock, unlike the two methods below, so it is for moments when no client is leaving.
    // The pointer does not keep the slot alive.
    CTcpClientSlot* Slot(int i) { return pipe.slot(i); }
    // Read under the slot lock while clients come and go: the accepting thread frees a left
    // client's slot meanwhile. -1 without a slot.
    int SlotState(int i) {
        CSingleLock lock(&pipe.m_slotLock, TRUE);
        const CTcpClientSlot* s = pipe.slot(i);
        return s ? s->m_nState.load() : -1;
    }
    // A nonzero state alone could still belong to the client that held the slot before. The peer's
    // port tells which client it is, since all of them connect from the same address.
    bool SlotServes(int i, int port) {
        CSingleLock lock(&pipe.m_slotLock, TRUE);
        const CTcpClientSlot* s = pipe.slot(i);
        return s && s->m_nState > 0 && ntohs(s->m_peerAddr.sin_port) == port;
    }

    // Declared ahead of pipe, so it is in place before the pipe is built and goes away after it.
    ScopedConfigHome home; // the listen address comes from an empty store: 127.0.0.1
    CBlockPipes_TCP pipe;
    int port = 0;

private:
    // Runs on the slot's worker until m_nStop is set. Results of 0 or less send nothing and the
    // loop goes on. m_nStop goes back to 0 as the very last step, when the slot's buffer is no
    // longer in use.
    static DWORD Echo(LPVOID p) {
        auto* slot = static_cast<CTcpClientSlot*>(p);
        auto* server = static_cast<Server*>(slot->m_pOwner);
        while (!slot->m_nStop) {
            int n = server->pipe.receiveFromClient(slot->m_nIndex, slot->m_pChunkBuffer.get(), 65536, 0);
            if (n > 0)
                server->pipe.sendToClient(slot->m_nIndex, slot->m_pChunkBuffer.get(), n, 0);
            Sleep(5);
        }
        slot->m_nStop = 0;
        return 0;
    }

    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
};

class Client {
public:
    explicit Client(int port) {
        pipe.m_nRole = PIPE_ROLE_CLIENT;
        pipe.m_nPort = port;
        EXPECT_EQ(pipe.open(), 1);
    }
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // socket.
    int LocalPort() { return ::LocalPort(pipe.m_mainSocket); }
    // Sends the text and reads until as many bytes came back.
    std::string Echo(const std::string& text) {
        if (pipe.send(text.data(), static_cast<int>(text.size()), 0) != static_cast<int>(text.size()))
            return "(not sent)";
        std::string back;
        char buf[256];
        // TCP keeps no message borders, so the echo may come back in several pieces. If the
        // connection ends early, the returned text shows how much had arrived.
        while (back.size() < text.size()) {
            int n = pipe.receive(buf, sizeof buf, 0);
            if (n <= 0)
                return back + "(ended)";
            back.append(buf, static_cast<size_t>(n));
        }
        return back;
    }
    CBlockPipes_TCP pipe;
};

} // namespace

TEST(BlockPipesTCP, ANewTransportHasTheDefaultsOfItsKind) {
    CBlockPipes_TCP pipe;
    EXPECT_EQ(pipe.m_nMaxClients, 5);
    EXPECT_EQ(pipe.m_nMaxPayload, 65535);
    EXPECT_EQ(pipe.m_nPort, 50027);
    EXPECT_EQ(pipe.m_strServerAddress, "127.0.0.1");
    EXPECT_EQ(pipe.m_nConnectionState, 0);
    char buf[4];
    // No role: nothing to open, send or receive.
    EXPECT_EQ(pipe.open(), 0);
    EXPECT_EQ(pipe.send(buf, 4, 0), 0);
    EXPECT_EQ(pipe.receive(buf, 4, 0), 0);
    EXPECT_EQ(pipe.close(), 0);
}

TEST(BlockPipesTCP, AClientWithoutAListenerFailsToOpenAndSendsNothing) {
    ScopedConfigHome home;
    CBlockPipes_TCP client;
    client.m_nRole = PIPE_ROLE_CLIENT;
    client.m_nPort = UnusedPort();
    EXPECT_EQ(client.open(), -1);
    EXPECT_EQ(client.m_nConnectionState, 0);
    auto start = Clock::now();
    EXPECT_EQ(client.send("x", 1, 0), 0);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(95)); // it sleeps 100 ms
    char buf[4];
    EXPECT_EQ(client.receive(buf, 4, 0), 0);
    EXPECT_EQ(client.connect(), -1);
}

TEST(BlockPipesTCP, AFreedSlotIsTakenByTheNextClient) {
    Server server;
    server.StartAccepting();
    Client a(server.port), b(server.port), c(server.port);
    ASSERT_TRUE(WaitFor([&] { return server.pipe.getConnectedClientCount() == 3; }));
    EXPECT_EQ(server.pipe.m_nClientCount, 3);
    // The clients connect one after another and are accepted in that order, so b holds slot 1.
    EXPECT_EQ(ntohs(server.Slot(1)->m_peerAddr.sin_port), b.LocalPort());
    EXPECT_EQ(b.Echo("to slot 1"), "to slot 1");
    EXPECT_EQ(server.Slot(1)->m_nState, 2);

    b.pipe.close();
    ASSERT_TRUE(WaitFor([&] { return server.SlotState(1) == 0; }));
    EXPECT_EQ(server.pipe.getConnectedClientCount(), 2);

    Client d(server.port);
    // Slot 1 lies below the unused slot 3 and is taken first. That is why the client count stays
    // at 3 and no slot 3 appears.
    ASSERT_TRUE(WaitFor([&] { return server.SlotServes(1, d.LocalPort()); }));
    EXPECT_EQ(server.pipe.m_nClientCount, 3);
    EXPECT_EQ(server.Slot(3), nullptr);
    EXPECT_EQ(d.Echo("served"), "served");
    EXPECT_EQ(a.Echo("still here"), "still here");
}

TEST(BlockPipesTCP, NoSixthClientIsAcceptedUntilASlotIsFree) {
    Server server;
    server.StartAccepting();
    std::vector<std::unique_ptr<Client>> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(std::make_unique<Client>(server.port));
    ASSERT_TRUE(WaitFor([&] { return server.pipe.getConnectedClientCount() == 5; }));
    // Opening succeeds although no slot is free, because the system completes the connection while
    // it waits to be accepted.
    Client sixth(server.port); // waits in the listen queue
    // Time for many rounds of the accept loop, any of which would raise the count if the limit did
    // not hold.
    Sleep(200);
    EXPECT_EQ(server.pipe.getConnectedClientCount(), 5);
    EXPECT_EQ(server.pipe.m_nClientCount, 5);

    // The count is of clients connected now: once they have all left, the sixth gets a slot.
    five.clear();
    // Each slot notices its peer's close on its own worker: a loaded machine may take seconds, and
    // the slot that frees first (any of the five) takes the sixth.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (int i = 0; i < 5; ++i)
                if (server.SlotServes(i, sixth.LocalPort()))
                    return true;
            return false;
        },
        30000));
    EXPECT_EQ(sixth.Echo("at last"), "at last");
    // Not an exact number: some of the five may not have been released yet when the sixth is
    // served.
    EXPECT_LE(server.pipe.m_nClientCount, 5);
}

TEST(BlockPipesTCP, AClientReceiveWithoutBytesForThreeSecondsGivesUp) {
    // With no slot worker the client is accepted but never answered, so its receive runs into the
    // time limit. That closes the connection: the next receive returns 0 instead of waiting again.
    Server server(false);
    server.StartAccepting();
    Client client(server.port);
    ASSERT_TRUE(WaitFor([&] { return server.pipe.getConnectedClientCount() == 1; }));
    char buf[16];
    auto start = Clock::now();
    EXPECT_EQ(client.pipe.receive(buf, sizeof buf, 0), -1);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2900));
    EXPECT_EQ(client.pipe.m_nConnectionState, 0);
    EXPECT_EQ(client.pipe.receive(buf, sizeof buf, 0), 0);
}

TEST(BlockPipesTCP, DisconnectingAnEmptySlotChangesNothing) {
    Server server;
    server.StartAccepting();
    Client a(server.port);
    ASSERT_TRUE(WaitFor([&] { return server.pipe.getConnectedClientCount() == 1; }));
    CTcpClientSlot* before = server.Slot(0);
    // Slot 1 is within the limit but empty, 5 is the first index past the five slots, and the
    // others lie outside as well. The result is 0 even when a client is disconnected, as further
    // down, so only the slot and the count show whether anything happened.
    for (int index : {1, 5, 1023, 1024, -1})
        EXPECT_EQ(server.pipe.disconnectClient(index), 0);
    EXPECT_EQ(server.Slot(0), before);
    EXPECT_EQ(server.pipe.m_nClientCount, 1);
    EXPECT_EQ(a.Echo("unchanged"), "unchanged");
    // A slot that is gone takes nothing.
    char buf[4];
    EXPECT_EQ(server.pipe.sendToClient(3, "abc", 3, 0), 0);
    EXPECT_EQ(server.pipe.receiveFromClient(3, buf, 4, 0), 0);

    EXPECT_EQ(server.pipe.disconnectClient(0), 0);
    EXPECT_EQ(server.Slot(0), nullptr);
    EXPECT_EQ(server.pipe.getConnectedClientCount(), 0);
}

TEST(BlockPipesTCP, ASendToAPeerThatHasClosedFailsAndTheProgramLivesOn) {
    Server server;
    server.StartAccepting();
    Client client(server.port);
    ASSERT_TRUE(WaitFor([&] { return server.pipe.getConnectedClientCount() == 1; }));
    server.pipe.disconnectClient(0);
    std::vector<char> block(65536, 'x');
    int result = 0;
    // The first sends can still succeed, since the system accepts bytes until it learns that the
    // other end is gone. Hence the repeated tries, up to 100. On POSIX systems such a send can
    // also raise SIGPIPE, which by default ends the process.
    for (int i = 0; i < 100 && result >= 0; ++i) {
        result = client.pipe.send(block.data(), static_cast<int>(block.size()), 0);
        Sleep(5);
    }
    EXPECT_EQ(result, -1);
}

TEST(BlockPipesTCP, TheSingleConnectionServerAcceptsOnItsFirstReceive) {
    Server server(false);
    Client client(server.port);
    // Nobody has accepted yet; the bytes wait in the system's socket buffer until the server's
    // first receive takes the connection and reads them.
    ASSERT_EQ(client.pipe.send("first", 5, 0), 5);
    // Zeroed so that the 5 received bytes end in a null for the string comparison.
    char buf[16] = {};
    EXPECT_EQ(server.pipe.receive(buf, sizeof buf, 0), 5);
    EXPECT_STREQ(buf, "first");
    EXPECT_EQ(server.pipe.m_nConnectionState, 1);
    EXPECT_EQ(server.pipe.send("back", 4, 0), 4);
    EXPECT_EQ(client.pipe.receive(buf, sizeof buf, 0), 4);
    client.pipe.close();
    // 0 reports the client's close, and the accepted socket is given up with it.
    EXPECT_EQ(server.pipe.receive(buf, sizeof buf, 0), 0);
    EXPECT_EQ(server.pipe.m_acceptedSocket, INVALID_SOCKET);
}

TEST(BlockPipesTCP, ASecondServerOnTheSamePortFailsToBind) {
    Server first(false);
    CBlockPipes_TCP second;
    second.m_nRole = PIPE_ROLE_SERVER;
    second.m_nPort = first.port;
    // Only the port is set here. The config home of the first server is still in place, so both
    // take the same listen address and collide. The state of -2 sets a failed bind apart from the
    // 0 that a failed client open leaves.
    EXPECT_EQ(second.open(), -1);
    EXPECT_EQ(second.m_nConnectionState, -2);
}

TEST(BlockPipesTCP, DisconnectEndsAWaitingAccept) {
    Server server(false);
    // 99 marks that acceptClient has not returned; seeing it after 50 ms shows that the call is
    // waiting when disconnect comes.
    std::atomic<int> result{99};
    std::thread waiting([&] { result = server.pipe.acceptClient(); });
    Sleep(50);
    EXPECT_EQ(result, 99);
    EXPECT_EQ(server.pipe.disconnect(), 1);
    EXPECT_TRUE(WaitFor([&] { return result != 99; }));
    waiting.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(server.pipe.m_nConnectionState, 0);
}
