// Another program with a top-level window, for the tests of messages between programs. Set up by the
// environment, so that it also serves where a program is started without arguments:
//   QVX_PEER_TITLE   the window's title ("Tonvale" when unset)
//   QVX_PEER_LOG     a file that gets one line per WM_COPYDATA: "<dwData> <cbData> <sender 0/1> <hex bytes>"
//                    (at most the first 64 bytes in hex) and "result <n>" for an answer sent back
//   QVX_PEER_REPLY   what WM_COPYDATA answers (default: dwData + 1000)
//   QVX_PEER_BACK    when "1", each WM_COPYDATA is first answered by a WM_COPYDATA back to the sender
//                    (dwData 77, the same bytes)
//   QVX_PEER_RETITLE a new title, taken after the first WM_COPYDATA
//   QVX_PEER_DIE     when "1", the program ends inside its first WM_COPYDATA, without answering
//   QVX_PEER_DELAY   milliseconds to wait before the window opens
//   QVX_PEER_SLOW    milliseconds each WM_COPYDATA takes before it answers
// The program runs until the window gets WM_CLOSE or the test ends it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/framework/win_app.h"
#include "platform/system/messages.h"
#include "platform/system/clock.h"

namespace {

std::string Env(const char* name, const char* fallback = "") {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

void Log(const std::string& line) {
    std::string path = Env("QVX_PEER_LOG");
    if (path.empty())
        return;
    if (FILE* f = std::fopen(path.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

bool g_retitled = false;

LRESULT PeerProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string hex;
        const unsigned char* p = static_cast<const unsigned char*>(cds->lpData);
        for (DWORD i = 0; i < cds->cbData && i < 64; ++i) {
            char b[3];
            std::snprintf(b, sizeof b, "%02x", p[i]);
            hex += b;
        }
        Log(std::to_string(cds->dwData) + " " + std::to_string(cds->cbData) + " " + (wParam ? "1" : "0") +
            " " + hex);
        int slow = std::atoi(Env("QVX_PEER_SLOW", "0").c_str());
        if (slow > 0)
            Sleep(static_cast<DWORD>(slow));
        if (Env("QVX_PEER_DIE") == "1")
            std::_Exit(0);
        if (Env("QVX_PEER_BACK") == "1" && wParam) {
            COPYDATASTRUCT back{77, cds->cbData, cds->lpData};
            LRESULT r = SendMessage(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(h),
                                    reinterpret_cast<LPARAM>(&back));
            Log("result " + std::to_string(r));
        }
        std::string retitle = Env("QVX_PEER_RETITLE");
        if (!retitle.empty() && !g_retitled) {
            g_retitled = true;
            SetWindowText(h, retitle.c_str());
        }
        std::string reply = Env("QVX_PEER_REPLY");
        return reply.empty() ? static_cast<LRESULT>(cds->dwData + 1000) : std::atoll(reply.c_str());
    }
    if (msg == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProc(h, msg, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    AfxSetCommandLine(argc, argv);
    int delay = std::atoi(Env("QVX_PEER_DELAY", "0").c_str());
    if (delay > 0)
        Sleep(static_cast<DWORD>(delay));
    WNDCLASS wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = "QvxWindowPeer";
    RegisterClass(&wc);
    std::string title = Env("QVX_PEER_TITLE", "Tonvale");
    HWND h = CreateWindowEx(0, "QvxWindowPeer", title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                            nullptr, nullptr, nullptr);
    if (!h)
        return 3;
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
    return 0;
}
