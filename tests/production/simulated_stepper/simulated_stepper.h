#pragma once
// A stepper turntable on a simulated parallel port at 888: while the data register holds a direction
// bit, every read of the status register moves the motor half a step (the step bit changes; two changes
// are one step of the table), and the zero sensor reads 0 at the zero position. Every port access is
// recorded. A stalled table never moves.
#include <mutex>
#include <vector>

#include "platform/devices/port_io.h"

class SimulatedStepper : public QvxPortDevice {
public:
    static constexpr WORD kData = 888;
    static constexpr WORD kStatus = 889;
    static constexpr int kTicksPerTurn = 288; // 144 steps of 2.5 degrees, two pulse changes each

    struct Access {
        bool write;
        WORD port;
        BYTE value;
    };

    explicit SimulatedStepper(int ticks = 40) : m_ticks(ticks) { m_old = QvxSetTestPortDevice(this); }
    ~SimulatedStepper() override { QvxSetTestPortDevice(m_old); }
    SimulatedStepper(const SimulatedStepper&) = delete;
    SimulatedStepper& operator=(const SimulatedStepper&) = delete;

    BYTE ReadPort(WORD port) override {
        std::lock_guard<std::mutex> lock(m_lock);
        BYTE value = 0;
        if (port == kStatus) {
            if (!m_stalled && (m_data == 0x08 || m_data == 0x20))
                m_ticks = (m_ticks + (m_data == 0x08 ? 1 : -1) + kTicksPerTurn) % kTicksPerTurn;
            value = static_cast<BYTE>((m_ticks & 1 ? 0x08 : 0) | (m_ticks != 0 ? 0x20 : 0));
        }
        m_log.push_back({false, port, value});
        return value;
    }
    void WritePort(WORD port, BYTE value) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (port == kData)
            m_data = value;
        m_log.push_back({true, port, value});
    }

    void SetStalled(bool stalled) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stalled = stalled;
    }
    std::vector<Access> Log() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_log;
    }
    void ClearLog() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_log.clear();
    }
    std::vector<BYTE> DataWrites() const {
        std::vector<BYTE> out;
        for (const Access& a : Log())
            if (a.write && a.port == kData)
                out.push_back(a.value);
        return out;
    }
    // Changes of the step bit from one status read to the next: falling (0x08 to 0) or rising.
    int StepEdges(bool falling) const {
        int edges = 0;
        int last = -1;
        for (const Access& a : Log()) {
            if (a.write || a.port != kStatus)
                continue;
            const int bit = a.value & 0x08;
            if (last >= 0 && last != bit && (falling ? bit == 0 : bit != 0))
                ++edges;
            last = bit;
        }
        return edges;
    }
    int Ticks() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ticks;
    }

private:
    mutable std::mutex m_lock;
    QvxPortDevice* m_old = nullptr;
    int m_ticks;
    BYTE m_data = 0;
    bool m_stalled = false;
    std::vector<Access> m_log;
};
