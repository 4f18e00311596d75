#pragma once
// A hidden window of the test thread that keeps the command ids posted to it, standing in for the
// station window where a test drives the evaluators or the sequencer alone.
#include <vector>

#include "platform/system/messages.h"
#include "platform/system/window_api.h"

class CommandRecorder {
public:
    CommandRecorder() {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = &CommandRecorder::Proc;
            wc.lpszClassName = "QvxCommandRecorder";
            RegisterClass(&wc);
            registered = true;
        }
        m_hWnd = CreateWindowEx(0, "QvxCommandRecorder", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
        SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CommandRecorder() { DestroyWindow(m_hWnd); }
    CommandRecorder(const CommandRecorder&) = delete;
    CommandRecorder& operator=(const CommandRecorder&) = delete;

    HWND hwnd() const { return m_hWnd; }
    // Delivers what was posted and hands back the command ids received since the last call.
    std::vector<int> take() {
        MSG msg;
        while (PeekMessage(&msg, m_hWnd, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        std::vector<int> out;
        out.swap(m_commands);
        return out;
    }

private:
    static LRESULT Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<CommandRecorder*>(GetWindowLongPtr(h, GWLP_USERDATA));
        if (msg == WM_COMMAND && self) {
            self->m_commands.push_back(static_cast<int>(wParam));
            return 0;
        }
        return DefWindowProc(h, msg, wParam, lParam);
    }
    HWND m_hWnd = nullptr;
    std::vector<int> m_commands;
};
