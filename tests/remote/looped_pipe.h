#pragma once
// A client and a server joined without a wire: what the client sends is cut into messages by their
// length words and handed to the server's client dispatcher as one slot's, and what the server sends
// to any slot reaches the client in chunks of a chosen size.
#include <memory>
#include <string>

#include "remote/audio_pipe_client.h"
#include "remote/audio_pipe_server.h"
#include "remote/wire_words.h"
#include "tests/remote/fake_pipe_transport.h"

class LoopedPipe {
public:
    LoopedPipe(CAudioPipe_server& server, CAudioPipe_client& client, int slot = 0, int chunk = 1 << 20)
        : m_server(server), m_slot(slot) {
        auto serverSide = std::make_unique<FakePipeTransport>([this](int, const std::string& block) {
            if (m_clientSide)
                m_clientSide->push(block);
            return std::string();
        });
        serverSide->m_nMaxClients = 5;
        m_serverSide = serverSide.get();
        server.m_pTransport = std::move(serverSide);
        auto clientSide =
            std::make_unique<FakePipeTransport>([this](int, const std::string& block) { return feed(block); }, chunk);
        m_clientSide = clientSide.get();
        client.m_pTransport = std::move(clientSide);
    }

    FakePipeTransport* m_serverSide;
    FakePipeTransport* m_clientSide;

private:
    std::string feed(const std::string& block) {
        m_pending += block;
        while (m_pending.size() >= 8) {
            int length = GetWireInt(m_pending.data(), 4);
            if (length < 16 || length > (1 << 24)) {
                m_pending.clear();
                break;
            }
            if (m_pending.size() < static_cast<size_t>(length))
                break;
            std::string message = m_pending.substr(0, static_cast<size_t>(length));
            m_pending.erase(0, static_cast<size_t>(length));
            m_server.dispatchClient(m_slot, reinterpret_cast<const unsigned char*>(message.data()), length);
        }
        return std::string();
    }

    CAudioPipe_server& m_server;
    int m_slot;
    std::string m_pending;
};
