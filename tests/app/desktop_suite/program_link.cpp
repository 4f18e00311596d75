/*
 * Drives the running program through the LAN client's free functions, which find it by slot number
 * in the instance table this object owns. The port is picked once at construction, so the program
 * has to be started with this object's arguments before Open can reach it. Queries turn failures
 * into empty lists or minus infinity.
 */
#include "tests/app/desktop_suite/program_link.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "remote/lan_client.h"
#include "remote/remote_instance_table.h"
#include "tests/remote/tcp_ports.h"

namespace {

// The slot of the table the calls address.
constexpr int kSlot = 1;
// The band query's quantity code for the centres.
constexpr int kCentres = 100;
constexpr int kMaxBands = 256;
// The run state's bit of a running engine.
constexpr int kEngineRunning = 2;

double Db(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : -INFINITY;
}

std::vector<float> BandValues(int quantity) {
    std::vector<float> v(kMaxBands, 0.0f);
    const int n = getLAN_RTA_bands(kSlot, v.data(), kMaxBands, 0, quantity);
    // A count of zero, below zero or above the buffer's size yields an empty list, so callers
    // never see the zero padding.
    v.resize(n > 0 && n <= kMaxBands ? static_cast<size_t>(n) : 0);
    return v;
}

} // namespace

ProgramLink::ProgramLink() : m_table(std::make_unique<CRemoteInstanceTable>()), m_port(UnusedPort()) {}

// Defined here because the header only forward-declares the table, and the owning pointer needs
// the complete type to delete it.
ProgramLink::~ProgramLink() {
    m_table->m_remote[kSlot].close();
}

std::vector<std::string> ProgramLink::Arguments() const {
    return {"/SLAVE", "/NET_PORT", std::to_string(m_port)};
}

bool ProgramLink::Open(double seconds) {
    CRemoteInstance& slave = m_table->m_remote[kSlot];
    slave.m_nPort = m_port;
    slave.m_bTCP = 0;
    slave.m_nAnswerTimeoutMs = 500;
    slave.open();
    if (slave.m_bConnected != 1)
        return false;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    // The deadline is checked only after a failed answer, so the version is asked at least once,
    // even with zero seconds.
    while (getLAN_version(kSlot) != 0.1)
        if (std::chrono::steady_clock::now() >= end)
            return false;
    return true;
}

std::vector<double> ProgramLink::Bands(int quantity) const {
    std::vector<double> levels;
    for (float v : BandValues(quantity))
        levels.push_back(Db(v));
    return levels;
}

std::vector<double> ProgramLink::BandCentres() const {
    const std::vector<float> v = BandValues(kCentres);
    return std::vector<double>(v.begin(), v.end());
}

double ProgramLink::Level(int kind, int quantity) const {
    float value = 0.0f;
    // A failed call and a linear value of zero both come back as minus infinity.
    return getLAN_RMS(kSlot, &value, 0, quantity, kind) == 1 ? Db(value) : -INFINITY;
}

int ProgramLink::ViewCount() const {
    return getLAN_viewCount(kSlot);
}

bool ProgramLink::Measuring() const {
    // Masks one bit, so other state bits do not matter: 3 counts as running, 1 does not.
    return (getLAN_runState(kSlot) & kEngineRunning) != 0;
}

void ProgramLink::Command(int id) const {
    cmdLAN_command(kSlot, id);
}

void ProgramLink::Exit() const {
    cmdLAN_exit(kSlot);
}
