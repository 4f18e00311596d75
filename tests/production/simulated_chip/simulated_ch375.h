#pragma once
// What the simulated CH375 library records: every call with its device index, and for a write the bytes
// handed over and the byte count asked for. Tests read the log through SimulatedCH375Log.
#include <string>
#include <vector>

struct SimulatedCH375Call {
    std::string entry;  // "open", "close", "reset", "write", "read"
    unsigned index = 0;
    unsigned count = 0; // the write's byte count
    std::string bytes;  // the write's buffer, 256 bytes
};

typedef std::vector<SimulatedCH375Call>* (*SimulatedCH375LogProc)();
