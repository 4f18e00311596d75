#pragma once
// Receivers for the LAN tests: a CSocketRX on 127.0.0.1 on a port the system picks, which keeps
// every packet and, when told how, answers it the way a slave instance does.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "remote/pipe_rx_buffer.h"
#include "remote/socket_rx.h"
#include "remote/wire_words.h"
#include "tests/remote/wait_for.h"
#include "tests/support/scoped_config_home.h"

class TestReceiver {
public:
    // Builds the answer to a packet into the buffer; false for no answer.
    typedef std::function<bool(const std::string& packet, CPipeRxBuffer& answer)> Answerer;

    // Port 0: one the system picks.
    explicit TestReceiver(bool tcp, Answerer answerer = nullptr, int port = 0)
        : m_answerer(std::move(answerer)) {
        rx.m_bTCP = tcp ? 1 : 0;
        rx.m_nPort = port;
        rx.m_pfnCallback = Callback;
        rx.m_pUserData = this;
        rx.start();
        ready = port == 0 ? WaitFor([this] { return rx.m_nPort != 0; })
                          : WaitFor([this] { return rx.m_listenSocket.load() != INVALID_SOCKET; });
    }

    int port() const { return rx.m_nPort; }
    std::vector<std::string> packets() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_packets;
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_packets.size();
    }
    // All bytes received, joined.
    std::string bytes() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string all;
        for (const std::string& p : m_packets)
            all += p;
        return all;
    }
    void setAnswerer(Answerer answerer) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answerer = std::move(answerer);
    }

    ScopedConfigHome home; // an empty store: the receiver listens on 127.0.0.1
    CSocketRX rx;
    bool ready = false;
    bool zeroBehindEveryPacket = true;

private:
    static int Callback(char* packet, int bytes, void* user, CSocketRX* receiver, SOCKET) {
        auto* self = static_cast<TestReceiver*>(user);
        Answerer answerer;
        {
            std::lock_guard<std::mutex> lock(self->m_lock);
            self->m_packets.emplace_back(packet, static_cast<size_t>(bytes));
            if (packet[bytes] != 0)
                self->zeroBehindEveryPacket = false;
            answerer = self->m_answerer;
        }
        auto answer = std::make_unique<CPipeRxBuffer>();
        if (answerer && answerer(std::string(packet, static_cast<size_t>(bytes)), *answer))
            receiver->send(reinterpret_cast<const char*>(answer->m_block), answer->m_nLength);
        return 0;
    }

    std::mutex m_lock;
    std::vector<std::string> m_packets;
    Answerer m_answerer;
};

inline int CommandOf(const std::string& packet) {
    return packet.size() >= 16 ? GetWireInt(packet.data(), 8) : -1;
}
