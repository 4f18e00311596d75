#include "platform/framework/dialog_template.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/graphics/gdi_api.h"
#include "platform/system/message_box.h"

namespace {

std::mutex& Mx() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::map<UINT, std::shared_ptr<DialogTemplate>>& Templates() {
    static auto* t = new std::map<UINT, std::shared_ptr<DialogTemplate>>;
    return *t;
}

// Replaced templates stay alive: a running dialog may still point at one.
std::vector<std::shared_ptr<DialogTemplate>>& Retired() {
    static auto* r = new std::vector<std::shared_ptr<DialogTemplate>>;
    return *r;
}

DialogItemTemplate Item(const char* cls, const char* text, int id, int x, int y, int cx, int cy,
                        DWORD style) {
    DialogItemTemplate t;
    t.className = cls;
    t.caption = text ? text : "";
    t.id = id;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    t.style = style | WS_CHILD | WS_VISIBLE;
    return t;
}

} // namespace

void RegisterDialogTemplate(const DialogTemplate& t) {
    std::lock_guard<std::mutex> lock(Mx());
    auto& slot = Templates()[t.id];
    if (slot)
        Retired().push_back(slot);
    slot = std::make_shared<DialogTemplate>(t);
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    std::lock_guard<std::mutex> lock(Mx());
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : it->second.get();
}

std::vector<UINT> RegisteredDialogTemplateIds() {
    std::lock_guard<std::mutex> lock(Mx());
    std::vector<UINT> ids;
    for (auto& kv : Templates())
        ids.push_back(kv.first);
    return ids;
}

HFONT CreateDialogFont(const DialogTemplate& t) {
    LOGFONT lf{};
    lf.lfHeight = -((t.fontSize > 0 ? t.fontSize : 8) * 96 + 36) / 72;
    lf.lfWeight = t.fontWeight > 0 ? t.fontWeight : FW_NORMAL;
    lf.lfItalic = t.fontItalic ? 1 : 0;
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.fontFace.c_str());
    return CreateFontIndirect(&lf);
}

DialogBaseUnits BaseUnitsOf(const DialogTemplate& t) {
    static std::mutex* mx = new std::mutex;
    static auto* known = new std::map<std::string, DialogBaseUnits>;
    const std::string key = t.fontFace + "/" + std::to_string(t.fontSize) + "/" +
                            std::to_string(t.fontWeight) + (t.fontItalic ? "i" : "");
    {
        std::lock_guard<std::mutex> lock(*mx);
        auto it = known->find(key);
        if (it != known->end())
            return it->second;
    }
    DialogBaseUnits u;
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateDialogFont(t);
    if (dc && font) {
        HGDIOBJ old = SelectObject(dc, font);
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE size{};
        TEXTMETRIC tm{};
        if (GetTextExtentPoint32(dc, letters, 52, &size) && GetTextMetrics(dc, &tm) && size.cx > 0 &&
            tm.tmHeight > 0) {
            u.x = static_cast<int>((size.cx / 26 + 1) / 2);
            u.y = static_cast<int>(tm.tmHeight);
        }
        SelectObject(dc, old);
    }
    if (font)
        DeleteObject(font);
    if (dc)
        DeleteDC(dc);
    std::lock_guard<std::mutex> lock(*mx);
    (*known)[key] = u;
    return u;
}

int DialogUnitsToPixelsX(int dx) {
    return DialogUnitsToPixelsX(dx, BaseUnitsOf(DialogTemplate{}));
}
int DialogUnitsToPixelsY(int dy) {
    return DialogUnitsToPixelsY(dy, BaseUnitsOf(DialogTemplate{}));
}

namespace dlg {

DialogTemplate ModalFrame(UINT id, const char* caption, int cx, int cy) {
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.cx = cx;
    t.cy = cy;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    return t;
}

DialogItemTemplate DefPushButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("Button", text, id, x, y, cx, cy, BS_DEFPUSHBUTTON | WS_TABSTOP | style);
}
void AddOkCancelBottom(DialogTemplate& t, const char* ok) {
    t.items.push_back(DefPushButton(ok, IDOK, t.cx - 114, t.cy - 21, 50, 14));
    t.items.push_back(PushButton("Cancel", IDCANCEL, t.cx - 57, t.cy - 21, 50, 14));
}

DialogItemTemplate Hidden(DialogItemTemplate item) {
    item.style &= ~WS_VISIBLE;
    return item;
}

DialogItemTemplate Group(DialogItemTemplate item) {
    item.style |= WS_GROUP;
    return item;
}

DialogItemTemplate PushButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("Button", text, id, x, y, cx, cy, BS_PUSHBUTTON | WS_TABSTOP | style);
}
DialogItemTemplate CheckBox(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("Button", text, id, x, y, cx, cy, BS_AUTOCHECKBOX | WS_TABSTOP | style);
}
DialogItemTemplate RadioButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("Button", text, id, x, y, cx, cy, BS_AUTORADIOBUTTON | style);
}
DialogItemTemplate GroupBox(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("Button", text, id, x, y, cx, cy, BS_GROUPBOX | style);
}
DialogItemTemplate LText(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("Static", text, id, x, y, cx, cy, SS_LEFT | WS_GROUP | style);
}
DialogItemTemplate RText(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("Static", text, id, x, y, cx, cy, SS_RIGHT | WS_GROUP | style);
}
DialogItemTemplate CText(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("Static", text, id, x, y, cx, cy, SS_CENTER | WS_GROUP | style);
}
DialogItemTemplate EditText(int id, int x, int y, int cx, int cy, DWORD style) {
    DialogItemTemplate t = Item("Edit", "", id, x, y, cx, cy, WS_BORDER | WS_TABSTOP | style);
    t.exStyle = WS_EX_CLIENTEDGE;
    return t;
}
DialogItemTemplate ComboBox(int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("ComboBox", "", id, x, y, cx, cy, WS_TABSTOP | style);
}
DialogItemTemplate ListBox(int id, int x, int y, int cx, int cy, DWORD style) {
    return Item("ListBox", "", id, x, y, cx, cy, WS_BORDER | WS_TABSTOP | style);
}
DialogItemTemplate Control(const char* text, int id, const char* className, DWORD style, int x, int y, int cx,
                           int cy, DWORD exStyle) {
    DialogItemTemplate t;
    t.className = className;
    t.caption = text ? text : "";
    t.id = id;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    t.style = style | WS_CHILD;
    t.exStyle = exStyle;
    return t;
}

} // namespace dlg
