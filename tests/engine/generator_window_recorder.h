#pragma once
// A top-level window titled "Tonvale" in the test process, standing in for the generator program: it
// keeps every generator record it receives and answers with a running count.
#include <string>
#include <vector>

#include "generator/sig_gen_settings.h"
#include "platform/system/messages.h"

struct ReceivedGeneratorRecord {
    ULONG_PTR code = 0;
    DWORD size = 0;
    HWND reply = nullptr;
    int flag = -1;
    int bits = 0;
    int highResolution = 0;
    int mlsLength = 0;
    std::string settingsFile;
    CSigGen_settings record; // the whole record as received
};

class GeneratorWindowRecorder {
public:
    explicit GeneratorWindowRecorder(const char* title = "Tonvale") {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = &GeneratorWindowRecorder::Proc;
            wc.lpszClassName = "QvxGeneratorRecorder";
            RegisterClass(&wc);
            registered = true;
        }
        m_hWnd = CreateWindowEx(0, "QvxGeneratorRecorder", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
        SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~GeneratorWindowRecorder() { DestroyWindow(m_hWnd); }
    GeneratorWindowRecorder(const GeneratorWindowRecorder&) = delete;
    GeneratorWindowRecorder& operator=(const GeneratorWindowRecorder&) = delete;

    HWND hwnd() const { return m_hWnd; }
    std::vector<ReceivedGeneratorRecord> received;

private:
    static LRESULT Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<GeneratorWindowRecorder*>(GetWindowLongPtr(h, GWLP_USERDATA));
        if (msg != WM_COPYDATA || !self)
            return DefWindowProc(h, msg, wParam, lParam);
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        ReceivedGeneratorRecord r;
        r.code = cds->dwData;
        r.size = cds->cbData;
        r.reply = reinterpret_cast<HWND>(wParam);
        CSigGen_settings s;
        if (s.FromBytes(static_cast<const unsigned char*>(cds->lpData), cds->cbData)) {
            r.flag = s.m_flag;
            r.bits = s.m_bitsPerSample;
            r.highResolution = s.m_highResolution;
            r.mlsLength = s.m_MLS_length;
            r.settingsFile = static_cast<const char*>(s.m_settingsFile);
            r.record = s;
        }
        self->received.push_back(r);
        return static_cast<LRESULT>(self->received.size());
    }

    HWND m_hWnd = nullptr;
};
