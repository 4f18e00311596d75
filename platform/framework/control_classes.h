#pragma once
// The framework's window classes and the control object that fits each class, plus what the control
// procedures share.
#include <string>
#include <vector>

#include "platform/framework/wnd.h"

// A new object of the control class for windows of that class (CButton for "Button", ...), or a
// plain CWnd for any other class. The caller owns it.
CWnd* CreateWrapperForClass(const char* className);

// Messages by which the headless user acts on a control as a user at a display would: the control
// changes its state and tells its parent exactly as for real input.
constexpr UINT QVXM_USER_TYPE = 0xBE01;   // lParam: the new text (edit fields, combo-box edit fields)
constexpr UINT QVXM_USER_SELECT = 0xBE02; // wParam: item index (combo and list boxes)
constexpr UINT QVXM_USER_SETPOS = 0xBE03; // wParam: position (sliders, scroll bars); spin: delta
constexpr UINT QVXM_USER_TOGGLE = 0xBE04; // wParam: index, list box with multiple selection

// Class names
constexpr const char* kButtonClass = "Button";
constexpr const char* kEditClass = "Edit";
constexpr const char* kStaticClass = "Static";
constexpr const char* kComboBoxClass = "ComboBox";
constexpr const char* kListBoxClass = "ListBox";
constexpr const char* kProgressClass = "msctls_progress32";
constexpr const char* kSliderClass = "msctls_trackbar32";
constexpr const char* kScrollBarClass = "ScrollBar";
constexpr const char* kSpinClass = "msctls_updown32";
constexpr const char* kDialogClass = "#32770";

// Window procedures of the standard controls
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT SliderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT SpinProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DialogProc(HWND, UINT, WPARAM, LPARAM);

// Registers another window class together with the control object FromHandle makes for it.
void RegisterControlClass(const char* className, WNDPROC proc, CWnd* (*makeWrapper)());

namespace qvx_controls {

// The state of one control, kept with its window.
template <class T> T& State(HWND h) {
    void* p = GetWindowClassData(h);
    if (!p) {
        p = new T;
        SetWindowClassData(h, p, [](void* d) { delete static_cast<T*>(d); });
    }
    return *static_cast<T*>(p);
}

// Sends WM_COMMAND with the control's id and the code to its parent.
void NotifyParent(HWND h, int code);
DWORD Style(HWND h);
std::string WindowText(HWND h);

// Items of combo and list boxes.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};
struct ItemList {
    std::vector<Item> items;
    int cur = -1;
    int top = 0;
    int itemHeight = 16;
    // Index at which the item went, or -1.
    int Add(const char* text, bool sorted);
    int Insert(int index, const char* text);
    int Delete(int index); // remaining count, or -1
    // First item at or after start+1 (wrapping) whose text begins with (or equals) text, case-insensitive.
    int Find(int start, const char* text, bool exact) const;
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(items.size()); }
};

} // namespace qvx_controls
