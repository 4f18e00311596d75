#pragma once
// A block pipe without a wire: what is sent is kept, and a responder the test supplies turns each sent
// block into the bytes that a later receive hands out, in chunks of a chosen size.
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "remote/block_pipes.h"

class FakePipeTransport : public CBlockPipes {
public:
    // The answer bytes for one sent block (empty: none); slot is -1 for send.
    typedef std::function<std::string(int slot, const std::string& block)> Responder;

    explicit FakePipeTransport(Responder responder = nullptr, int chunk = 1 << 20)
        : m_chunk(chunk), m_responder(std::move(responder)) {
        m_nMaxPayload = 65535;
    }

    int send(const void* data, int length, int) override { return keep(-1, data, length); }
    int sendToClient(int index, const void* data, int length, int) override { return keep(index, data, length); }
    int receive(void* buffer, int size, int) override {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bDisconnect || m_pending.empty())
            return 0;
        int n = std::min({size, m_chunk, static_cast<int>(m_pending.size())});
        std::copy(m_pending.begin(), m_pending.begin() + n, static_cast<char*>(buffer));
        m_pending.erase(m_pending.begin(), m_pending.begin() + n);
        return n;
    }
    int disconnect() override {
        m_bDisconnect = 1;
        return 1;
    }
    int open() override { return 1; }
    int getConnectedClientCount() override { return m_nConnected; }

    // Bytes a later receive hands out.
    void push(const std::string& bytes) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    }
    std::vector<std::string> sent() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_sent;
    }
    std::vector<int> sentSlots() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_slots;
    }
    void clearSent() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sent.clear();
        m_slots.clear();
    }

    int m_chunk;
    int m_nConnected = 0; // what the server is told about its clients

private:
    int keep(int slot, const void* data, int length) {
        if (m_bDisconnect || !data || length <= 0)
            return 0;
        std::string block(static_cast<const char*>(data), static_cast<size_t>(length));
        Responder responder;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_sent.push_back(block);
            m_slots.push_back(slot);
            responder = m_responder;
        }
        if (responder)
            push(responder(slot, block));
        return length;
    }

    Responder m_responder;
    std::mutex m_lock;
    std::deque<char> m_pending;
    std::vector<std::string> m_sent;
    std::vector<int> m_slots;
};
