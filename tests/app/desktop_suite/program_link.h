#pragma once
// What the running program says through its own LAN interface: the program started as a slave on a
// loopback port of the journey's own answers for its band meters and wideband meters and takes menu
// commands, while the user drives it on the screen.
//
//   ProgramLink link;
//   s.StartProgram(link.Arguments());
//   link.Open(30)                 // false when the program does not answer within the seconds
//   link.Bands(5)                 // channel 0's band levels of a quantity (5: Leq), dB re full scale
//   link.BandCentres()            // their nominal centres in Hz
//   link.Level(kind, 5)           // a wideband meter (0 Z, 1 A, 2 C) in dB; -inf without the meter
//   link.ViewCount()              // the views of the active measurement window (0 without an answer)
//   link.Measuring()              // whether the engine runs
//   link.Command(33045)           // a menu command, as the user's choice
//   link.Exit()                   // the program ends as its master releases it
#include <memory>
#include <string>
#include <vector>

class CRemoteInstanceTable;

class ProgramLink {
public:
    ProgramLink();
    ~ProgramLink();
    ProgramLink(const ProgramLink&) = delete;
    ProgramLink& operator=(const ProgramLink&) = delete;

    std::vector<std::string> Arguments() const;
    bool Open(double seconds);
    std::vector<double> Bands(int quantity) const;
    std::vector<double> BandCentres() const;
    double Level(int kind, int quantity) const;
    int ViewCount() const;
    bool Measuring() const;
    void Command(int id) const;
    void Exit() const;

private:
    std::unique_ptr<CRemoteInstanceTable> m_table;
    int m_port;
};
