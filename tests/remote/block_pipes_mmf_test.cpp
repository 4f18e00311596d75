/*
 * Checks a pipe that passes blocks between two sides through one named shared mapping of 65536
 * bytes. The mapping is split into halves of 32768, the client's at offset 0 and the server's at
 * 32768, and each side sends in its own half and receives from the other. A half begins with a
 * length word: nonzero means a block is waiting, and the receiver clears it, which lets the sender
 * return. The peer runs as a process of its own with a scripted list of steps, while a second
 * mapping of the same name lets a test read or plant length words.
 */
#include <chrono>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "platform/system/shared_memory.h"
#include "platform/system/sync.h"
#include "remote/block_pipes_mmf.h"
#include "remote/wire_words.h"
#include "tests/remote/pipe_pattern.h"
#include "tests/support/build_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

// The process id keeps test programs running side by side apart, and the counter does the same for
// the tests within one program.
std::string BlockName() {
    static int counter = 0;
    return "Global\\QVX_test_pipe_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

// The other side in its own process.
class Peer {
public:
    // A step reads as action:size:time-out=expected result, so "send:200:5000=1" sends 200 bytes,
    // waits up to 5000 ms and expects 1.
    Peer(const std::string& name, int role, std::vector<std::string> steps) {
        QvxProcessStart start;
        start.argv = {kPipePeerProgram, name, std::to_string(role)};
        start.argv.insert(start.argv.end(), steps.begin(), steps.end());
        m_process = QvxStartProcess(start);
        EXPECT_NE(m_process, nullptr);
    }
    ~Peer() {
        if (m_process)
            CloseHandle(m_process);
    }
    // The peer's exit code once it has ended (0: every step gave its result).
    DWORD Result() {
        // The codes 1000 to 1002 stand for no process, no end within 20 seconds and no readable
        // exit code. None is 0, so a test that expects 0 fails in each case.
        if (!m_process)
            return 1000;
        if (WaitForSingleObject(m_process, 20000) != WAIT_OBJECT_0) {
            TerminateProcess(m_process, 99);
            return 1001;
        }
        DWORD code = 1002;
        GetExitCodeProcess(m_process, &code);
        return code;
    }

private:
    HANDLE m_process = nullptr;
};

// A second look at the shared block, beside the pipe under test.
class BlockView {
public:
    // The pipe has already created the mapping when a test builds this view, so the same name
    // opens the existing memory instead of making a new block.
    explicit BlockView(const std::string& name) {
        m_h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 65536, name.c_str());
        m_p =
            m_h ? static_cast<unsigned char*>(MapViewOfFile(m_h, FILE_MAP_ALL_ACCESS, 0, 0, 65536)) : nullptr;
        EXPECT_NE(m_p, nullptr);
    }
    ~BlockView() {
        if (m_p)
            UnmapViewOfFile(m_p);
        if (m_h)
            CloseHandle(m_h);
    }
    int Word(int offset) const { return GetWireInt(m_p, static_cast<size_t>(offset)); }
    void SetWord(int offset, int value) { PutWireInt(m_p, static_cast<size_t>(offset), value); }

private:
    HANDLE m_h = nullptr;
    unsigned char* m_p = nullptr;
};

// Role and name must be set before open. The default argument is evaluated at each call, so every
// fixture without a name gets a fresh block.
struct Opened {
    explicit Opened(int role, const std::string& name = BlockName()) {
        pipe.m_nRole = role;
        pipe.m_strBlockName = name;
        EXPECT_EQ(pipe.open(), 1);
    }
    CBlockPipes_MMF pipe;
};

} // namespace

TEST(BlockPipesMMF, BlocksCrossBetweenTwoProcessesInBothDirections) {
    Opened server(PIPE_ROLE_SERVER);
    // Half of 65536 is 32768, and the 4-byte length word leaves 32764 for the payload. The block
    // sent back below has exactly that size.
    EXPECT_EQ(server.pipe.m_nHalfSize, 32768);
    EXPECT_EQ(server.pipe.m_nMaxPayload, 32764);
    Peer client(server.pipe.m_strBlockName, PIPE_ROLE_CLIENT, {"send:200:5000=1", "recv:65536:5000=32764"});
    std::vector<unsigned char> buf(65536);
    ASSERT_EQ(server.pipe.receive(buf.data(), 65536, 5000), 200);
    EXPECT_TRUE(HasPattern(buf.data(), 200));
    FillPattern(buf.data(), 32764);
    EXPECT_EQ(server.pipe.send(buf.data(), 32764, 5000), 1);
    EXPECT_EQ(client.Result(), 0u);
}

TEST(BlockPipesMMF, AReceiveTooSmallDropsTheBlockAndReleasesTheSender) {
    Opened server(PIPE_ROLE_SERVER);
    Peer client(server.pipe.m_strBlockName, PIPE_ROLE_CLIENT, {"send:200:5000=1"});
    unsigned char buf[100];
    std::memset(buf, 0xEE, sizeof buf);
    // The 200 bytes do not fit into 100, so nothing is copied, as the untouched 0xEE shows. The
    // length word is still cleared, and the client's send therefore returns 1.
    EXPECT_EQ(server.pipe.receive(buf, 100, 5000), 0);
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(client.Result(), 0u);
    EXPECT_EQ(server.pipe.receive(buf, 100, 20), -1); // the word was cleared
}

TEST(BlockPipesMMF, TheSecondSidesOpenClearsAWaitingBlock) {
    Opened server(PIPE_ROLE_SERVER);
    unsigned char block[200];
    FillPattern(block, 200);
    EXPECT_EQ(server.pipe.send(block, 200, 20), -1); // nobody takes it: it stays
    BlockView view(server.pipe.m_strBlockName);
    EXPECT_EQ(view.Word(32768), 200);
    // Without the clearing at open, the peer would receive the 200 bytes left from before it
    // existed; it finds an empty half and times out with -1.
    Peer client(server.pipe.m_strBlockName, PIPE_ROLE_CLIENT, {"recv:65536:100=-1"});
    EXPECT_EQ(client.Result(), 0u);
    EXPECT_EQ(view.Word(32768), 0);
}

TEST(BlockPipesMMF, AReceiveOnAnEmptyHalfTimesOut) {
    Opened client(PIPE_ROLE_CLIENT);
    unsigned char buf[16];
    EXPECT_EQ(client.pipe.receive(buf, sizeof buf, 20), -1);
    auto start = Clock::now();
    EXPECT_EQ(client.pipe.receive(buf, sizeof buf, 0), -1);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(495)); // 0: the receive time-out, 500 ms
    EXPECT_EQ(client.pipe.send(buf, sizeof buf, 7), -1);
}

TEST(BlockPipesMMF, DisconnectEndsAWaitingReceiveAndOpenClearsIt) {
    Opened server(PIPE_ROLE_SERVER);
    auto waiting = std::async(std::launch::async, [&] {
        unsigned char buf[16];
        return server.pipe.receive(buf, sizeof buf, 20000);
    });
    // Still waiting after 50 ms: the receive is really blocked when disconnect comes. Its own
    // time-out is 20 seconds, so an end within 5 can only be due to disconnect.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    auto start = Clock::now();
    EXPECT_EQ(server.pipe.disconnect(), 1);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), -1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    unsigned char block[8] = {};
    // The disconnect flag stays set and makes later sends fail until open resets it.
    EXPECT_EQ(server.pipe.send(block, 8, 1000), -1);
    EXPECT_EQ(server.pipe.open(), 1);
    EXPECT_EQ(server.pipe.m_bDisconnect, 0);
}

TEST(BlockPipesMMF, TheLengthWordOfThePeerIsBoundedBeforeUse) {
    Opened server(PIPE_ROLE_SERVER);
    BlockView view(server.pipe.m_strBlockName);
    std::vector<unsigned char> buf(65536, 0xEE);
    // 32765 is one more than a half can carry, 40000 would fit the caller's buffer but not the
    // half, 0x7fffffff overflows an int as soon as 4 is added, and -5 would become a huge size if
    // converted to unsigned. Each is answered with 0, a cleared word and no copied byte.
    for (int word : {32765, 40000, 0x7fffffff, -5}) {
        SCOPED_TRACE(word);
        view.SetWord(0, word); // the client's half, which the server reads
        EXPECT_EQ(server.pipe.receive(buf.data(), 65536, 100), 0);
        EXPECT_EQ(view.Word(0), 0);
        EXPECT_EQ(buf[0], 0xEE);
    }
    // A send must fit its half.
    EXPECT_EQ(server.pipe.send(buf.data(), 32765, 10), -1);
    // The refused send wrote no length word, so the peer never sees a block from it.
    EXPECT_EQ(view.Word(32768), 0);
    EXPECT_EQ(server.pipe.send(buf.data(), 32764, 10), -1); // fits, but nobody takes it
    EXPECT_EQ(view.Word(32768), 32764);
    EXPECT_EQ(server.pipe.send(buf.data(), -1, 10), -1);
}

TEST(BlockPipesMMF, ABlockThatCannotBeUsedIsRefused) {
    std::string name = BlockName();
    // The mapping of 4096 bytes is held open so that its name stays taken; the pipe then meets a
    // block too small for its two halves. After the failed open it keeps no handle, and send and
    // receive answer -1.
    HANDLE small = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
    ASSERT_NE(small, nullptr);
    CBlockPipes_MMF pipe;
    pipe.m_nRole = PIPE_ROLE_CLIENT;
    pipe.m_strBlockName = name;
    EXPECT_EQ(pipe.open(), -1);
    EXPECT_EQ(pipe.m_hMapping, nullptr);
    unsigned char buf[16] = {};
    EXPECT_EQ(pipe.send(buf, 16, 10), -1);
    EXPECT_EQ(pipe.receive(buf, 16, 10), -1);
    CloseHandle(small);

    // No role: open, but neither half.
    CBlockPipes_MMF neither;
    neither.m_strBlockName = BlockName();
    // Opening works without a role, but the role decides which half is sent to and which is read,
    // so both directions are refused.
    EXPECT_EQ(neither.open(), 1);
    EXPECT_EQ(neither.send(buf, 16, 10), -1);
    EXPECT_EQ(neither.receive(buf, 16, 10), -1);
    EXPECT_EQ(neither.getConnectedClientCount(), 0);
    EXPECT_EQ(neither.close(), 1);
}
