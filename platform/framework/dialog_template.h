#pragma once
// Dialog templates: what a dialog resource holds (caption, size and font, and every control with its
// class, id, text, style and rectangle in dialog units), registered by template id.
#include <string>
#include <vector>

#include "platform/system/control_messages.h"

// Dialog styles
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_3DLOOK = 0x0004;

struct DialogItemTemplate {
    std::string className;
    std::string caption;
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id = 0;
    std::string caption;
    int cx = 0, cy = 0; // dialog units
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    std::string fontFace = "MS Sans Serif";
    int fontSize = 8;
    int fontWeight = 400; // weight and italic byte of the extended template form
    bool fontItalic = false;
    std::vector<DialogItemTemplate> items;
};

// Registers (or replaces) the template of its id.
void RegisterDialogTemplate(const DialogTemplate& t);
// The template of the id, or null; the pointer stays valid until the template is replaced.
const DialogTemplate* FindDialogTemplate(UINT id);

// The templates registered, by id.
std::vector<UINT> RegisteredDialogTemplateIds();

// The pixels of four horizontal and eight vertical dialog units: the mean width of the 52 letters and the
// text height of the dialog's font, as the font is drawn here. Measured once per face, size and weight.
struct DialogBaseUnits {
    int x = 6;
    int y = 13;
};
DialogBaseUnits BaseUnitsOf(const DialogTemplate& t);
// The dialog's font: the template's face, size (points at 96 pixels an inch), weight and slant.
HFONT CreateDialogFont(const DialogTemplate& t);
// Rounded to the nearest pixel, halves away from zero, as the class library converts.
inline int DialogUnitsToPixels(int units, int base, int per) {
    const long long p = static_cast<long long>(units) * base;
    return static_cast<int>((p >= 0 ? p + per / 2 : p - per / 2) / per);
}
inline int DialogUnitsToPixelsX(int dx, const DialogBaseUnits& u) {
    return DialogUnitsToPixels(dx, u.x, 4);
}
inline int DialogUnitsToPixelsY(int dy, const DialogBaseUnits& u) {
    return DialogUnitsToPixels(dy, u.y, 8);
}
// In the dialogs' usual font (MS Sans Serif 8).
int DialogUnitsToPixelsX(int dx);
int DialogUnitsToPixelsY(int dy);

// Items in the words of a resource script; each is visible and (where the script's is) a tab stop.
namespace dlg {
// A modal dialog's frame: caption and system menu, MS Sans Serif 8, no controls yet.
DialogTemplate ModalFrame(UINT id, const char* caption, int cx, int cy);
DialogItemTemplate DefPushButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate PushButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate CheckBox(const char* text, int id, int x, int y, int cx, int cy,
                            DWORD style = 0); // automatic
DialogItemTemplate RadioButton(const char* text, int id, int x, int y, int cx, int cy,
                               DWORD style = 0); // automatic
DialogItemTemplate GroupBox(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate LText(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate RText(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate CText(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItemTemplate EditText(int id, int x, int y, int cx, int cy, DWORD style = ES_AUTOHSCROLL);
DialogItemTemplate ComboBox(int id, int x, int y, int cx, int cy, DWORD style = CBS_DROPDOWNLIST);
DialogItemTemplate ListBox(int id, int x, int y, int cx, int cy, DWORD style = LBS_NOTIFY);
// The item without WS_VISIBLE; the item starting a group (WS_GROUP: the first button of a radio group).
DialogItemTemplate Hidden(DialogItemTemplate item);
DialogItemTemplate Group(DialogItemTemplate item);
// OK (with its own text when given) and Cancel side by side at the bottom right.
void AddOkCancelBottom(DialogTemplate& t, const char* ok = "OK");
// Any class, with exactly the given style (add WS_VISIBLE yourself).
DialogItemTemplate Control(const char* text, int id, const char* className, DWORD style, int x, int y, int cx,
                           int cy, DWORD exStyle = 0);
} // namespace dlg
