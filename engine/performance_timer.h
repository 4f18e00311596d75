#pragma once
// CPerformanceTimer: how fast one processing stage runs, in samples per second of performance-counter
// time, with its slowest rate and the time spent in intervals slower than the rate threshold.
#include <cstdint>
#include <mutex>

class CPerformanceTimer {
public:
    CPerformanceTimer() { Reset(); }

    // Counters, totals and slow time to 0, minimum rate 1e99; mark and threshold stay.
    void Reset();
    void Start();
    void Stop(int n);
    // The same with counter values given by the caller.
    void StartAt(int64_t count) { m_nStart = count; }
    void StopAt(int64_t count, int n);
    void Mark() { m_dMark = m_dTotalSeconds; }
    // Rate of n samples over the time since Mark; the totals stay.
    void StopFromMark(int n);
    double GetAverageRate() const { return m_dTotalSeconds > 0.0 ? m_nTotalSamples / m_dTotalSeconds : 0.0; }
    // n more samples processed, the last piece holding last of them, accounted from the mark.
    void CountFromMark(int n, int last);
    // What a read-out on another thread shows.
    struct Reading {
        double averageRate = 0.0;
        double minRate = 0.0;
        double slowTime = 0.0;
        int32_t lastCount = 0;
    };
    Reading Read() const;

    int64_t m_nStart = 0;
    int64_t m_nStop = 0;
    int64_t m_nTotalSamples = 0;
    double m_dTotalSeconds = 0.0;
    double m_dMark = 0.0;
    int32_t m_nLastCount = 0;
    double m_dMinRate = 1e99;
    double m_dSlowTime = 0.0;
    double m_dThreshold = 0.0; // the sample rate; 0 switches the slow-time accounting off

private:
    void Account(double rate, double interval);
    void StopFromMarkLocked(int n);
    // The timer's thread changes the totals under it (Reset, the stops), and Read takes them under it.
    mutable std::mutex m_lock;
};

// Ticks per second of the performance counter, read once.
double PerformanceCounterFrequency();
