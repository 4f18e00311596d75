#pragma once
// CSplReportGate: the report runs of one logger. Steps 1 to 8 of a run (the schedule, the aggregates and
// the report pages) hold steps() so that two runs never interleave there; a run counts from its
// announcement until it has left them, and the logger's end waits until no run is counted. The upload
// that follows works on copies and is not counted.
#include <condition_variable>
#include <mutex>

class CSplReportGate {
public:
    std::mutex& steps() { return m_steps; }
    void announce();
    void release();
    // Blocks until every announced run has been released.
    void waitIdle();
    int pending() const;

private:
    std::mutex m_steps;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_pending = 0;
};
