#pragma once
// Collects the debug lines written while the object lives (from any thread), then removes its hook.
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/debug_output.h"

class ScopedDebugLines {
public:
    ScopedDebugLines() {
        Current() = this;
        SetDebugOutputHook(&Collect);
    }
    ~ScopedDebugLines() {
        SetDebugOutputHook(nullptr);
        Current() = nullptr;
    }
    ScopedDebugLines(const ScopedDebugLines&) = delete;
    ScopedDebugLines& operator=(const ScopedDebugLines&) = delete;

    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }

private:
    static ScopedDebugLines*& Current() {
        static ScopedDebugLines* current = nullptr;
        return current;
    }
    static void Collect(const char* line) {
        if (ScopedDebugLines* self = Current()) {
            std::lock_guard<std::mutex> guard(self->m_lock);
            self->m_lines.emplace_back(line);
        }
    }
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};
