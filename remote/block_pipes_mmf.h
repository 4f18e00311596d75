#pragma once
// Block pipe over one named shared-memory block of two halves, for one client and one server on the
// same computer. The client sends in half 0 and receives from half 1, the server the other way round.
// A half is a length word (0 = empty) and up to 32764 data bytes; the sender writes the data, then the
// length, and waits until the receiver has copied the data and cleared the length.
//
// The block is shared with another program, which may write anything into it: a length word beyond
// the half is dropped, never used.
#include <string>

#include "platform/base/win_types.h"
#include "remote/block_pipes.h"

class CBlockPipes_MMF : public CBlockPipes {
public:
    CBlockPipes_MMF() = default;
    ~CBlockPipes_MMF() override;

    int close() override;
    int reserved() override { return 1; }
    // Creates the block or opens the one the peer created, maps it and clears it; -1 when that fails
    // (also for a block of another user, or one smaller than the block size).
    int open() override;
    int disconnect() override;
    // 1 when the peer took the block in time; -1 on time-out, disconnect, a pipe that is not open or a
    // block that does not fit a half.
    int send(const void* data, int length, int timeoutMs) override;
    // The bytes copied; 0 when the waiting block was larger than the buffer (it is dropped and the
    // sender released); -1 on time-out, disconnect or a pipe that is not open.
    int receive(void* buffer, int size, int timeoutMs) override;

    int m_nBlockSize = 65536;
    std::string m_strBlockName = "Global\\QVX_Nerix4S_TX";
    HANDLE m_hMapping = nullptr;
    unsigned char* m_pSendHalf = nullptr;
    unsigned char* m_pReceiveHalf = nullptr;

private:
    void* m_pView = nullptr;
};
