#include "platform/framework/drop_files.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/system/messages.h"

struct HDROP__ {
    std::vector<CString> paths;
    POINT client{0, 0};
    BOOL inClient = FALSE;
    bool finished = false;
};

namespace {

std::mutex g_mutex;
std::set<HWND>& Accepting() {
    static std::set<HWND> windows;
    return windows;
}

} // namespace

void DragAcceptFiles(HWND hWnd, BOOL accept) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (accept)
        Accepting().insert(hWnd);
    else
        Accepting().erase(hWnd);
}

BOOL IsAcceptingFiles(HWND hWnd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return Accepting().count(hWnd) && IsWindow(hWnd) ? TRUE : FALSE;
}

UINT DragQueryFile(HDROP hDrop, UINT index, LPSTR buffer, UINT size) {
    if (!hDrop)
        return 0;
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(hDrop->paths.size());
    if (index >= hDrop->paths.size())
        return 0;
    const CString& path = hDrop->paths[index];
    const UINT length = static_cast<UINT>(path.GetLength());
    if (buffer && size > 0) {
        const UINT n = std::min(length, size - 1);
        memcpy(buffer, path.GetString(), n);
        buffer[n] = '\0';
        return n;
    }
    return length;
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT point) {
    if (!hDrop || !point)
        return FALSE;
    *point = hDrop->client;
    return hDrop->inClient;
}

void DragFinish(HDROP hDrop) {
    if (hDrop)
        hDrop->finished = true;
}

BOOL DeliverDroppedFiles(HWND hWnd, const std::vector<CString>& paths, POINT screenPoint) {
    if (!IsAcceptingFiles(hWnd))
        return FALSE;
    HDROP__ drop;
    drop.paths = paths;
    drop.client = screenPoint;
    ScreenToClient(hWnd, &drop.client);
    RECT client{};
    GetClientRect(hWnd, &client);
    drop.inClient = drop.client.x >= client.left && drop.client.x < client.right && drop.client.y >= client.top &&
                    drop.client.y < client.bottom;
    SendMessage(hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
    return TRUE; // the handle lives on this stack: it ends here whether or not the receiver finished it
}
