// The other side of a shared-memory pipe for the tests: opens the block in the given role and runs
// its steps in order, each with the result it must give.
//   pipe_peer <block name> <role> step...
//   step: send:<bytes>:<time-out ms>=<result>  or  recv:<buffer size>:<time-out ms>=<result>
// Blocks are filled with PatternByte; a received block is checked against it. Exit code 0 when every
// step gave its result, 10 + the step's index when one did not, 2 for bad arguments, 3 when the block
// cannot be opened.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "remote/block_pipes_mmf.h"
#include "tests/remote/pipe_pattern.h"

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    CBlockPipes_MMF pipe;
    pipe.m_strBlockName = argv[1];
    pipe.m_nRole = std::atoi(argv[2]);
    if (pipe.open() != 1)
        return 3;
    for (int i = 3; i < argc; ++i) {
        char kind[8] = {};
        int amount = 0, timeout = 0, expected = 0;
        if (std::sscanf(argv[i], "%4[a-z]:%d:%d=%d", kind, &amount, &timeout, &expected) != 4)
            return 2;
        std::string k = kind;
        int result;
        std::vector<unsigned char> buffer(static_cast<size_t>(amount > 0 ? amount : 1));
        if (k == "send") {
            FillPattern(buffer.data(), amount);
            result = pipe.send(buffer.data(), amount, timeout);
        } else if (k == "recv") {
            result = pipe.receive(buffer.data(), amount, timeout);
            if (result > 0 && !HasPattern(buffer.data(), result)) {
                std::fprintf(stderr, "pipe_peer: step %d: the block's bytes are not the sender's\n", i - 3);
                return 10 + i - 3;
            }
        } else {
            return 2;
        }
        if (result != expected) {
            std::fprintf(stderr, "pipe_peer: step %d gave %d, not %d\n", i - 3, result, expected);
            return 10 + i - 3;
        }
    }
    pipe.close();
    return 0;
}
