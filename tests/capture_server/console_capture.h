#pragma once
// Keeps what Captorel prints and hands it the lines a test types, for the object's lifetime.
#include <deque>
#include <mutex>
#include <string>

#include "capture_server/captorel_console.h"

class ConsoleCapture {
public:
    explicit ConsoleCapture(std::deque<std::string> input = {}) : m_input(std::move(input)) {
        m_oldWriter = CCaptorelConsole::setWriter([this](const std::string& s) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_text += s;
        });
        m_oldReader = CCaptorelConsole::setReader([this](std::string* line) {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_input.empty())
                return false;
            *line = m_input.front();
            m_input.pop_front();
            return true;
        });
    }
    ~ConsoleCapture() {
        CCaptorelConsole::setWriter(m_oldWriter);
        CCaptorelConsole::setReader(m_oldReader);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string text() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_text;
    }
    bool contains(const std::string& s) { return text().find(s) != std::string::npos; }

private:
    std::mutex m_lock;
    std::string m_text;
    std::deque<std::string> m_input;
    CCaptorelConsole::Writer m_oldWriter;
    CCaptorelConsole::Reader m_oldReader;
};
