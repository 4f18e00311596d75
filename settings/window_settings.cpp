#include "settings/window_settings.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/framework/archive.h"
#include "platform/system/profile.h"
#include "platform/system/window_api.h"

IMPLEMENT_SERIAL(CWindow_settings, CObject, 1)

void CWindow_settings::copyFrom(const CWindow_settings& o) {
    placement = o.placement;
    rect = o.rect;
    for (int i = 0; i < 4; ++i)
        reserved[i] = o.reserved[i];
    style = o.style;
    hidden = o.hidden;
    restorable = o.restorable;
    valid = o.valid;
    window = o.window;
}

void CWindow_settings::reset() {
    rect = {0, 0, 0, 0};
    for (int& r : reserved)
        r = 0;
    style = 0;
    hidden = 1;
    restorable = 0;
    valid = 0;
    window = nullptr;
}

void CWindow_settings::capture(HWND hWnd) {
    window = hWnd;
    valid = 0;
    if (!hWnd || !IsWindow(hWnd))
        return;
    WINDOWPLACEMENT wp;
    wp.length = sizeof(WINDOWPLACEMENT);
    if (GetWindowPlacement(hWnd, &wp))
        placement = wp;
    GetWindowRect(hWnd, &rect);
    style = static_cast<uint32_t>(GetWindowLong(hWnd, GWL_STYLE));
    hidden = (style & WS_VISIBLE) ? 0 : 1;
    valid = 1;
}

void CWindow_settings::restore(HWND hWnd) {
    window = hWnd;
    if (!hWnd || !restorable)
        return;
    SetWindowPlacement(hWnd, &placement);
    if (!(style & WS_VISIBLE))
        ShowWindow(hWnd, SW_HIDE);
    else if (style & WS_MAXIMIZE)
        ShowWindow(hWnd, SW_SHOWMAXIMIZED);
    else
        ShowWindow(hWnd, SW_SHOWNORMAL);
}

void CWindow_settings::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        capture(window);
        const WINDOWPLACEMENT& p = placement;
        ar << p.length << p.flags << p.showCmd << p.ptMinPosition << p.ptMaxPosition << p.rcNormalPosition;
        ar << rect;
        for (int32_t r : reserved)
            ar << r;
        ar << style << hidden;
        return;
    }
    WINDOWPLACEMENT p;
    RECT r;
    int32_t words[4];
    uint32_t st;
    int32_t hid;
    ar >> p.length >> p.flags >> p.showCmd >> p.ptMinPosition >> p.ptMaxPosition >> p.rcNormalPosition;
    ar >> r;
    for (int32_t& w : words)
        ar >> w;
    ar >> st >> hid;
    placement = p;
    rect = r;
    for (int i = 0; i < 4; ++i)
        reserved[i] = words[i];
    style = st;
    hidden = hid;
    restorable = 1;
}

void CWindow_settings::writeIni(const CString& path, const CString& section) const {
    ProfileWriteBatch batch; // one file write for the record
    CIniWriter ini(path);
    ini.WriteWindowPlacement(section, "WINDOWPLACEMENT", placement);
    ini.WriteRect(section, "Rectangle", rect);
    ini.WriteInt(section, "Style", static_cast<int>(style));
    ini.WriteInt(section, "Hidden", hidden);
    ini.WriteInt(section, "Valid", valid);
}

void CWindow_settings::readIni(const CString& path, const CString& section) {
    CIniReader ini(path);
    restorable = 1;
    placement = ini.ReadWindowPlacement(section, "WINDOWPLACEMENT", placement);
    rect = ini.ReadRect(section, "Rectangle", rect);
    style = static_cast<uint32_t>(ini.ReadInt(section, "Style", static_cast<int>(style)));
    hidden = ini.ReadInt(section, "Hidden", hidden);
    valid = ini.ReadInt(section, "Valid", valid);
    if (valid == 0)
        restorable = 0;
}
