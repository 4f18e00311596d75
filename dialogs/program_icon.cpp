#include "dialogs/program_icon.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/framework/client_dc.h"
#include "platform/framework/wnd.h"
#include "platform/graphics/icon_resources.h"
#include "platform/system/messages.h"

namespace {

constexpr uint32_t kTransparent = 0x00000000u;
constexpr uint32_t kDisc = 0xFF1F4E8Cu;  // deep blue
constexpr uint32_t kRim = 0xFF0F2A4Cu;   // darker edge
constexpr uint32_t kBand = 0xFFC83232u;  // the red pass band
constexpr uint32_t kCurve = 0xFFF0F0DCu; // the light response curve

// A disc with a dark rim; a red band across its lower middle; over it a curve that rises, holds and
// falls like a band-pass response.
std::vector<uint32_t> DrawProgramIcon() {
    const int n = kProgramIconSize;
    std::vector<uint32_t> px(static_cast<size_t>(n) * n, kTransparent);
    const double c = (n - 1) / 2.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double r = std::hypot(x - c, y - c);
            if (r <= c + 0.5)
                px[static_cast<size_t>(y) * n + x] = r > c - 1.5 ? kRim : kDisc;
        }
    for (int y = 20; y < 24; ++y)
        for (int x = 9; x < 23; ++x)
            px[static_cast<size_t>(y) * n + x] = kBand;
    for (int x = 4; x < n - 4; ++x) {
        // Flat top between x 11 and 20, slopes to the sides.
        const double edge = x < 11 ? 11 - x : (x > 20 ? x - 20 : 0);
        const int y = static_cast<int>(std::lround(9 + edge * 1.6));
        for (int t = 0; t < 2; ++t)
            if (y + t < n - 3)
                px[static_cast<size_t>(y + t) * n + x] = kCurve;
    }
    return px;
}

} // namespace

HICON LoadProgramIcon() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::vector<uint32_t> px = DrawProgramIcon();
        RegisterIconResource(IDI_PROGRAM, kProgramIconSize, kProgramIconSize, px.data());
    });
    return ::LoadIcon(nullptr, MAKEINTRESOURCE(IDI_PROGRAM));
}

BOOL PaintIconWhileMinimised(CWnd& wnd, HICON icon) {
    if (!wnd.IsIconic())
        return FALSE;
    CPaintDC dc(&wnd);
    wnd.SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect rect;
    wnd.GetClientRect(&rect);
    const int x = (rect.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (rect.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, icon);
    return TRUE;
}
